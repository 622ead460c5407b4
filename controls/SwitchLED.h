#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

/**
    An on/off switch drawn as a small LED with a caption. Any press toggles isOn,
    sends a change message and repaints; the owner reads isOn in its callback.

    Message thread only.
*/
class SwitchLED final : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    explicit SwitchLED (const juce::String& caption);
    ~SwitchLED() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    juce::String caption;
    bool isOn = false;
    juce::Colour captionColour { 0xfffefefe };
    float captionHeight = 10.0f;

    /** Draws the LED, the caption and its box this many times their design size. */
    float scale = 1.0f;

    /** 28 x 9: off frame at x 0, on frame at x 15, each 14 x 9. */
    juce::Image image;

private:
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchLED)
};
