/*
 * Looks a picture up in the generated resource table when that header exists in the build. A
 * missing header or name gives an empty image.
 */
#include "EditorPictures.h"

#if __has_include("TavrelImages.h")
 #include "TavrelImages.h"
 #define TAVREL_HAS_IMAGES 1
#else
 #define TAVREL_HAS_IMAGES 0
#endif

juce::Image EditorPictures::load (const char* resourceName)
{
   #if TAVREL_HAS_IMAGES
    int size = 0;

    if (auto* data = TavrelImages::getNamedResource (resourceName, size))
        return juce::ImageCache::getFromMemory (data, size);
   #else
    juce::ignoreUnused (resourceName);
   #endif

    return {};
}
