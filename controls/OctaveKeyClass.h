#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    The strip above the on-screen keyboard: a miniature keyboard of the whole note
    range, darkened outside the part that the on-screen keyboard covers. A press or
    drag moves that part by octaves (start note 0, 12, .. 72) and writes the engine's
    keyboard octave (start note / 12).

    Message thread only.
*/
class OctaveKeyClass final : public juce::Component,
                             public juce::ChangeBroadcaster
{
public:
    explicit OctaveKeyClass (MidiCntrState* midiState);
    ~OctaveKeyClass() override;

    /** The x position, in pixels, of a note on the miniature keyboard at the scale. */
    int getNoteX (int note) const noexcept;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    MidiCntrState* midiState = nullptr;
    float scale = 1.0f;
    /** The first note of the on-screen keyboard, a multiple of 12. */
    int startNote = 24;
    /** The number of keys of the on-screen keyboard. */
    int visibleKeys = 65;

    /** 269 x 18, no alpha. */
    juce::Image image;

private:
    void pickOctave (int x);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveKeyClass)
};
