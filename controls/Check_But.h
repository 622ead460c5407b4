#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

/**
    A check box. A press toggles isChecked, shows the pressed picture until the release
    and sends a change message; the owner reads isChecked in its callback.

    The caption is drawn by the box itself only when drawsOwnCaption is set; otherwise
    the owner draws it with drawCaption from its own paint.

    Message thread only.
*/
class Check_But final : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    Check_But();
    ~Check_But() override;

    /** Draws the caption at (box x + 30, box y) in the owner's graphics context;
        nothing when drawsOwnCaption is set.
    */
    void drawCaption (juce::Graphics& g) const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    bool isChecked = false;
    juce::Colour captionColour { 0xff000000 };
    /** The caption's font height. */
    float captionHeight = 14.0f;
    bool drawsOwnCaption = false;
    juce::String caption;
    /** The caption's box, right of the check box. */
    int captionWidth = 300;
    int captionBoxHeight = 15;
    bool isPressed = false;

    /** 20 x 11 each. */
    juce::Image onImage, offImage, pressedImage;

private:
    void drawCaptionAt (juce::Graphics& g, int x, int y) const;

    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Check_But)
};
