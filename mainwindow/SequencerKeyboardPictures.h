#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    The pictures of the sequencer page and the on-screen keyboard drawer, compiled into
    the plug-in and loaded once through the framework's image cache.

    Message thread only.
*/
namespace SequencerKeyboardPictures
{
    /** 458 x 155, no alpha: the background of a sequencer track, stretched to its size. */
    juce::Image trackBackground();

    /** 100 x 20, no alpha: the drawer's top strip, stretched along the window. */
    juce::Image drawerStrip();

    /** 81 x 206: the housing behind the pitch and modulation wheels. */
    juce::Image wheelHousing();
}
