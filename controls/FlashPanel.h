#pragma once

#include <array>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ControlTable.h"
#include "QonsCont.h"

class EditorPanel;
class Envel;
class TavrelAudioProcessor;

/**
    The zoomed view of one section of the sound editor: it dims the editor and shows
    one section box enlarged 1.5 times (less in a window too small for that) with a
    second set of the section's controls (and, for sections 0..2, its envelope graph).
    Edits go to the processor as in the editor; the owner passes the values that come
    back to updateControl for the controls listed in getShownControls().

    A click outside the box sends a change message: the owner's cue to close the view.
    The owner gives the view its own full area, so that nothing of the editor stays
    clickable beside it while the editor's repainting is off.

    Message thread only.
*/
class FlashPanel final : public juce::Component,
                         public QonsContListener,
                         public juce::ChangeListener,
                         public juce::ChangeBroadcaster
{
public:
    explicit FlashPanel (TavrelAudioProcessor& processor);
    ~FlashPanel() override;

    static constexpr float zoomScale = 1.5f;

    /** Configures the view's controls from the control table. */
    void setupControls();

    /** Shows section (0..9) centred across ownerWidth, taking the values of the
        editor's controls of that section. The box is enlarged 1.5 times with its top
        100 pixels down where that fits the view; a smaller view shows it smaller
        (getScale), inside the view.
    */
    void showSection (int section, int ownerWidth, EditorPanel& editor);

    /** The scale at which a box is shown in a view of that size: 1.5 where it fits. */
    static float getScaleFor (const SectionDesc& box, int width, int height) noexcept;

    float getScale() const noexcept                         { return scale; }

    /** As EditorPanel::updateControl, on the view's own controls and graphs. */
    void updateControl (QonsCont& control, int value);

    /** As EditorPanel::setLiveRepaint. */
    void setLiveRepaint (bool live);

    int getShownSection() const noexcept                    { return shownSection; }
    const juce::Array<int>& getShownControls() const noexcept { return shownControls; }
    bool isShowingControl (int index) const noexcept        { return shownControls.contains (index); }
    juce::Point<int> getBoxOrigin() const noexcept          { return { boxX, boxY }; }

    /** The shown box in the view's pixels. */
    juce::Rectangle<float> getBoxArea() const noexcept;

    /** A section box of the view's table (the editor's, 5 units larger), design units. */
    const SectionDesc& getSection (int index) const         { return sections[(size_t) index]; }
    int getSectionCount() const noexcept                    { return sectionCount; }

    QonsCont* getControl (int index) const noexcept         { return controls[index]; }
    Envel* getEnvelope (int index) const noexcept           { return envelopes[index]; }

    /** A control's design position relative to its section's box. */
    juce::Point<int> getRebasedPosition (int index) const;

    void qonsContEvent (int code, int controlIndex, int section) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Sends the edits of a dragged envelope graph; popup clicks do nothing here. */
    void envelopeChanged (Envel& envelope);

private:
    TavrelAudioProcessor& processor;

    float scale = zoomScale;
    std::array<SectionDesc, ControlTable::numSections> sections {};
    int sectionCount = 0;
    int shownSection = 0;
    juce::Array<int> shownControls;
    int boxX = 10, boxY = 10;
    std::array<juce::Point<int>, ControlTable::numControls> rebasedPositions {};

    juce::OwnedArray<Envel> envelopes;

    // Declared last so that the controls go first, the last one first.
    juce::OwnedArray<QonsCont> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlashPanel)
};
