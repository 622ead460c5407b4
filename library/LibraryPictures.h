#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The library window's pictures, compiled into the plug-in and loaded once through the
    framework's image cache.

    Message thread only.
*/
namespace LibraryPictures
{
    /** 200 x 48: the library button's body, normal and under the mouse. */
    juce::Image buttonBody();
    juce::Image buttonBodyHover();

    /** 10 x 48: the library button's right cap, normal and under the mouse. */
    juce::Image buttonCap();
    juce::Image buttonCapHover();

    /** 100 x 18: the category button; only its top 9 rows are drawn. */
    juce::Image categoryButton();

    /** 25 x 43: the lists' scroll thumb. */
    juce::Image listThumb();
}
