/*
 * Checks that each of three sequencer and keyboard pictures decodes to its expected size and
 * alpha, and that a second load hands back the same pixel buffer instead of a new decode.
 */
#include <gtest/gtest.h>

#include "mainwindow/SequencerKeyboardPictures.h"

TEST (SequencerKeyboardPictures, DecodeAtTheirSizesAndAreLoadedOnce)
{
    struct Case { juce::Image (*load)(); const char* name; int width, height; bool hasAlpha; };
    const Case cases[]
    {
        { SequencerKeyboardPictures::trackBackground, "track",   458, 155, false },
        { SequencerKeyboardPictures::drawerStrip,     "strip",   100,  20, false },
        { SequencerKeyboardPictures::wheelHousing,    "housing",  81, 206, true },
    };

    for (const auto& c : cases)
    {
        const auto image = c.load();
        // An invalid image stops the whole test, since its size and alpha checks would mean
        // nothing.
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
        EXPECT_EQ (image.hasAlphaChannel(), c.hasAlpha) << c.name;

        // The cache hands out the same pixels every time.
        EXPECT_EQ (c.load().getPixelData(), image.getPixelData()) << c.name;
    }
}
