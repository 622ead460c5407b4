#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

class MidiCntrState;

/**
    The note-velocity bar of the on-screen keyboard drawer. A drag that began left of
    x 40 (times the scale) sets the velocity to 127 - y and writes it to the engine's
    note velocity, which the on-screen keyboard plays with.

    Message thread only.
*/
class VelIndClass final : public juce::Component
{
public:
    explicit VelIndClass (MidiCntrState* midiState);
    ~VelIndClass() override;

    /** Clamps to 0..127; a new value is stored, written to the engine and shown. */
    void setVelocity (int newVelocity);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    MidiCntrState* midiState = nullptr;
    bool dragging = false;
    float scale = 1.0f;
    /** The velocity shown; -1 until the owner's first update. */
    int velocity = -1;

    /** Written and read back by the drawer: x, y, height, width in this order. */
    int baseBounds[4] { 20, 38, 120, 70 };

    /** 27 x 13: the frame behind the number. */
    juce::Image image;

private:
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelIndClass)
};
