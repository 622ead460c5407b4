/*
 * Checks the small controls one behaviour at a time: which presses a QonsLabel reports and how its
 * border modes paint, how SwitchLED merges quick presses and picks its picture frame, how
 * Check_But toggles and hands its caption to its owner, and how presses and drags on VelIndClass
 * and OctaveKeyClass set the engine's key velocity and octave.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "controls/Check_But.h"
#include "controls/OctaveKeyClass.h"
#include "controls/QonsLabel.h"
#include "controls/SwitchLED.h"
#include "controls/VelIndClass.h"

using WidgetTest::Mouse;

//==============================================================================
struct LabelPressCase { int x, y; bool sends; };

class QonsLabelPress : public ::testing::TestWithParam<LabelPressCase> {};

// On a 62 × 15 label only presses with x from 1 to 61 and y from 1 to 14 send a message; the outer
// ring of pixels does not.
TEST_P (QonsLabelPress, OnlyAPressStrictlyInsideSends)
{
    const auto c = GetParam();
    QonsLabel label;
    label.setSize (62, 15);
    WidgetTest::ChangeCounter changes (label);

    Mouse (label).press (c.x, c.y);
    EXPECT_EQ (changes.deliver(), c.sends ? 1 : 0) << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P (Edges, QonsLabelPress, ::testing::Values (
    LabelPressCase { 0, 7, false }, LabelPressCase { 1, 7, true }, LabelPressCase { 61, 7, true },
    LabelPressCase { 62, 7, false }, LabelPressCase { 30, 0, false }, LabelPressCase { 30, 1, true },
    LabelPressCase { 30, 14, true }, LabelPressCase { 30, 15, false }));

TEST (QonsLabel, PaintsItsBorderModes)
{
    QonsLabel label;
    label.setSize (40, 16);
    label.backgroundColour = juce::Colour (0xff000000);
    label.outlineColour = juce::Colour (0xffff0000);
    label.text = "";

    // Mode 0 leaves the centre transparent, mode 1 fills with the background colour, and mode 2
    // also draws the outline colour at the edge around that fill.
    label.borderMode = 0;
    auto plain = label.createComponentSnapshot (label.getLocalBounds());
    EXPECT_EQ (plain.getPixelAt (20, 8).getAlpha(), 0);

    label.borderMode = 1;
    auto filled = label.createComponentSnapshot (label.getLocalBounds());
    EXPECT_EQ (filled.getPixelAt (0, 0), juce::Colour (0xff000000));

    label.borderMode = 2;
    auto outlined = label.createComponentSnapshot (label.getLocalBounds());
    EXPECT_EQ (outlined.getPixelAt (0, 0), juce::Colour (0xffff0000));
    EXPECT_EQ (outlined.getPixelAt (20, 8), juce::Colour (0xff000000));
}

//==============================================================================
TEST (SwitchLED, TwoQuickPressesDeliverOneCallbackWithTheLastState)
{
    SwitchLED led ("Use Loaded Data");
    led.setSize (100, 30);
    WidgetTest::ChangeCounter changes (led);

    // Both presses toggle the LED, on and then off, and their messages reach the listener as one
    // callback. The third press turns it on and brings the total to 2.
    Mouse (led).press (5, 5);
    Mouse (led).press (60, 20, WidgetTest::rightButton);

    EXPECT_FALSE (led.isOn);
    EXPECT_EQ (changes.deliver(), 1);

    Mouse (led).press (5, 5);
    EXPECT_TRUE (led.isOn);
    EXPECT_EQ (changes.deliver(), 2);
}

TEST (SwitchLED, Defaults)
{
    SwitchLED led ("Caption");

    EXPECT_EQ (led.caption, "Caption");
    EXPECT_FALSE (led.isOn);
    EXPECT_EQ (led.captionColour, juce::Colour (0xfffefefe));
    EXPECT_FLOAT_EQ (led.captionHeight, 10.0f);
    // The picture is 28 pixels wide; the frames compared below start at x 0 and 15 and are each 13
    // wide.
    EXPECT_EQ (led.image.getWidth(), 28);
}

TEST (SwitchLED, DrawsTheFrameOfItsStateAtItsPlace)
{
    SwitchLED led ("");
    led.setSize (100, 30);
    const auto& picture = led.image;
    ASSERT_TRUE (picture.isValid());

    // Compares the 13 × 9 area that starts at component row 5 with the same-sized area of the
    // picture that starts at sourceX.
    auto matches = [&picture] (const juce::Image& shown, int sourceX)
    {
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                if (shown.getPixelAt (x, y + 5).getARGB() != picture.getPixelAt (sourceX + x, y).getARGB())
                    return false;

        return true;
    };

    const auto off = led.createComponentSnapshot (led.getLocalBounds());
    led.isOn = true;
    const auto on = led.createComponentSnapshot (led.getLocalBounds());

    // The off state shows the frame at x 0, and the on state shows the frame at x 15.
    EXPECT_TRUE (matches (off, 0));
    EXPECT_TRUE (matches (on, 15));
    EXPECT_FALSE (matches (on, 0));

    // Nothing above the LED's row 5.
    for (int x = 0; x < 14; ++x)
        EXPECT_EQ (on.getPixelAt (x, 2).getAlpha(), 0) << x;
}

//==============================================================================
TEST (Check_But, PressTogglesAndShowsThePressedPictureUntilRelease)
{
    Check_But box;
    WidgetTest::ChangeCounter changes (box);
    Mouse mouse (box);

    // Check_But sizes itself to 30 × 30.
    EXPECT_EQ (box.getWidth(), 30);
    EXPECT_EQ (box.getHeight(), 30);

    // A press toggles the box and sets isPressed at once, sending one message. The release only
    // clears isPressed, so a second press and release unchecks the box.
    mouse.press (5, 5);
    EXPECT_TRUE (box.isChecked);
    EXPECT_TRUE (box.isPressed);
    EXPECT_EQ (changes.deliver(), 1);

    mouse.release (5, 5);
    EXPECT_FALSE (box.isPressed);
    EXPECT_TRUE (box.isChecked);

    mouse.press (5, 5);
    mouse.release (5, 5);
    EXPECT_FALSE (box.isChecked);
    EXPECT_EQ (changes.deliver(), 2);
}

TEST (Check_But, CaptionGoesToTheOwnerUnlessTheBoxDrawsItItself)
{
    juce::Image canvas (juce::Image::ARGB, 400, 60, true);
    Check_But box;
    box.setBounds (10, 20, 300, 15);
    box.caption = "Clock ON/OFF";
    box.captionColour = juce::Colours::white;

    {
        juce::Graphics g (canvas);
        // drawCaption paints into the owner's graphics. The text lands in the box's row, and with
        // the box at x 10 nothing lies left of x 40.
        box.drawCaption (g);
    }

    auto hasInk = [&canvas] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (canvas.getPixelAt (x, y).getAlpha() > 0)
                    return true;
        return false;
    };

    EXPECT_TRUE (hasInk ({ 40, 20, 300, 15 }));
    EXPECT_FALSE (hasInk ({ 0, 0, 40, 60 }));

    canvas.clear (canvas.getBounds());
    // With drawsOwnCaption set, drawCaption paints nothing into the owner.
    box.drawsOwnCaption = true;
    {
        juce::Graphics g (canvas);
        box.drawCaption (g);
    }
    EXPECT_FALSE (hasInk (canvas.getBounds()));
}

//==============================================================================
struct VelocityCase { int pressX, dragY, velocity; };

class VelIndDrag : public ::testing::TestWithParam<VelocityCase> {};

TEST_P (VelIndDrag, DragSetsTheEnginesVelocity)
{
    const auto c = GetParam();
    WidgetTest::Engine engine;
    VelIndClass bar (engine.state.get());
    // The bar starts at the engine's key velocity, which the press check below shows is 100.
    bar.setVelocity (engine.state->keyVelocity);
    Mouse mouse (bar);

    mouse.press (c.pressX, 60);
    EXPECT_EQ (bar.velocity, 100);   // a press alone changes nothing
    mouse.drag (c.pressX, c.dragY);

    // A drag that follows a press at x below 40 sets velocity to 127 − y, clamped to 0 to 127. For
    // example, y 64 gives 63, y 27 gives 100 and y −20 clamps to 127.
    EXPECT_EQ (bar.velocity, c.velocity);
    EXPECT_EQ (engine.state->keyVelocity.load(), c.velocity);
}

// Presses at x 40 and 50 are not taken, so a drag to y 0 leaves 100 instead of 127.
INSTANTIATE_TEST_SUITE_P (Positions, VelIndDrag, ::testing::Values (
    VelocityCase { 10, -20, 127 }, VelocityCase { 10, 27, 100 }, VelocityCase { 10, 200, 0 },
    VelocityCase { 10, 64, 63 }, VelocityCase { 39, 0, 127 }, VelocityCase { 40, 0, 100 },
    VelocityCase { 50, 0, 100 }));

TEST (VelIndClass, StartsUnsetAtItsSize)
{
    VelIndClass bar (nullptr);

    // -1 means no velocity is set yet; setVelocity clamps 300 to 127.
    EXPECT_EQ (bar.velocity, -1);
    EXPECT_EQ (bar.getWidth(), 70);
    EXPECT_EQ (bar.getHeight(), 118);
    EXPECT_EQ (bar.baseBounds[0], 20);
    EXPECT_EQ (bar.baseBounds[1], 38);
    EXPECT_EQ (bar.baseBounds[2], 120);
    EXPECT_EQ (bar.baseBounds[3], 70);

    bar.setVelocity (300);
    EXPECT_EQ (bar.velocity, 127);
}

//==============================================================================
struct OctaveCase { float scale; int x; int startNote; };

class OctavePick : public ::testing::TestWithParam<OctaveCase> {};

TEST_P (OctavePick, APressPicksAnOctave)
{
    const auto c = GetParam();
    WidgetTest::Engine engine;
    OctaveKeyClass strip (engine.state.get());
    strip.scale = c.scale;
    strip.setSize ((int) (269 * c.scale), (int) (18 * c.scale));

    Mouse (strip).press (c.x, 5);

    EXPECT_EQ (strip.startNote, c.startNote) << "x " << c.x;
    // The engine's key octave is the start note divided by 12, so 36 gives 3.
    EXPECT_EQ (engine.state->keyOctave.load(), c.startNote / 12);
}

// At scale 1 the pick never goes below note 0 at the left end, and it stays at 72 at both x 260
// and x 269.
INSTANTIATE_TEST_SUITE_P (Positions, OctavePick, ::testing::Values (
    OctaveCase { 1.0f, 0, 0 }, OctaveCase { 1.0f, 30, 0 }, OctaveCase { 1.0f, 50, 0 },
    OctaveCase { 1.0f, 75, 12 }, OctaveCase { 1.0f, 120, 36 }, OctaveCase { 1.0f, 260, 72 },
    OctaveCase { 1.0f, 269, 72 }, OctaveCase { 0.7f, 100, 60 }));

TEST (OctaveKeyClass, PressesOutsideTheStripAreIgnored)
{
    WidgetTest::Engine engine;
    OctaveKeyClass strip (engine.state.get());
    Mouse mouse (strip);

    mouse.press (-1, 5);
    mouse.press (270, 5);
    // Presses at x -1 and 270 change nothing, leaving the default start note 24 and octave 2. A
    // later drag to x 400 stays at 72.
    EXPECT_EQ (strip.startNote, 24);
    EXPECT_EQ (engine.state->keyOctave.load(), 2);

    mouse.press (150, 5);
    EXPECT_EQ (strip.startNote, 48);
    mouse.drag (200, 5);
    EXPECT_EQ (strip.startNote, 72);
    mouse.drag (400, 5);
    EXPECT_EQ (strip.startNote, 72);
    EXPECT_EQ (engine.state->keyOctave.load(), 6);
}

TEST (OctaveKeyClass, DarkensOutsideTheKeyboardsRange)
{
    OctaveKeyClass strip (nullptr);
    EXPECT_TRUE (strip.isOpaque());
    // By default, notes 24 and 89 sit at x 50 and 186, and the strip darkens outside that span.
    EXPECT_EQ (strip.getNoteX (24), 50);
    EXPECT_EQ (strip.getNoteX (89), 186);

    auto lit = strip.createComponentSnapshot (strip.getLocalBounds());
    strip.startNote = 0;
    // Start note 0 with 200 visible keys leaves the whole strip uncovered, which gives the
    // reference snapshot.
    strip.visibleKeys = 200;
    auto bright = strip.createComponentSnapshot (strip.getLocalBounds());

    // Left of x 50 and right of x 186 the strip is darker than the same place uncovered.
    EXPECT_LT (lit.getPixelAt (30, 15).getBrightness(), bright.getPixelAt (30, 15).getBrightness() - 0.1f);
    EXPECT_LT (lit.getPixelAt (200, 15).getBrightness(), bright.getPixelAt (200, 15).getBrightness() - 0.1f);
    EXPECT_NEAR (lit.getPixelAt (120, 15).getBrightness(), bright.getPixelAt (120, 15).getBrightness(), 0.01f);
}
