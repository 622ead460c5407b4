/*
 * Checks the widget pictures that WidgetPictures loads. A table gives each loader with its
 * expected size, alpha and frame layout. A parameterised test checks the size and alpha, checks
 * that each frame is at least partly opaque and differs from the frame before it, and checks that
 * two loads share pixel data. Separate tests check the empty gaps of the knob strip, the LED's
 * shared column and the knob's brightness change across the strip. A last test decodes the
 * editor's named resources at their sizes and decodes every compiled resource.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TavrelImages.h"
#include "controls/WidgetPictures.h"

namespace
{
    struct PictureCase
    {
        const char* name;
        std::function<juce::Image()> load;
        int width, height;
        bool hasAlpha;
        // Frames are laid out left to right starting at x 0.
        int frames;            // frames side by side (1 for a single picture)
        // Distance from one frame's left edge to the next; 0 when there is a single frame.
        int framePitch;
        // Width checked per frame. It can be less than the pitch, leaving a gap (knob strip 56 of
        // 58), or more, overlapping one column (control LED 37 of 36). For a single picture it can
        // be narrower than the image, so only those columns are checked (value frame 100 of 113).
        int frameWidth;
    };

    const std::vector<PictureCase> pictureCases
    {
        { "knob strip",          WidgetPictures::knobStrip,          3188,  56, true,  55, 58, 56 },
        { "value box",           WidgetPictures::valueBox,            200,  18, true,   1,  0, 200 },
        { "value arrow",         WidgetPictures::valueArrow,           14,  18, true,   1,  0, 14 },
        { "value frame",         WidgetPictures::valueFrame,          113,  17, true,   1,  0, 100 },
        { "control LED",         WidgetPictures::controlLed,           74,  20, true,   2, 36, 37 },
        { "envelope background", WidgetPictures::envelopeBackground,  218,  73, true,   1,  0, 218 },
        { "glass",               WidgetPictures::glass,               210,  66, true,   1,  0, 210 },
        { "LCD",                 WidgetPictures::lcd,                 164,  43, false,  1,  0, 164 },
        { "grid background",     WidgetPictures::gridBackground,      246, 360, true,   1,  0, 246 },
        { "grid thumb",          WidgetPictures::gridThumb,            25,  43, true,   1,  0, 25 },
        { "wheel strip",         WidgetPictures::wheelStrip,         1888, 200, false, 35, 54, 55 },
        { "switch LED",          WidgetPictures::switchLed,            28,   9, true,   2, 15, 13 },
        { "check on",            WidgetPictures::checkOn,              20,  11, true,   1,  0, 20 },
        { "check off",           WidgetPictures::checkOff,             20,  11, true,   1,  0, 20 },
        { "check pressed",       WidgetPictures::checkPressed,         20,  11, true,   1,  0, 20 },
        { "velocity frame",      WidgetPictures::velocityFrame,        27,  13, true,   1,  0, 27 },
        { "octave strip",        WidgetPictures::octaveStrip,         269,  18, false,  1,  0, 269 },
        { "slider track",        WidgetPictures::sliderTrack,         200,  18, true,   1,  0, 200 },
        { "slider pressed",      WidgetPictures::sliderPressed,       200,  18, true,   1,  0, 200 },
        { "global toggle",       WidgetPictures::globalToggle,        105,  22, true,   2, 36, 35 },
        { "close box",           WidgetPictures::closeBox,             30,  30, true,   1,  0, 30 },
    };

    juce::Image frameOf (const juce::Image& image, const PictureCase& c, int frame)
    {
        // Example: the wheel strip's frame 34 starts at 34 * 54 = 1836.
        const auto x = frame * c.framePitch;
        // The width is clipped to what is left, so the last frame can be narrower: 1888 - 1836 =
        // 52 instead of 55 for the wheel strip.
        const auto w = juce::jmin (c.frameWidth, image.getWidth() - x);
        return image.getClippedImage ({ x, 0, w, image.getHeight() });
    }

    int countVisiblePixels (const juce::Image& image)
    {
        int visible = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 16)
                    ++visible;

        return visible;
    }

    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        // Different sizes count as different, so neighbouring frames are cropped to a common size
        // before comparing.
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}

class PictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P (PictureTest, HasItsSizeAlphaAndFrames)
{
    const auto& c = GetParam();
    const auto image = c.load();

    ASSERT_TRUE (image.isValid()) << c.name;
    EXPECT_EQ (image.getWidth(), c.width) << c.name;
    EXPECT_EQ (image.getHeight(), c.height) << c.name;
    EXPECT_EQ (image.hasAlphaChannel(), c.hasAlpha) << c.name;

    // Every frame draws something, and no two neighbouring frames look the same.
    for (int frame = 0; frame < c.frames; ++frame)
    {
        const auto current = frameOf (image, c, frame);
        // More than a twentieth of the frame must be visible: 56 * 56 / 20 = 156 pixels for a knob
        // frame.
        EXPECT_GT (countVisiblePixels (current), current.getWidth() * current.getHeight() / 20)
            << c.name << " frame " << frame;

        if (frame > 0)
        {
            const auto previous = frameOf (image, c, frame - 1);
            // Both frames are cropped to the narrower width, because the last frame may be clipped
            // shorter than the one before it.
            EXPECT_FALSE (sameImage (current.getClippedImage ({ 0, 0, juce::jmin (current.getWidth(), previous.getWidth()), c.height }),
                                     previous.getClippedImage ({ 0, 0, juce::jmin (current.getWidth(), previous.getWidth()), c.height })))
                << c.name << " frames " << frame - 1 << " and " << frame;
        }
    }
}

TEST_P (PictureTest, IsLoadedOnceThroughTheCache)
{
    const auto& c = GetParam();
    const auto first = c.load();
    const auto second = c.load();

    ASSERT_TRUE (first.isValid());
    // Equal pixel-data pointers mean both loads share one underlying image, not two decoded
    // copies.
    EXPECT_EQ (first.getPixelData(), second.getPixelData()) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Widgets, PictureTest, ::testing::ValuesIn (pictureCases),
                          [] (const auto& info)
                          {
                              // Test parameter names may hold only letters, digits and
                              // underscores, so the spaces are removed ("control LED" becomes
                              // "controlLED").
                              return juce::String (info.param.name).removeCharacters (" ").toStdString();
                          });

TEST (Pictures, KnobFramesLeaveTheGapBetweenThemEmpty)
{
    const auto strip = WidgetPictures::knobStrip();

    // Frames 0 to 53 each have gap columns at 56 and 57 past their start, for example 3130 and
    // 3131 after frame 53. Frame 54 ends at 3188, the strip's edge, so it has no gap.
    for (int frame = 0; frame < 54; ++frame)
        for (int x = frame * 58 + 56; x < frame * 58 + 58; ++x)
            for (int y = 0; y < 56; ++y)
                ASSERT_EQ (strip.getPixelAt (x, y).getAlpha(), 0) << "x " << x;
}

TEST (Pictures, LedFramesDoNotReachTheirSharedColumn)
{
    // Off (x 0..36) and on (x 36..72) share column 36: it must stay clear in both.
    const auto led = WidgetPictures::controlLed();

    // Column 36 is the last of the off frame and the first of the on frame, so a drawing in either
    // frame would show there.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ (led.getPixelAt (36, y).getAlpha(), 0) << "y " << y;
}

TEST (Pictures, KnobFramesTurnThePointerFromLowerLeftToLowerRight)
{
    // The value arc lights the lower left in frame 0 only at its start and reaches the
    // lower right in frame 54.
    const auto strip = WidgetPictures::knobStrip();
    // Frame-relative x is offset by the 58-pixel pitch of the knob strip.
    auto brightness = [&] (int frame, int x, int y) { return strip.getPixelAt (frame * 58 + x, y).getBrightness(); };

    const auto lowerRightEmpty = brightness (0, 28, 35);
    const auto lowerRightFull = brightness (54, 28, 35);
    // The same point must be brighter by more than 0.2 in the last frame than in the first.
    EXPECT_GT (lowerRightFull, lowerRightEmpty + 0.2f);
}

//==============================================================================
// Pictures that other parts of the editor load by resource name.

namespace
{
    struct NamedPictureCase
    {
        const char* resourceName;
        int width, height;
        bool hasAlpha;
    };

    // Goes through ImageCache like the editor does; an unknown name gives an invalid image, which
    // the test reports.
    juce::Image loadNamed (const char* resourceName)
    {
        int size = 0;

        if (auto* data = TavrelImages::getNamedResource (resourceName, size))
            return juce::ImageCache::getFromMemory (data, size);

        return {};
    }
}

TEST (Pictures, EveryPictureOfTheEditorDecodesAtItsSize)
{
    // The width, height and alpha each editor picture is expected to decode with.
    const NamedPictureCase cases[]
    {
        { "editor_logo_top_png",    200,  65, true },
        { "editor_logo_bottom_png", 179,  52, true },
        { "window_buttons_png",      53,  17, true },
        { "window_buttons_lit_png",  53,  17, true },
        { "white_key_png",           25, 152, false },
        { "white_key_down_png",      25, 152, false },
        { "black_key_png",           16, 100, true },
        { "black_key_down_png",      16, 100, true },
        { "keyboard_strip_png",    1440,  78, true },
    };

    for (const auto& c : cases)
    {
        const auto image = loadNamed (c.resourceName);
        ASSERT_TRUE (image.isValid()) << c.resourceName;
        EXPECT_EQ (image.getWidth(), c.width) << c.resourceName;
        EXPECT_EQ (image.getHeight(), c.height) << c.resourceName;
        EXPECT_EQ (image.hasAlphaChannel(), c.hasAlpha) << c.resourceName;
    }

    // And nothing compiled in fails to decode.
    for (int i = 0; i < TavrelImages::namedResourceListSize; ++i)
        EXPECT_TRUE (loadNamed (TavrelImages::namedResourceList[i]).isValid()) << TavrelImages::originalFilenames[i];
}
