/*
 * Tests QonsCont, a control drawn as a knob, value box or LED according to its style code. Its
 * edits go to the handler set by setEditHandler, and its popup clicks go to QonsContListener
 * objects. RecordedControl configures a control and records each edit as index, value, final flag
 * and send flag. MenuScript stands in for MenuRunner's menu display with a function that records
 * the items and returns a chosen id. The tests cover defaults and geometry, knob frame mapping,
 * setValue, knob dragging, the value menu, listener order, LED hit zones, the wheel, deletion
 * inside callbacks and drawn pixels.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "controls/QonsCont.h"
#include "model/MenuRunner.h"

using WidgetTest::Mouse;

namespace
{
    struct Edit
    {
        int index, value;
        bool isFinal, sendToSynth;

        // All four fields must match, so the tests also check the final flag and the send flag of
        // each edit.
        bool operator== (const Edit& other) const
        {
            return index == other.index && value == other.value && isFinal == other.isFinal && sendToSynth == other.sendToSynth;
        }
    };

    // Lets gtest print an edit that does not match as {index, value, isFinal, sendToSynth}.
    std::ostream& operator<< (std::ostream& out, const Edit& e)
    {
        return out << "{" << e.index << ", " << e.value << ", " << e.isFinal << ", " << e.sendToSynth << "}";
    }

    /** A control whose edits are recorded instead of reaching a processor. */
    struct RecordedControl
    {
        RecordedControl (int index, int w, int h, int minimum, int maximum, int style, int displayCode)
        {
            // Row 116 puts the control's top at y 100. Mouse coordinates in the tests are local,
            // so the position does not affect them.
            control->configure (index, "Name", 100, 116, w, h, minimum, maximum, style, displayCode);
            // The handler captures this, so a RecordedControl must not be moved or copied while
            // its control lives.
            control->setEditHandler ([this] (int i, int v, bool isFinal, bool send) { edits.push_back ({ i, v, isFinal, send }); });
        }

        /** Shows a value as the owner would after a full refresh. */
        void show (int v)
        {
            // setValue ignores a value equal to the shown one, so the value is unset first to make
            // the new one always apply. The log is then emptied, so a test sees only the edits
            // that follow.
            control->value = -1;
            control->setValue (v, juce::String (v));
            edits.clear();
        }

        // Held by unique_ptr so a callback can delete the control and the test can check it is
        // null.
        std::unique_ptr<QonsCont> control = std::make_unique<QonsCont> (nullptr);
        std::vector<Edit> edits;
    };

    struct RecordingListener final : public QonsContListener
    {
        RecordingListener (std::vector<juce::String>& log, juce::String nameToUse) : calls (log), name (nameToUse) {}

        void qonsContEvent (int code, int index, int section) override
        {
            // Logs "<name> <code> <index> <section>", so one log shows both the listener order and
            // the arguments.
            calls.push_back (name + " " + juce::String (code) + " " + juce::String (index) + " " + juce::String (section));

            if (onEvent)
                onEvent();
        }

        std::vector<juce::String>& calls;

        juce::String name;
        std::function<void()> onEvent;
    };

    struct MenuScript
    {
        explicit MenuScript (int choice)
        {
            // Stands in for showing the menu: it lists the items, runs onShow while the menu
            // counts as open, and returns choice as the menu's result, where 0 means dismissed.
            MenuRunner::setScript ([this, choice] (const juce::PopupMenu& menu)
            {
                items = MenuRunner::listItems (menu);
                if (onShow)
                    onShow();
                return choice;
            });
        }

        // Clears the script so later tests do not see this one's choice.
        ~MenuScript() { MenuRunner::setScript ({}); }

        std::vector<MenuRunner::Item> items;
        std::function<void()> onShow;
    };
}

//==============================================================================
TEST (QonsCont, ConstructionLeavesEveryFieldDefined)
{
    QonsCont control (nullptr);

    EXPECT_EQ (control.value, -1);
    EXPECT_EQ (control.section, -1);
    EXPECT_TRUE (control.liveRepaint);
    EXPECT_FALSE (control.repaintPending);
    EXPECT_FLOAT_EQ (control.scale, 1.0f);
    EXPECT_FALSE (control.fillBackground);
    EXPECT_TRUE (control.name.isEmpty());
    EXPECT_TRUE (control.valueText.isEmpty());
    EXPECT_FALSE (control.knobStrip.isValid());
    EXPECT_EQ (control.knobFrame, 0);
}

TEST (QonsCont, ConfigurePlacesTheControlSixteenAboveItsRow)
{
    QonsCont control (nullptr);
    control.configure (13, "Glide Mode", 536, 133, 98, 32, 0, 3, 0, 11);

    // Row 133 places the control's top at 117, sixteen above; the bounds also hold as floats in
    // designBounds.
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (536, 117, 98, 32));
    EXPECT_EQ (control.designBounds, juce::Rectangle<float> (536.0f, 117.0f, 98.0f, 32.0f));
    EXPECT_EQ (control.value, 0);
    EXPECT_EQ (control.controlIndex, 13);
    EXPECT_TRUE (control.boxImage.isValid());
    EXPECT_TRUE (control.arrowImage.isValid());
    EXPECT_TRUE (control.frameImage.isValid());
    EXPECT_FALSE (control.knobStrip.isValid());
}

TEST (QonsCont, TheLongConfigureKeepsTheExtraWidth)
{
    QonsCont control (nullptr);
    // The extra trailing argument is stored as extraWidth and does not change the bounds' width.
    control.configure (96, "Clock Divide", 665, 132, 110, 32, 0, 12, 0, 92, 100);

    EXPECT_EQ (control.extraWidth, 100);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (665, 116, 110, 32));
}

//==============================================================================
struct KnobFrameCase { int minimum, maximum, value, frame; };

// Knob frames run from 0 to 54 and are rounded to the nearest. For range 0 to 5, value 1 gives 54
// / 5 = 10.8, so frame 11, and value 4 gives 43.2, so frame 43. For range 0 to 127, value 63 gives
// 26.8, so frame 27.
class QonsContKnobFrame : public ::testing::TestWithParam<KnobFrameCase> {};

TEST_P (QonsContKnobFrame, ShowsTheFrameOfItsValue)
{
    const auto c = GetParam();
    RecordedControl knob (0, 65, 64, c.minimum, c.maximum, QonsCont::knobStyle, 222);
    knob.show (c.value);

    EXPECT_EQ (knob.control->knobFrame, c.frame) << c.minimum << ".." << c.maximum << " at " << c.value;
}

INSTANTIATE_TEST_SUITE_P (Ranges, QonsContKnobFrame, ::testing::Values (
    KnobFrameCase { 0, 127, 0, 0 }, KnobFrameCase { 0, 127, 63, 27 }, KnobFrameCase { 0, 127, 126, 54 },
    KnobFrameCase { 0, 127, 127, 54 }, KnobFrameCase { 0, 5, 0, 0 }, KnobFrameCase { 0, 5, 1, 11 },
    KnobFrameCase { 0, 5, 2, 22 }, KnobFrameCase { 0, 5, 3, 33 }, KnobFrameCase { 0, 5, 4, 43 },
    KnobFrameCase { 0, 5, 5, 54 }, KnobFrameCase { 30, 250, 30, 0 }, KnobFrameCase { 30, 250, 250, 54 },
    KnobFrameCase { 0, 254, 127, 27 }));

TEST (QonsCont, KnobFrameStaysInsideTheStripWhateverTheValue)
{
    for (int v : { -1000, -1, 0, 200, 5000 })
    {
        // Values outside the range are clamped to frames 0 to 54 rather than leaving the strip.
        const auto frame = QonsCont::computeKnobFrame (v, 0, 127);
        EXPECT_GE (frame, 0);
        EXPECT_LE (frame, 54);
    }

    EXPECT_EQ (QonsCont::computeKnobFrame (5000, 0, 127), 54);
    // When minimum equals maximum the frame is 0 instead of a division by zero.
    EXPECT_EQ (QonsCont::computeKnobFrame (7, 7, 7), 0);   // an empty range divides by nothing
}

//==============================================================================
TEST (QonsCont, SetValueIgnoresTheShownValueUntilTheOwnerUnsetsIt)
{
    RecordedControl box (13, 98, 32, 0, 3, QonsCont::valueBoxStyle, 11);

    // configure already left the value at 0, so this equal value is ignored and the text stays
    // empty.
    box.control->setValue (0, "OFF");
    EXPECT_TRUE (box.control->valueText.isEmpty());

    box.control->value = -1;
    box.control->setValue (0, "OFF");
    EXPECT_EQ (box.control->valueText, "OFF");

    // Same value again, so the new text is ignored even though it differs.
    box.control->setValue (0, "other");
    EXPECT_EQ (box.control->valueText, "OFF");
}

TEST (QonsCont, SetValueClampsButKeepsTheGivenText)
{
    RecordedControl knob (3, 65, 64, 0, 127, QonsCont::knobStyle, 222);

    // The value is clamped to 127 and the knob frame follows the clamped value, but the text is
    // kept as given.
    knob.control->setValue (200, "200");
    EXPECT_EQ (knob.control->value, 127);
    EXPECT_EQ (knob.control->valueText, "200");
    EXPECT_EQ (knob.control->knobFrame, 54);

    knob.control->setValue (-5, "low");
    EXPECT_EQ (knob.control->value, 0);
}

TEST (QonsCont, WithoutLiveRepaintAValueOnlyMarksTheControl)
{
    RecordedControl knob (3, 65, 64, 0, 127, QonsCont::knobStyle, 222);
    knob.control->liveRepaint = false;

    // With liveRepaint off, setValue sets repaintPending instead of repainting. The text is still
    // updated.
    knob.control->setValue (10, "10");
    EXPECT_TRUE (knob.control->repaintPending);
    EXPECT_EQ (knob.control->valueText, "10");
}

//==============================================================================
TEST (QonsCont, KnobDragOnASmallRangeNeedsFifteenPixelsPerStep)
{
    RecordedControl knob (14, 65, 64, 0, 5, QonsCont::knobStyle, 222);
    knob.show (2);
    Mouse mouse (*knob.control);

    // On range 0 to 5 a step needs 15 pixels, so a drag of 14 to the right sends nothing and a
    // drag of 15 sends value 3. Drag edits are not final and are sent to the synth.
    mouse.press (30, 30);
    mouse.drag (44, 30);
    EXPECT_TRUE (knob.edits.empty());

    mouse.drag (45, 30);
    ASSERT_EQ (knob.edits.size(), 1u);
    EXPECT_EQ (knob.edits[0], (Edit { 14, 3, false, true }));

    // Truncation toward zero: 14 pixels to the left is still no step.
    knob.edits.clear();
    // Measured from the press at 30, x 16 is 14 to the left and gives no step, while x 15 gives
    // one step down from 2 to 1.
    mouse.drag (16, 30);
    EXPECT_TRUE (knob.edits.empty());
    mouse.drag (15, 30);
    ASSERT_EQ (knob.edits.size(), 1u);
    EXPECT_EQ (knob.edits[0].value, 1);
}

TEST (QonsCont, KnobDragRightAndUpBothRaise)
{
    RecordedControl knob (3, 65, 64, 0, 127, QonsCont::knobStyle, 222);
    knob.show (50);
    Mouse mouse (*knob.control);

    mouse.press (30, 30);
    // On 0 to 127 each pixel is one step, and right and up both count: +10 +10 from 50 gives 70.
    mouse.drag (40, 20);
    ASSERT_EQ (knob.edits.size(), 1u);
    EXPECT_EQ (knob.edits[0], (Edit { 3, 70, false, true }));

    knob.edits.clear();
    // The recorder never shows its edits, so the control still shows 50. An edit equal to the
    // shown value is not sent.
    mouse.drag (40, 40);   // right 10, down 10: back at the start value, which is shown
    EXPECT_TRUE (knob.edits.empty());
}

TEST (QonsCont, KnobDragIgnoresTheScale)
{
    RecordedControl knob (3, 65, 64, 0, 127, QonsCont::knobStyle, 222);
    knob.control->scale = 1.5f;
    knob.show (50);
    Mouse mouse (*knob.control);

    mouse.press (30, 30);
    // At scale 1.5 one pixel is still one step: 50 becomes 51.
    mouse.drag (31, 30);
    ASSERT_EQ (knob.edits.size(), 1u);
    EXPECT_EQ (knob.edits[0].value, 51);
}

TEST (QonsCont, KnobDragBeyondTheRangeHandsOverTheLimitUntilItIsShown)
{
    RecordedControl knob (3, 65, 64, 0, 127, QonsCont::knobStyle, 222);
    knob.show (120);
    Mouse mouse (*knob.control);

    mouse.press (30, 30);
    // Right 50 from 120 gives 170, clamped to 127. Right 60 clamps to 127 again, and since 120 is
    // still shown it is sent a second time.
    mouse.drag (80, 30);
    mouse.drag (90, 30);
    ASSERT_EQ (knob.edits.size(), 2u);   // the value only changes when it comes back
    EXPECT_EQ (knob.edits[0].value, 127);
    EXPECT_EQ (knob.edits[1].value, 127);

    knob.control->setValue (127, "127");
    knob.edits.clear();
    // Once 127 is shown, a clamped 127 equals the shown value and is not sent.
    mouse.drag (100, 10);
    EXPECT_TRUE (knob.edits.empty());

    // Left 230 and down 270 give 120 - 500, clamped to 0, which differs from 127 and is sent.
    mouse.drag (-200, 300);
    ASSERT_EQ (knob.edits.size(), 1u);
    EXPECT_EQ (knob.edits[0].value, 0);
}

TEST (QonsCont, DragEndsWithTheReleaseAndNeedsAKnob)
{
    RecordedControl knob (3, 65, 64, 0, 127, QonsCont::knobStyle, 222);
    knob.show (50);
    Mouse mouse (*knob.control);

    mouse.press (30, 30);
    mouse.release (30, 30);
    // After the release the drag has ended, so moving further changes nothing.
    mouse.drag (60, 30);
    EXPECT_TRUE (knob.edits.empty());

    RecordedControl box (13, 98, 32, 0, 3, QonsCont::valueBoxStyle, 11);
    Mouse boxMouse (*box.control);
    boxMouse.press (10, 25);
    // A value box does not change with dragging.
    boxMouse.drag (90, 0);
    EXPECT_TRUE (box.edits.empty());
}

//==============================================================================
TEST (QonsCont, ValueMenuListsNamedValuesAndSendsTheChoiceAsFinal)
{
    RecordedControl box (94, 95, 32, 0, 2, QonsCont::valueBoxStyle, 113);
    box.show (0);
    MenuScript script (2);
    Mouse mouse (*box.control);

    // The menu opens only when both the press and the release land in the top field of the box.
    mouse.press (20, 5);
    mouse.release (20, 6);

    ASSERT_EQ (MenuRunner::getShowCount(), 1);
    ASSERT_EQ (script.items.size(), 2u);
    EXPECT_EQ (script.items[0].itemId, 1);
    EXPECT_EQ (script.items[0].text, "NORMAL");
    EXPECT_EQ (script.items[1].itemId, 2);
    EXPECT_EQ (script.items[1].text, "TOGGLE");
    for (auto& item : script.items)
    {
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
    }

    ASSERT_EQ (box.edits.size(), 1u);
    // The chosen item id 2 arrives as value 1, so item ids are the value plus one. A menu choice
    // is final and is sent to the synth.
    EXPECT_EQ (box.edits[0], (Edit { 94, 1, true, true }));
    EXPECT_FALSE (box.control->menuArmed);
}

TEST (QonsCont, ValueMenuOfTheGlideModeHasFourItems)
{
    RecordedControl box (13, 98, 32, 0, 3, QonsCont::valueBoxStyle, 11);
    MenuScript script (0);
    Mouse mouse (*box.control);

    mouse.press (20, 5);
    mouse.release (20, 5);

    EXPECT_EQ (script.items.size(), 4u);
    // Choice 0 means the menu was dismissed, so nothing is sent.
    EXPECT_TRUE (box.edits.empty());   // dismissed
}

TEST (QonsCont, ValueMenuChoiceBelowTheMinimumIsClamped)
{
    // The menu lists values from 0 whatever the minimum; the edit stays in range.
    RecordedControl box (13, 98, 32, 2, 3, QonsCont::valueBoxStyle, 11);
    box.show (3);
    MenuScript script (1);
    Mouse mouse (*box.control);

    mouse.press (20, 5);
    mouse.release (20, 5);

    EXPECT_EQ (script.items.size(), 4u);
    ASSERT_EQ (box.edits.size(), 1u);
    // Choice 1 stands for value 0, which lies below the minimum 2, so the edit carries 2.
    EXPECT_EQ (box.edits[0], (Edit { 13, 2, true, true }));
}

TEST (QonsCont, ValueMenuOpensOnlyForPressAndReleaseOnTheTopOfTheBox)
{
    RecordedControl box (13, 98, 32, 0, 3, QonsCont::valueBoxStyle, 11);
    MenuScript script (1);
    Mouse mouse (*box.control);

    mouse.press (20, 5);
    mouse.release (20, 18);     // released below the field
    mouse.press (20, 18);       // pressed below it
    mouse.release (20, 5);
    // Both presses end outside the field, so no menu opens.
    EXPECT_EQ (MenuRunner::getShowCount(), 0);

    box.control->scale = 1.5f;
    // The field's height grows with scale, so y 26 at scale 1.5 falls in the field, while y 18 at
    // scale 1 does not.
    mouse.press (20, 26);
    mouse.release (20, 26);
    EXPECT_EQ (MenuRunner::getShowCount(), 1);
}

TEST (QonsCont, AControlDeletedWhileItsMenuIsOpenIsNotTouched)
{
    RecordedControl box (13, 98, 32, 0, 3, QonsCont::valueBoxStyle, 11);
    MenuScript script (2);
    // Deleting the control while the menu is open must stop it from sending the chosen edit.
    script.onShow = [&box] { box.control.reset(); };

    auto* control = box.control.get();
    Mouse mouse (*control);
    mouse.press (20, 5);
    mouse.release (20, 5);

    EXPECT_EQ (box.control, nullptr);
    EXPECT_TRUE (box.edits.empty());
}

//==============================================================================
TEST (QonsCont, PopupClickReportsToListenersLastAddedFirstAndOpensNoMenu)
{
    RecordedControl box (44, 115, 32, 0, 46, QonsCont::valueBoxStyle, 40);
    box.control->section = 5;
    std::vector<juce::String> log;
    RecordingListener first (log, "L1"), second (log, "L2");
    box.control->addListener (&first);
    box.control->addListener (&second);
    // first is already a listener, so adding it again changes nothing.
    box.control->addListener (&first);
    MenuScript script (1);
    Mouse mouse (*box.control);

    mouse.press (20, 5, WidgetTest::rightButton);
    mouse.release (20, 5, WidgetTest::rightButton);

    // A right click reports code 100 with the control index 44 and section 5, last-added listener
    // first. It opens no menu and sends no edit.
    EXPECT_EQ (log, (std::vector<juce::String> { "L2 100 44 5", "L1 100 44 5" }));
    EXPECT_EQ (MenuRunner::getShowCount(), 0);
    EXPECT_TRUE (box.edits.empty());
}

TEST (QonsCont, CtrlClickIsAPopupClickAndAControlWithoutSectionSendsMinusOne)
{
    RecordedControl knob (101, 110, 32, 0, 46, QonsCont::knobStyle, 40);
    std::vector<juce::String> log;
    RecordingListener listener (log, "L");
    knob.control->addListener (&listener);
    Mouse mouse (*knob.control);

    mouse.press (20, 20, WidgetTest::ctrlClick);
    // The ctrl-click notifies on the press and starts no drag, so the following drag sends no
    // edit.
    mouse.drag (80, 20, WidgetTest::ctrlClick);

    // A control whose section was never set reports -1.
    EXPECT_EQ (log, (std::vector<juce::String> { "L 100 101 -1" }));
    EXPECT_FALSE (knob.control->dragging);
    EXPECT_TRUE (knob.edits.empty());
}

TEST (QonsCont, AListenerMayDeleteTheControl)
{
    RecordedControl knob (20, 65, 64, 0, 164, QonsCont::knobStyle, 222);
    std::vector<juce::String> log;
    RecordingListener first (log, "L1"), second (log, "L2");
    second.onEvent = [&knob] { knob.control.reset(); };
    knob.control->addListener (&first);
    knob.control->addListener (&second);

    Mouse mouse (*knob.control);
    mouse.press (20, 20, WidgetTest::rightButton);

    EXPECT_EQ (knob.control, nullptr);
    // second, added last, is told first. Deleting the control there keeps first from being called.
    EXPECT_EQ (log, (std::vector<juce::String> { "L2 100 20 -1" }));
}

//==============================================================================
struct LedZoneCase { int style, width; float scale; int x; bool toggles; };

class QonsContLedZone : public ::testing::TestWithParam<LedZoneCase> {};

TEST_P (QonsContLedZone, TogglesOnlyOnTheLed)
{
    const auto c = GetParam();
    RecordedControl led (12, c.width, 20, 0, 1, c.style, 333);
    led.control->scale = c.scale;
    led.show (0);

    // A press inside the LED zone toggles the value from 0 to 1 as an edit that is not final.
    Mouse (*led.control).press (c.x, 5);

    if (c.toggles)
    {
        ASSERT_EQ (led.edits.size(), 1u) << "x " << c.x;
        EXPECT_EQ (led.edits[0], (Edit { 12, 1, false, true }));
    }
    else
    {
        EXPECT_TRUE (led.edits.empty()) << "x " << c.x;
    }
}

// Style 1 toggles from its left edge up to x 24 at scale 1 and up to x 49 at scale 2. Style 101
// toggles in a band, x 23 to 41 at scale 1 and x 34 to 62 at scale 1.5.
INSTANTIATE_TEST_SUITE_P (Zones, QonsContLedZone, ::testing::Values (
    LedZoneCase { 1, 105, 1.0f, 0, true }, LedZoneCase { 1, 105, 1.0f, 24, true },
    LedZoneCase { 1, 105, 1.0f, 25, false }, LedZoneCase { 1, 105, 2.0f, 49, true },
    LedZoneCase { 1, 105, 2.0f, 50, false },
    LedZoneCase { 101, 65, 1.0f, 22, false }, LedZoneCase { 101, 65, 1.0f, 23, true },
    LedZoneCase { 101, 65, 1.0f, 41, true }, LedZoneCase { 101, 65, 1.0f, 42, false },
    LedZoneCase { 101, 65, 1.5f, 33, false }, LedZoneCase { 101, 65, 1.5f, 34, true },
    LedZoneCase { 101, 65, 1.5f, 62, true }, LedZoneCase { 101, 65, 1.5f, 63, false }));

TEST (QonsCont, ToggleTurnsOneOffAndAnUnsetValueOff)
{
    RecordedControl led (12, 105, 20, 0, 1, QonsCont::ledStyle, 333);
    led.show (1);
    // Toggling 1 gives 0.
    Mouse (*led.control).press (5, 5);
    ASSERT_EQ (led.edits.size(), 1u);
    EXPECT_EQ (led.edits[0].value, 0);

    led.edits.clear();
    // An unset value of -1 also toggles to 0.
    led.control->value = -1;
    Mouse (*led.control).press (5, 5);
    ASSERT_EQ (led.edits.size(), 1u);
    EXPECT_EQ (led.edits[0].value, 0);
}

//==============================================================================
TEST (QonsCont, WheelStepsOncePerEventOnEveryStyle)
{
    RecordedControl led (12, 105, 20, 0, 1, QonsCont::ledStyle, 333);
    led.show (1);
    Mouse mouse (*led.control);

    // Any vertical wheel event is one step in its direction, whatever its size. Up from 1 is
    // clamped to the maximum 1, equals the shown value, and is not sent.
    mouse.wheel (0.5f);
    EXPECT_TRUE (led.edits.empty());

    // -3.0 moves one step down, from 1 to 0, not three.
    mouse.wheel (-3.0f);
    ASSERT_EQ (led.edits.size(), 1u);
    EXPECT_EQ (led.edits[0], (Edit { 12, 0, false, true }));

    RecordedControl box (13, 98, 32, 0, 3, QonsCont::valueBoxStyle, 11);
    box.show (1);
    Mouse boxMouse (*box.control);
    // A tiny upward delta still steps from 1 to 2. The horizontal-only event sends nothing, so
    // only one edit is logged.
    boxMouse.wheel (0.01f);
    boxMouse.wheel (0.0f, 1.0f);   // horizontal only
    ASSERT_EQ (box.edits.size(), 1u);
    EXPECT_EQ (box.edits[0].value, 2);
}

TEST (QonsCont, AControlThatWasNeverConfiguredSendsNothing)
{
    QonsCont control (nullptr);
    int calls = 0;
    control.setEditHandler ([&calls] (int, int, bool, bool) { ++calls; });
    Mouse mouse (control);

    mouse.wheel (1.0f);
    mouse.press (1, 1);
    mouse.drag (40, 1);
    mouse.release (1, 1);
    control.setValue (5, "5");

    // Without configure, none of the wheel, mouse or setValue inputs reach the edit handler.
    EXPECT_EQ (calls, 0);
    EXPECT_EQ (control.value, 0);
}

//==============================================================================
namespace
{
    juce::Image render (QonsCont& control)
    {
        // A snapshot at scale 1 that includes child components, so tests can read drawn pixels.
        return control.createComponentSnapshot (control.getLocalBounds(), true, 1.0f);
    }

    // Counts as lit red when red is above 180 and exceeds green by more than 40.
    bool isRedLed (juce::Colour c)      { return c.getRed() > 180 && c.getRed() - c.getGreen() > 40; }
}

TEST (QonsCont, CentredLedSitsInTheMiddleAndLightsWhenOn)
{
    RecordedControl led (24, 65, 45, 0, 1, QonsCont::centredLedStyle, 333);
    led.show (1);
    const auto on = render (*led.control);

    // LED picture at x (65 - 37) / 2 = 14, its lens centred at x 32.5.
    EXPECT_TRUE (isRedLed (on.getPixelAt (32, 9)));
    // x 5 lies left of the LED picture, which starts at 14.
    EXPECT_FALSE (isRedLed (on.getPixelAt (5, 9)));

    led.show (0);
    EXPECT_FALSE (isRedLed (render (*led.control).getPixelAt (32, 9)));

    // A value other than 0 and 1 draws no LED.
    led.control->maximum = 5;
    led.show (3);
    // With maximum 5, the value 3 is neither off nor on, so the lens pixel stays fully
    // transparent.
    EXPECT_EQ (render (*led.control).getPixelAt (32, 9).getAlpha(), 0);
}

TEST (QonsCont, KnobShowsTheFrameOfItsValueLeftOfCentre)
{
    RecordedControl knob (3, 65, 64, 0, 127, QonsCont::knobStyle, 222);
    // An empty name keeps label text out of the probed pixels.
    knob.control->name = {};

    knob.show (0);
    const auto low = render (*knob.control);
    knob.show (127);
    const auto high = render (*knob.control);

    // The value arc's upper end lights the lower right only at the top of the range.
    const auto probe = juce::Point<int> (17 + 25, 31);
    // The probe must be brighter by more than 0.2 at value 127 than at value 0.
    EXPECT_GT (high.getPixelAt (probe.x, probe.y).getBrightness(), low.getPixelAt (probe.x, probe.y).getBrightness() + 0.2f);
}

TEST (QonsCont, ValueBoxDrawsItsArrowAtTheRightEnd)
{
    RecordedControl box (13, 98, 32, 0, 3, QonsCont::valueBoxStyle, 11);
    box.control->name = {};
    const auto image = render (*box.control);

    // The amber arrow sits in the last 14 pixels.
    const auto arrow = image.getPixelAt (98 - 7, 8);
    EXPECT_GT (arrow.getRed(), 200);
    EXPECT_GT (arrow.getGreen(), 100);
    EXPECT_LT (arrow.getBlue(), 80);
}
