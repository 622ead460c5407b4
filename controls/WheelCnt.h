#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    The on-screen pitch-bend or modulation wheel. Moving it sends pitch bend or
    controller 1 on the engine's MIDI channel at once and queues the matching host
    parameter change (441 pitch bend, 186 controller 1), the queue entry first.
    The pitch wheel springs back to 64 when the mouse is released.

    Message thread only.
*/
class WheelCnt final : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int frameCount = 35;
    static constexpr int framePitch = 54;
    static constexpr int frameWidth = 55;
    static constexpr int frameHeight = 200;
    static constexpr int pitchBendParameter = 441;
    static constexpr int modWheelParameter = 186;

    WheelCnt (MidiCntrState* midiState, int initialValue, bool isPitchWheel);
    ~WheelCnt() override;

    /** Moves the wheel to v (clamped to 0..127). An unchanged value does nothing; a new
        one is shown and, when send is set, sent.
    */
    void setValue (int v, bool send);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    MidiCntrState* midiState = nullptr;
    float scale = 1.0f;
    float value = 0.0f;
    float framesPerValue = 34.0f / 127.0f;
    int frame = 0;
    float minValue = 0.0f;
    float maxValue = 127.0f;
    bool isPitchWheel = false;

    /** x, y, width, height in design units, written by the owner. */
    juce::Rectangle<float> baseBounds;

    juce::Image image;
    int dragStartY = 0;
    int dragStartValue = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelCnt)
};
