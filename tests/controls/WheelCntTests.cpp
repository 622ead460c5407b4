/*
 * Drives a WheelCnt with synthesised mouse presses, drags, releases and wheel steps, then checks
 * its value, its frame, the host-parameter changes queued in the engine state and the MIDI bytes
 * the fake driver records. Each test builds a Wheel fixture that owns the engine, the control and
 * a Mouse aimed at it. The pitch variant sends pitch bend with the value as high byte, queues
 * value * 128 and springs back to 64 on release. The modulation variant sends controller 1 and
 * keeps its value.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "controls/WheelCnt.h"

using WidgetTest::Mouse;

namespace
{
    using Bytes = std::vector<std::vector<juce::uint8>>;

    // Members are built in declaration order. The engine must come before the wheel, whose
    // constructor reads engine.state, and the wheel must come before the mouse that keeps a
    // reference to it.
    struct Wheel
    {
        Wheel (int initialValue, bool pitch)
            : wheel (engine.state.get(), initialValue, pitch)
        {
            wheel.setSize (31, 112);
            // Drains the queue so that takeChanges later reports only what the test itself caused.
            engine.state->paramChangeList.takeAll();
        }

        /** The queued host-parameter changes as (index, value) pairs, emptied. */
        std::vector<std::pair<int, int>> takeChanges()
        {
            std::vector<std::pair<int, int>> changes;
            for (auto word : engine.state->paramChangeList.takeAll())
                changes.emplace_back (ParamChangeWord::getIndex (word), ParamChangeWord::getValue (word));
            return changes;
        }

        WidgetTest::Engine engine;
        WheelCnt wheel;
        Mouse mouse { wheel };
    };

    using Changes = std::vector<std::pair<int, int>>;
}

// The frame is value * 34 / 127 truncated, so 64 gives 17. An initial 500 is clamped to 127, which
// gives frame 34.
TEST (WheelCnt, StartsAtItsValueWithoutSending)
{
    Wheel pitch (64, true), mod (0, false), high (500, false);

    EXPECT_FLOAT_EQ (pitch.wheel.value, 64.0f);
    EXPECT_EQ (pitch.wheel.frame, 17);
    EXPECT_EQ (mod.wheel.frame, 0);
    EXPECT_FLOAT_EQ (high.wheel.value, 127.0f);
    EXPECT_EQ (high.wheel.frame, 34);
    EXPECT_TRUE (pitch.engine.sent().empty());
    EXPECT_EQ (pitch.wheel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (WheelCnt, PitchWheelDragStopsAtTheTopAndSpringsBackOnRelease)
{
    Wheel w (64, true);

    // Each pixel of upward movement adds one: moving from y 60 to 59 gives 65, queued as 65 * 128
    // = 8320.
    w.mouse.press (15, 60);
    w.mouse.drag (15, 59);
    EXPECT_FLOAT_EQ (w.wheel.value, 65.0f);
    EXPECT_EQ (w.takeChanges(), (Changes { { 441, 65 * 128 } }));
    EXPECT_EQ (w.engine.sent(), (Bytes { { 0xe0, 0x00, 65 } }));

    w.engine.driver->clearSent();
    // y -40 is 100 pixels above the press, so the value would reach 164 and stops at 127. The
    // further drag to -41 changes nothing and queues nothing, hence the single change.
    w.mouse.drag (15, -40);
    w.mouse.drag (15, -41);
    EXPECT_FLOAT_EQ (w.wheel.value, 127.0f);
    EXPECT_EQ (w.wheel.frame, 34);
    EXPECT_EQ (w.takeChanges(), (Changes { { 441, 16256 } }));
    EXPECT_EQ (w.engine.sent(), (Bytes { { 0xe0, 0x00, 127 } }));

    w.engine.driver->clearSent();
    w.mouse.release (15, -41);
    EXPECT_FLOAT_EQ (w.wheel.value, 64.0f);
    EXPECT_EQ (w.wheel.frame, 17);
    EXPECT_EQ (w.takeChanges(), (Changes { { 441, 8192 } }));
    EXPECT_EQ (w.engine.sent(), (Bytes { { 0xe0, 0x00, 64 } }));
}

TEST (WheelCnt, PitchWheelReleasedAtTheCentreSendsNothing)
{
    Wheel w (64, true);

    w.mouse.press (15, 60);
    w.mouse.release (15, 60);
    EXPECT_TRUE (w.takeChanges().empty());
    EXPECT_TRUE (w.engine.sent().empty());
}

TEST (WheelCnt, ModulationWheelSendsControllerOneAndStays)
{
    Wheel w (0, false);

    w.mouse.press (15, 100);
    w.mouse.drag (15, 90);
    w.mouse.release (15, 90);

    EXPECT_FLOAT_EQ (w.wheel.value, 10.0f);
    EXPECT_EQ (w.takeChanges(), (Changes { { 186, 10 } }));
    EXPECT_EQ (w.engine.sent(), (Bytes { { 0xb0, 1, 10 } }));
}

TEST (WheelCnt, ModulationWheelSendsNothingBeyondItsLimits)
{
    Wheel w (126, false);

    w.mouse.press (15, 100);
    w.mouse.drag (15, 50);
    w.mouse.drag (15, 40);
    EXPECT_EQ (w.takeChanges(), (Changes { { 186, 127 } }));

    // At the maximum, an upward wheel step leaves the value unchanged and so queues nothing.
    w.mouse.wheel (1.0f);
    EXPECT_TRUE (w.takeChanges().empty());

    // Down to 0, then a press without movement.
    w.mouse.drag (15, 300);
    w.mouse.release (15, 300);
    w.takeChanges();
    w.engine.driver->clearSent();
    w.mouse.press (15, 20);
    w.mouse.drag (15, 20);
    w.mouse.release (15, 20);
    EXPECT_TRUE (w.takeChanges().empty());
    EXPECT_TRUE (w.engine.sent().empty());
}

TEST (WheelCnt, MouseWheelStepsAndThePitchWheelDoesNotSpringBack)
{
    Wheel w (64, true);

    // Each step moves the value by one in the sign of deltaY, whatever its size, giving 65, 66 and
    // then 65. A step with only deltaX is ignored, and nothing springs back.
    w.mouse.wheel (0.3f);
    w.mouse.wheel (0.3f);
    w.mouse.wheel (-0.1f);
    w.mouse.wheel (0.0f, 1.0f);

    EXPECT_FLOAT_EQ (w.wheel.value, 65.0f);
    EXPECT_EQ (w.takeChanges(), (Changes { { 441, 65 * 128 }, { 441, 66 * 128 }, { 441, 65 * 128 } }));
}

TEST (WheelCnt, SendsOnTheEnginesChannel)
{
    Wheel w (0, false);
    // Channel 5 yields status 0xb4, so the low nibble carries the channel minus one.
    w.engine.state->setMidiChannel (5);

    w.wheel.setValue (3, true);
    EXPECT_EQ (w.engine.sent(), (Bytes { { 0xb4, 1, 3 } }));
}

TEST (WheelCnt, OwnerCanMoveTheWheelWithoutSending)
{
    Wheel w (0, false);

    // 90 * 34 / 127 = 24.09, which truncates to frame 24.
    w.wheel.setValue (90, false);
    EXPECT_FLOAT_EQ (w.wheel.value, 90.0f);
    EXPECT_EQ (w.wheel.frame, 90 * 34 / 127);
    EXPECT_TRUE (w.takeChanges().empty());
    EXPECT_TRUE (w.engine.sent().empty());
}

TEST (WheelCnt, IsDrawnAtItsScaledSize)
{
    Wheel w (64, true);
    // 31 * 1.5 = 46.5 truncates to 46, and 112 * 1.5 = 168: the extent the pixel checks below
    // probe.
    w.wheel.scale = 1.5f;
    w.wheel.setSize (60, 200);

    const auto snapshot = w.wheel.createComponentSnapshot (w.wheel.getLocalBounds());

    // 46 x 168 pixels of wheel; the rest of the component stays empty.
    EXPECT_GT (snapshot.getPixelAt (45, 167).getAlpha(), 200);
    EXPECT_EQ (snapshot.getPixelAt (47, 100).getAlpha(), 0);
    EXPECT_EQ (snapshot.getPixelAt (20, 169).getAlpha(), 0);
}
