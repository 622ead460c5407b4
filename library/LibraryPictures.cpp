/*
 * Loads the library window's pictures from resources compiled into the plug-in, looked up by
 * resource name and cached through the framework's image cache. Without the generated resource
 * header, every picture is an empty image. The list thumb reuses the shared widgets' grid thumb.
 */
#include "LibraryPictures.h"

#include "controls/WidgetPictures.h"

#if __has_include("TavrelImages.h")
 #include "TavrelImages.h"
#endif

#if __has_include("TavrelImages.h")
namespace
{
    juce::Image fromMemory (const char* data, int size)
    {
        // A resource that is not found gives null data, which becomes an empty image instead of a
        // call to the cache.
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }
}

 // Defines one accessor per resource. The resource name is stringized for the lookup, which also
 // fills in the size.
 #define TAVREL_LIBRARY_PICTURE(function, resource)                                              \
    juce::Image LibraryPictures::function()                                                      \
    {                                                                                            \
        int size = 0;                                                                            \
        const auto* data = TavrelImages::getNamedResource (#resource, size);                     \
        return fromMemory (data, size);                                                          \
    }
#else
 // Without the resource header, each accessor returns an invalid image.
 #define TAVREL_LIBRARY_PICTURE(function, resource)                                              \
    juce::Image LibraryPictures::function() { return {}; }
#endif

TAVREL_LIBRARY_PICTURE (buttonBody,      library_button_png)
TAVREL_LIBRARY_PICTURE (buttonBodyHover, library_button_hover_png)
TAVREL_LIBRARY_PICTURE (buttonCap,       library_button_cap_png)
TAVREL_LIBRARY_PICTURE (buttonCapHover,  library_button_cap_hover_png)
TAVREL_LIBRARY_PICTURE (categoryButton,  category_button_png)

#undef TAVREL_LIBRARY_PICTURE

juce::Image LibraryPictures::listThumb()
{
    // The lists share the same thumb picture as the other widgets.
    return WidgetPictures::gridThumb();
}
