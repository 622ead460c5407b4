/*
 * Hands out the sequencer and keyboard-drawer pictures. Each accessor decodes its embedded
 * resource through the framework's image cache when the resource header is present, and returns an
 * empty, invalid image when it is not.
 */
#include "SequencerKeyboardPictures.h"

#if __has_include("TavrelImages.h")
 #include "TavrelImages.h"
#endif

namespace
{
    juce::Image load ([[maybe_unused]] const char* data, [[maybe_unused]] int size)
    {
        // A null pointer gives an invalid image without a cache lookup.
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }
}

// A tree without its pictures still builds; the painters skip invalid images.
#if __has_include("TavrelImages.h")
 #define TAVREL_PICTURE(resource) load (TavrelImages::resource, TavrelImages::resource##Size)
#else
 #define TAVREL_PICTURE(resource) juce::Image()
#endif

juce::Image SequencerKeyboardPictures::trackBackground()  { return TAVREL_PICTURE (sequencer_track_png); }
juce::Image SequencerKeyboardPictures::drawerStrip()      { return TAVREL_PICTURE (drawer_strip_png); }
juce::Image SequencerKeyboardPictures::wheelHousing()     { return TAVREL_PICTURE (wheel_housing_png); }

#undef TAVREL_PICTURE
