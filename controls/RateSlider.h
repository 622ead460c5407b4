#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

/**
    A horizontal slider for a time of 0..1000 ms. Dragging in the slide range (x 18..182)
    sets the value; holding an arrow end steps it by 1 ms every 100 ms. Every change by
    mouse or arrow sends a change message; setValue sends nothing.

    Message thread only; the arrow repeat runs on the message thread's timer.
*/
class RateSlider final : public juce::Component,
                         public juce::ChangeBroadcaster,
                         public juce::Timer
{
public:
    RateSlider();
    ~RateSlider() override;

    /** Shows a value (clamped to 0..maxValue) without a change message. */
    void setValue (int milliseconds);

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** One arrow step while an arrow is held. */
    void timerCallback() override;

    bool leftPressed = false;
    bool rightPressed = false;
    bool dragging = false;

    /** Milliseconds, a whole number 0..maxValue. */
    float value = 0.0f;
    float maxValue = 1000.0f;
    float pixelsPerUnit = 164.0f / 1000.0f;
    int step = 1;

    juce::Image pressedImage;
    juce::Image trackImage;

    static constexpr int repeatIntervalMs = 100;

private:
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateSlider)
};
