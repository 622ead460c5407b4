/*
 * Checks that every picture the generator in PictureMaker.cpp draws matches the PNG compiled into
 * TavrelImages. The generator's source is included directly, with its main turned off and its
 * unused-function warnings silenced. For each entry of allPictures(), the test finds the compiled
 * resource whose original file name equals the picture's, then decodes both that resource and a
 * PNG round trip of the freshly drawn image. It compares their bounds, their alpha and every
 * pixel. A second test checks that no file name appears twice in the list.
 */
#include <gtest/gtest.h>

#include "TavrelImages.h"

// The generator's own file writers are not used here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define TAVREL_PICTURE_MAKER_NO_MAIN 1
#include "../resources/tools/PictureMaker.cpp"
#pragma GCC diagnostic pop

/*
    The pictures compiled into the plug-ins are the generator's output: a change to
    resources/tools/PictureMaker.cpp that is not committed with its PNG files fails here.
*/

namespace
{
    // Linear search over the parallel arrays originalFilenames and namedResourceList. It returns
    // the resource name, not its data, and returns nullptr when the file was never compiled in.
    const char* findCompiledResource (const juce::String& fileName)
    {
        for (int i = 0; i < TavrelImages::namedResourceListSize; ++i)
            if (fileName == TavrelImages::originalFilenames[i])
                return TavrelImages::namedResourceList[i];

        return nullptr;
    }

    juce::Image decode (const void* data, size_t size)
    {
        // The stream keeps no copy, so data must stay alive until decodeImage returns.
        juce::MemoryInputStream in (data, size, false);
        return juce::PNGImageFormat().decodeImage (in);
    }

    /** The picture as it reads back from its PNG file, alpha premultiplied the same way. */
    juce::Image throughPng (const juce::Image& image)
    {
        // Encoding and decoding again puts the generated picture through the same PNG rounding as
        // the committed file; comparing the raw drawing would fail on premultiplied-alpha rounding
        // alone.
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return decode (out.getData(), out.getDataSize());
    }

    /** The first differing pixel, or (-1, -1). */
    juce::Point<int> firstDifference (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

        // Reads b at a's coordinates, so the caller must first check that both have the same
        // bounds.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                    return { x, y };

        return { -1, -1 };
    }
}

TEST (PictureMaker, EveryCommittedPictureIsWhatTheGeneratorDraws)
{
    const auto pictures = allPictures();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE (pictures.empty());

    for (const auto& picture : pictures)
    {
        // Each failure inside the loop then names the picture it came from.
        SCOPED_TRACE (picture.fileName);

        const auto* resourceName = findCompiledResource (picture.fileName);
        ASSERT_NE (resourceName, nullptr) << "not in resources/images: run tavrel_picture_maker and commit its output";

        int size = 0;
        // getNamedResource returns the data and writes its byte count into size.
        const auto* data = TavrelImages::getNamedResource (resourceName, size);
        ASSERT_NE (data, nullptr);

        const auto committed = decode (data, (size_t) size);
        const auto generated = throughPng (picture.make());
        ASSERT_TRUE (committed.isValid());
        ASSERT_TRUE (generated.isValid());

        // An assertion rather than an expectation, because firstDifference must not read past the
        // smaller image.
        ASSERT_EQ (committed.getBounds(), generated.getBounds());
        EXPECT_EQ (committed.hasAlphaChannel(), generated.hasAlphaChannel());

        const auto difference = firstDifference (committed, generated);
        EXPECT_EQ (difference, juce::Point<int> (-1, -1))
            << "resources/images/" << picture.fileName << " is out of date: run tavrel_picture_maker and commit its output";
    }
}

TEST (PictureMaker, GeneratorWritesEachFileOnce)
{
    juce::StringArray names;

    for (const auto& picture : allPictures())
    {
        // Checked before adding, so the second occurrence of a name is the one reported.
        EXPECT_FALSE (names.contains (picture.fileName)) << picture.fileName;
        names.add (picture.fileName);
    }
}
