#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "GlbCont.h"

/** Told by the global-settings panel that its close box was clicked (code 2222).
    Message thread only.
*/
class Global_Listener
{
public:
    virtual ~Global_Listener() = default;

    virtual void globalsNotify (int code) = 0;
};

/**
    The synthesizer's global-settings panel: a frame with the title, the row captions, a
    close box and twelve GlbCont rows over the engine's SynthGlobals. It never deletes
    itself: a click on the close box tells the listeners, and its owner closes it.
    Message thread only.
*/
class Global_Container final : public juce::Component
{
public:
    static constexpr int closeRequest = 2222;
    static constexpr int numRows = 40;

    /** Builds the 40 row controls, configures and shows the twelve that have a parameter,
        and sizes the panel to 600 x 400.
    */
    explicit Global_Container (MidiCntrState& engine);
    ~Global_Container() override;

    /** Adds a listener unless it is already there. */
    void addListener (Global_Listener* listener);
    void removeListener (Global_Listener* listener);

    /** The row control that edits SynthGlobals byte index, or null. */
    GlbCont* findRow (int index) const;

    /** Repaints the row of SynthGlobals byte index (nothing for an unknown index). */
    void repaintRow (int index);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The configured rows in order of configuration. */
    static constexpr int configuredRows[] = { 0, 1, 2, 3, 4, 5, 7, 9, 21, 6, 8, 14 };

private:
    juce::Array<Global_Listener*> listeners;
    juce::CriticalSection listenerLock;

    MidiCntrState& engine;
    juce::OwnedArray<GlbCont> rows;
    juce::Image closePicture;
    juce::Image background;
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Global_Container)
};
