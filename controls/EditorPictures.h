#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The sound editor's and the main window's own pictures, compiled into the plug-in and
    loaded once through the framework's image cache. A picture that is missing from the
    build gives an invalid image, which the painters skip.

    Message thread only.
*/
namespace EditorPictures
{
    /** A compiled-in PNG by its resource name (file name with '.' as '_'). */
    juce::Image load (const char* resourceName);

    /** 200 x 65, drawn at the top of the sound editor. */
    inline juce::Image getTopLogo()      { return load ("editor_logo_top_png"); }

    /** 179 x 52, drawn at the bottom of the sound editor. */
    inline juce::Image getBottomLogo()   { return load ("editor_logo_bottom_png"); }

    /** 53 x 17, the window-button strip; its left 16 x 17 cell is the close button. */
    inline juce::Image getWindowButtons()     { return load ("window_buttons_png"); }

    /** 53 x 17, the same strip highlighted. */
    inline juce::Image getWindowButtonsLit()  { return load ("window_buttons_lit_png"); }
}
