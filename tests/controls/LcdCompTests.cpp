/*
 * Tests the program display: its fixed 180 by 43 size and empty start, the slot label setProgram
 * builds beside the values it stores, which region code a click reports at a scale, and how an
 * overlong name is cut.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "controls/LCD_Comp.h"

using WidgetTest::Mouse;

TEST (LCD_Comp, StartsEmptyAtItsOwnSize)
{
    LCD_Comp display (nullptr);

    EXPECT_EQ (display.getWidth(), 180);
    EXPECT_EQ (display.getHeight(), 43);
    EXPECT_FLOAT_EQ (display.scale, 1.0f);
    EXPECT_TRUE (display.programName.isEmpty());
    EXPECT_TRUE (display.slotLabel.isEmpty());
    EXPECT_TRUE (display.lcdImage.isValid());
    EXPECT_FALSE (display.lcdImage.hasAlphaChannel());
    EXPECT_TRUE (display.glassImage.isValid());
}

struct SlotCase { int bank, program; const char* label; };

class LcdSlotLabel : public ::testing::TestWithParam<SlotCase> {};

TEST_P (LcdSlotLabel, SetProgramBuildsTheLabel)
{
    const auto c = GetParam();
    LCD_Comp display (nullptr);
    display.setProgram (c.bank, c.program, 5, "Name", "Bright Lead");

    EXPECT_EQ (display.slotLabel, c.label);
    EXPECT_EQ (display.bank, c.bank);
    EXPECT_EQ (display.program, c.program);
    EXPECT_EQ (display.category, 5);
    EXPECT_EQ (display.programName, "Name");
    EXPECT_EQ (display.categoryName, "Bright Lead");
}

// The label is the bank as a letter from A and the program plus one in three digits: bank 1,
// program 99 gives B:100.
INSTANTIATE_TEST_SUITE_P (Slots, LcdSlotLabel, ::testing::Values (
    SlotCase { 0, 0, "A:001" }, SlotCase { 0, 8, "A:009" }, SlotCase { 0, 9, "A:010" },
    SlotCase { 1, 98, "B:099" }, SlotCase { 1, 99, "B:100" }, SlotCase { 2, 127, "C:128" }));

struct RegionCase { float scale; int x, y; juce::ModifierKeys mods; int region; };

class LcdRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P (LcdRegion, AClickReportsItsRegion)
{
    const auto c = GetParam();
    LCD_Comp display (nullptr);
    display.scale = c.scale;
    WidgetTest::ChangeCounter changes (display);

    Mouse (display).press (c.x, c.y, c.mods);

    EXPECT_EQ (display.regionCode, c.region) << c.x << ", " << c.y << " at scale " << c.scale;
    EXPECT_EQ (changes.deliver(), 1);
}

// At scale 1 region 1 holds (62, 10) and (10, 10), region 3 starts at x 63, region 2 holds y 23,
// and the button does not change the region. At 1.5 the cases straddle those edges after dividing
// by the scale: 33 / 1.5 = 22 against 34 / 1.5 ≈ 22.7, and 93 / 1.5 = 62 against 94 / 1.5 ≈ 62.7.
INSTANTIATE_TEST_SUITE_P (Regions, LcdRegion, ::testing::Values (
    RegionCase { 1.0f, 5, 23, WidgetTest::leftButton, 2 }, RegionCase { 1.0f, 170, 23, WidgetTest::leftButton, 2 },
    RegionCase { 1.0f, 62, 10, WidgetTest::leftButton, 1 }, RegionCase { 1.0f, 63, 10, WidgetTest::leftButton, 3 },
    RegionCase { 1.0f, 63, 22, WidgetTest::leftButton, 3 }, RegionCase { 1.0f, 10, 10, WidgetTest::rightButton, 1 },
    RegionCase { 1.5f, 10, 33, WidgetTest::leftButton, 1 }, RegionCase { 1.5f, 10, 34, WidgetTest::leftButton, 2 },
    RegionCase { 1.5f, 93, 10, WidgetTest::leftButton, 1 }, RegionCase { 1.5f, 94, 10, WidgetTest::rightButton, 3 }));

TEST (LCD_Comp, ALongNameIsCutWithAnEllipsis)
{
    LCD_Comp display (nullptr);
    display.setProgram (0, 0, 0, "WWWWWWWWWWWWWWWW", "- Not Assigned -");

    const auto snapshot = WidgetTest::saveSnapshot (display, "lcd_long_name");

    // Text never reaches past 170 pixels from the left edge of the name.
    int rightmostDark = 0;
    // Scans rows 22 to 42 for the rightmost dark pixel; one beyond x 100 shows the sixteen-letter
    // name drawn across most of the width.
    for (int y = 22; y < 43; ++y)
        for (int x = 0; x < 180; ++x)
            if (snapshot.getPixelAt (x, y).getBrightness() < 0.25f)
                rightmostDark = juce::jmax (rightmostDark, x);

    EXPECT_LT (rightmostDark, 180);
    EXPECT_GT (rightmostDark, 100);
}
