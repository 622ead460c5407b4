#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The widgets' pictures, compiled into the plug-in and loaded once through the
    framework's image cache. Each function returns the shared image.

    Message thread only.
*/
namespace WidgetPictures
{
    /** 3188 x 56: 55 knob frames of 56 x 56, frame n at x = 58 n. */
    juce::Image knobStrip();

    /** The same layout, the arc lit from the top: for amounts centred on zero,
        whose middle frame (27) shows no lit arc.
    */
    juce::Image knobStripCentred();

    /** 200 x 18: the field of a value box. */
    juce::Image valueBox();

    /** 14 x 18: the arrow at the right end of a value box. */
    juce::Image valueArrow();

    /** 113 x 17: the value box's frame; its left 100 x 17 are used. */
    juce::Image valueFrame();

    /** 74 x 20: a control's LED, off at x 0 and on at x 36, each 37 x 20. */
    juce::Image controlLed();

    /** 218 x 73: the envelope graph's screen. */
    juce::Image envelopeBackground();

    /** 210 x 66: the glass over the envelope graph and the program display. */
    juce::Image glass();

    /** 164 x 43, no alpha: the program display's background. */
    juce::Image lcd();

    /** 246 x 360: the program list's background. */
    juce::Image gridBackground();

    /** 25 x 43: the program list's scroll thumb. */
    juce::Image gridThumb();

    /** 1888 x 200, no alpha: 35 wheel frames of 55 x 200, frame f at x = 54 f. */
    juce::Image wheelStrip();

    /** 28 x 9: the switch LED, off at x 0 and on at x 15, each 14 x 9. */
    juce::Image switchLed();

    /** 20 x 11 each: the check box checked, unchecked and held down. */
    juce::Image checkOn();
    juce::Image checkOff();
    juce::Image checkPressed();

    /** 27 x 13: the frame behind the note velocity. */
    juce::Image velocityFrame();

    /** 269 x 18, no alpha: the miniature keyboard of the octave strip. */
    juce::Image octaveStrip();

    /** 200 x 18 each: the millisecond slider at rest and with its arrows held. */
    juce::Image sliderTrack();
    juce::Image sliderPressed();

    /** 105 x 22: the global settings' switch, off at x 0 and on at x 36, each 35 x 22. */
    juce::Image globalToggle();

    /** 30 x 30: the close box of the global-settings panel. */
    juce::Image closeBox();
}
