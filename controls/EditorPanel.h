#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ControlTable.h"
#include "QonsCont.h"

class Envel;
class LCD_Comp;
class QonsBut;
class TavrelAudioProcessor;

/**
    The sound editor: every sound parameter of the current program as a parameter
    control in ten titled sections, the three envelopes again as draggable graphs, the
    program display and the SEQUENCER button, drawn at one display scale.

    The panel never changes a value by itself: the controls and graphs send each edit to
    the processor, and the owner passes the value that comes back to updateControl.
    A popup click on a section box, a control or a graph leaves a zoom code
    (100 + section) in getZoomCode() and sends a change message.

    Message thread only.
*/
class EditorPanel final : public juce::Component,
                          public QonsContListener,
                          public juce::ChangeListener,
                          public juce::ChangeBroadcaster
{
public:
    explicit EditorPanel (TavrelAudioProcessor& processor);
    ~EditorPanel() override;

    /** Configures the controls from the control table. */
    void setupControls();

    /** Sets the display scale and re-places the children; the owner sets the panel's
        own bounds before calling it.
    */
    void setScale (float newScale);

    float getScale() const noexcept                 { return scale; }

    /** Shows a value with its text on one of this panel's controls and mirrors it into
        its envelope graph.
    */
    void updateControl (QonsCont& control, int value);

    /** Switches immediate repainting of all controls and graphs; pending repaints are
        painted now, whichever way the flag goes.
    */
    void setLiveRepaint (bool live);

    /** The zoom code left before the last change message: 100 + section. */
    int getZoomCode() const noexcept                { return zoomCode; }

    QonsCont* getControl (int index) const noexcept { return controls[index]; }
    int getNumControls() const noexcept             { return controls.size(); }
    Envel* getEnvelope (int index) const noexcept   { return envelopes[index]; }
    LCD_Comp& getProgramDisplay() const noexcept    { return *programDisplay; }
    QonsBut& getSequencerButton() const noexcept    { return *sequencerButton; }

    /** A section box in design units. */
    const SectionDesc& getSection (int index) const { return sections[(size_t) index]; }
    int getSectionCount() const noexcept            { return sectionCount; }

    void qonsContEvent (int code, int controlIndex, int section) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** A section's title as paint draws it, in pixels of the panel: at its design place,
        or, at small scales, grown in the strip above the section's controls.
    */
    juce::GlyphArrangement placeTitle (int section) const;

    /** Sends the edits of a dragged envelope graph, or asks for its section's zoom. */
    void envelopeChanged (Envel& envelope);

private:
    void requestZoom (int section);

    TavrelAudioProcessor& processor;

    juce::Image topLogo, bottomLogo;
    float scale = 1.0f;
    std::array<SectionDesc, ControlTable::numSections> sections {};
    int sectionCount = 0;
    int zoomCode = 0;

    std::unique_ptr<LCD_Comp> programDisplay;
    std::unique_ptr<QonsBut> sequencerButton;
    juce::OwnedArray<Envel> envelopes;

    // Declared last so that the controls go first, the last one first.
    juce::OwnedArray<QonsCont> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
