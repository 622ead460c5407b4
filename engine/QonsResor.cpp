/*
 * Supplies five keyboard pictures by number, decoded on the first valid request and kept for later
 * calls. Each picture is looked up by file name among the compiled-in images when that set is
 * available. When it is not available, or when the lookup or the decoding fails, a plain picture
 * of the table's size, filled with the table's colour, takes its place.
 */
#include "QonsResor.h"

#if __has_include(<TavrelImages.h>)
 #include <TavrelImages.h>
 #define TAVREL_HAS_IMAGES 1
#else
 #define TAVREL_HAS_IMAGES 0
#endif

namespace
{
    struct KeyPicture
    {
        const char* fileName;
        int width, height;
        juce::uint32 colour;
    };

    // Indexed by picture number minus one; getPicture and getPictureFileName both depend on this
    // order and on the five entries.
    constexpr KeyPicture keyPictures[] =
    {
        { "keyboard_strip.png", 1440, 78,  0xff202020 },
        { "white_key.png",      25,   152, 0xfff4f4f0 },
        { "white_key_down.png", 25,   152, 0xffc8d0dc },
        { "black_key.png",      16,   100, 0xff101010 },
        { "black_key_down.png", 16,   100, 0xff505a68 }
    };

    juce::Image loadPicture (const KeyPicture& picture)
    {
       #if TAVREL_HAS_IMAGES
        for (int i = 0; i < TavrelImages::namedResourceListSize; ++i)
        {
            if (juce::String (TavrelImages::originalFilenames[i]) == picture.fileName)
            {
                int size = 0;

                if (auto* data = TavrelImages::getNamedResource (TavrelImages::namedResourceList[i], size))
                {
                    auto image = juce::ImageCache::getFromMemory (data, size);

                    if (image.isValid())
                        return image;
                }
            }
        }
       #endif

        juce::Image plain (juce::Image::ARGB, picture.width, picture.height, true);
        plain.clear (plain.getBounds(), juce::Colour (picture.colour));
        return plain;
    }
}

QonsResor::QonsResor() = default;

QonsResor::~QonsResor()
{
    for (auto k = pictures.size(); k > 0; --k)
        pictures[k - 1] = {};
}

juce::Image QonsResor::getPicture (int k) const
{
    if (k < 1 || k > (int) pictures.size())
        return {};

    // call_once lets concurrent first callers decode only once; the other callers wait until the
    // pictures are filled before reading them.
    std::call_once (loaded, [this]
    {
        for (size_t i = 0; i < pictures.size(); ++i)
            pictures[i] = loadPicture (keyPictures[i]);
    });

    return pictures[(size_t) k - 1];
}

const char* QonsResor::getPictureFileName (int k) noexcept
{
    if (k < 1 || k > 5)
        return "";

    return keyPictures[k - 1].fileName;
}
