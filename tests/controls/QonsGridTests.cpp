/*
 * Drives QonsGrid, the program list, through its public fields and simulated mouse input over a
 * real engine's banks. Most tests build the Grid fixture and then press, drag or wheel with
 * WidgetTest::Mouse. They check the selection, the scroll position, the event codes and the change
 * messages counted by WidgetTest::ChangeCounter, whose deliver() returns a running total for the
 * whole test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "WidgetTestSupport.h"
#include "controls/QonsGrid.h"

using WidgetTest::Mouse;

namespace
{
    /** A list configured as both of its owners do, over a real engine's banks. */
    struct Grid
    {
        // Column edges fall at x 50, 190 and 290. A height of 600 pixels with 26-pixel rows shows
        // 23 whole rows, and fillList (0, 0) lists the 128 slots of bank 0.
        explicit Grid (int height = 600)
        {
            grid.setColumnWidths ({ 50, 140, 100, 0 });
            grid.hitColumnCount = 2;
            grid.rowHeight = 26;
            grid.fontHeight = 15;
            grid.scrollBarWidth = 32;
            grid.setSize (400, height);
            grid.fillList (0, 0);
        }

        /** Every slot of the three banks to category 0. */
        void clearCategories()
        {
            // Clears all 3 × 128 slots so that a category fill sees only the slots a test sets
            // afterwards.
            for (int bank = 0; bank < 3; ++bank)
                for (int program = 0; program < 128; ++program)
                    setCategory (bank, program, 0);
        }

        void setCategory (int bank, int program, int category)
        {
            const juce::ScopedLock lock (engine.state->getBankLock());
            engine.state->getBank (bank)->setProgramCategory (program, category);
        }

        // Members are built in declaration order, so the engine exists before the grid takes its
        // state, and the counter and mouse attach to a grid that is already built.
        WidgetTest::Engine engine;
        QonsGrid grid { engine.state.get() };
        WidgetTest::ChangeCounter changes { grid };
        Mouse mouse { grid };
    };
}

TEST (QonsGrid, ConstructionLeavesADefinedEmptyList)
{
    QonsGrid grid (nullptr);

    EXPECT_EQ (grid.rowCount, 0);
    EXPECT_EQ (grid.selectedRow, -1);
    EXPECT_EQ (grid.scrollBarWidth, 18);
    EXPECT_EQ (grid.thumbHeight, 31);
    EXPECT_GT (grid.rowHeight, 0);
    EXPECT_TRUE (grid.backgroundImage.isValid());
    EXPECT_TRUE (grid.thumbImage.isValid());

    // Painting, clicking and scrolling an unconfigured list are harmless.
    grid.rowHeight = 0;
    grid.setSize (100, 100);
    WidgetTest::saveSnapshot (grid, "grid_unconfigured");
    Mouse mouse (grid);
    mouse.press (10, 10);
    mouse.wheel (-1.0f);
    EXPECT_EQ (grid.selectedRow, -1);
}

TEST (QonsGrid, SlotLabels)
{
    Grid g;
    // Mode 0 lists the bank given as its argument, here bank 1, so labels read B: plus a 1-based
    // three-digit slot; slot 9 gives B:010, while slots 500 and -1 give A:001.
    g.grid.fillList (0, 1);

    EXPECT_EQ (g.grid.slotLabel (0), "B:001");
    EXPECT_EQ (g.grid.slotLabel (9), "B:010");
    EXPECT_EQ (g.grid.slotLabel (98), "B:099");
    EXPECT_EQ (g.grid.slotLabel (99), "B:100");
    EXPECT_EQ (g.grid.slotLabel (127), "B:128");
    EXPECT_EQ (g.grid.slotLabel (500), "A:001");
    EXPECT_EQ (g.grid.slotLabel (-1), "A:001");
}

TEST (QonsGrid, FillingByCategoryGoesBankByBankAndSlotBySlot)
{
    Grid g;
    g.clearCategories();
    g.setCategory (2, 5, 7);
    g.setCategory (0, 100, 7);
    g.setCategory (1, 0, 7);

    // Mode 1 gathers the slots of category 7 in bank order, although they were set in the order
    // bank 2, 0, 1.
    g.grid.fillList (1, 7);

    ASSERT_EQ (g.grid.rowCount, 3);
    EXPECT_EQ (g.grid.rowBanks, (juce::Array<int> { 0, 1, 2 }));
    EXPECT_EQ (g.grid.rowPrograms, (juce::Array<int> { 100, 0, 5 }));
    EXPECT_EQ (g.grid.listMode, 1);
    EXPECT_EQ (g.grid.listArg, 7);

    g.grid.fillList (5, 0);
    EXPECT_EQ (g.grid.rowCount, 0);
}

TEST (QonsGrid, AClickSelectsTheRowAndReports91)
{
    Grid g;
    g.grid.fillList (0, 2);

    // x 120 lies in the second column and y 83 = 26 × 3 + 5 lies in row 3. In mode 0 the row is
    // the program and the bank is the fill argument 2.
    g.mouse.press (120, 26 * 3 + 5);

    EXPECT_EQ (g.grid.selectedRow, 3);
    EXPECT_EQ (g.grid.selectedProgram, 3);
    EXPECT_EQ (g.grid.selectedBank, 2);
    EXPECT_EQ (g.grid.eventCode, 91);
    EXPECT_TRUE (g.grid.rowHit);
    EXPECT_EQ (g.changes.deliver(), 1);
}

TEST (QonsGrid, AClickBelowTheLastRowSelectsTheLastRow)
{
    Grid g;
    g.clearCategories();
    g.setCategory (0, 10, 3);
    g.setCategory (0, 20, 3);
    g.grid.fillList (1, 3);

    g.mouse.press (100, 500);

    EXPECT_EQ (g.grid.selectedRow, 1);
    EXPECT_EQ (g.grid.selectedProgram, 20);
}

struct PopupCase { int x; int code; };

class QonsGridPopup : public ::testing::TestWithParam<PopupCase> {};

TEST_P (QonsGridPopup, APopupClickSelectsAndReportsItsColumn)
{
    const auto c = GetParam();
    Grid g;

    g.mouse.press (c.x, 30, WidgetTest::rightButton);

    EXPECT_EQ (g.grid.selectedRow, 1);
    EXPECT_EQ (g.grid.selectedProgram, 1);
    EXPECT_EQ (g.grid.eventCode, c.code) << "x " << c.x;
    EXPECT_EQ (g.changes.deliver(), 1);   // 91 and the popup code arrive as one message
}

// Code 90 marks a press strictly inside the first two columns (x 1 to 49 and 51 to 189). The edges
// at 50 and 190, and everything right of 190, give 88.
INSTANTIATE_TEST_SUITE_P (Columns, QonsGridPopup, ::testing::Values (
    PopupCase { 1, 90 }, PopupCase { 49, 90 }, PopupCase { 50, 88 }, PopupCase { 51, 90 },
    PopupCase { 120, 90 }, PopupCase { 189, 90 }, PopupCase { 190, 88 }, PopupCase { 200, 88 }, PopupCase { 360, 88 }));

TEST (QonsGrid, CtrlClickIsAPopupClickAndTheColumnIsKeptForTheOwner)
{
    Grid g;

    // A Ctrl press counts as a popup press. popupColumn keeps 1 here, 0 at x 10 and -1 at x 250.
    g.mouse.press (120, 30, WidgetTest::ctrlClick);
    EXPECT_EQ (g.grid.eventCode, 90);
    EXPECT_EQ (g.grid.popupColumn, 1);

    g.mouse.press (10, 30, WidgetTest::rightButton);
    EXPECT_EQ (g.grid.popupColumn, 0);

    g.mouse.press (250, 30, WidgetTest::rightButton);
    EXPECT_EQ (g.grid.popupColumn, -1);
}

TEST (QonsGrid, AnEmptyListSelectsNothingButStillReportsPopupClicks)
{
    Grid g;
    g.mouse.press (100, 30);   // selects program 1 of bank A
    g.changes.deliver();

    // No slot has category 99, so the list is empty, and the total staying at 1 shows that this
    // press sent nothing.
    g.grid.fillList (1, 99);
    g.mouse.press (100, 30);
    EXPECT_EQ (g.grid.selectedRow, -1);
    EXPECT_EQ (g.changes.deliver(), 1);

    // The popup press still reports code 90 and keeps the bank and program of the earlier
    // selection.
    g.mouse.press (120, 30, WidgetTest::rightButton);
    EXPECT_EQ (g.grid.eventCode, 90);
    EXPECT_EQ (g.grid.selectedProgram, 1);
    EXPECT_EQ (g.grid.selectedBank, 0);
    EXPECT_EQ (g.changes.deliver(), 2);
}

TEST (QonsGrid, APressOnTheScrollBarSelectsNothing)
{
    Grid g;

    // x 390 lies in the 32-pixel scroll bar (x 368 to 400), so no row is hit.
    g.mouse.press (400 - 10, 30);
    EXPECT_TRUE (g.grid.scrollGrab);
    EXPECT_FALSE (g.grid.rowHit);
    EXPECT_EQ (g.grid.selectedRow, -1);
    EXPECT_EQ (g.changes.deliver(), 0);
}

TEST (QonsGrid, WheelScrollsOneRowPerEventWithinTheList)
{
    Grid g;   // 128 rows, 23 visible: the last first row is 105

    // Each wheel event moves one row whatever its size, down to 105 = 128 − 23; a delta of 5.0
    // moves back only one row.
    for (int i = 0; i < 200; ++i)
        g.mouse.wheel (-0.1f);
    EXPECT_EQ (g.grid.firstRow, 105);

    g.mouse.wheel (5.0f);
    EXPECT_EQ (g.grid.firstRow, 104);

    for (int i = 0; i < 200; ++i)
        g.mouse.wheel (1.0f);
    EXPECT_EQ (g.grid.firstRow, 0);

    g.mouse.wheel (0.0f, 1.0f);
    EXPECT_EQ (g.grid.firstRow, 0);
}

TEST (QonsGrid, WhenAllRowsFitNothingScrolls)
{
    Grid g;
    g.clearCategories();
    for (int program = 0; program < 5; ++program)
        g.setCategory (1, program, 9);
    g.grid.fillList (1, 9);

    g.mouse.wheel (-1.0f);
    EXPECT_EQ (g.grid.firstRow, 0);

    g.mouse.press (390, 10);
    g.mouse.drag (390, 500);
    EXPECT_EQ (g.grid.firstRow, 0);
}

TEST (QonsGrid, ThumbDragMapsThePointerOntoTheRows)
{
    Grid g;   // travel = 26 * 23 - 31 = 567, ratio = 105 / 567

    g.mouse.press (390, 10);
    // y 131 is 100 pixels past the thumb height of 31, so 100 × 105 / 567 ≈ 18.5, truncated to 18.
    // Later drags clamp at 105 and 0.
    g.mouse.drag (390, 31 + 100);
    EXPECT_EQ (g.grid.firstRow, (int) (100.0f * 105.0f / 567.0f));

    g.mouse.drag (390, 5000);
    EXPECT_EQ (g.grid.firstRow, 105);

    g.mouse.drag (390, -50);
    EXPECT_EQ (g.grid.firstRow, 0);
}

TEST (QonsGrid, DraggingPastTheEdgesScrollsARowPerEvent)
{
    Grid g;
    g.mouse.press (100, 10);
    g.changes.deliver();

    // Each drag below the 600-pixel list scrolls one row, reaching 2; one drag above the top
    // scrolls back to 1.
    g.mouse.drag (100, 650);
    g.mouse.drag (100, 651);
    EXPECT_EQ (g.grid.firstRow, 2);

    g.mouse.drag (100, -1);
    EXPECT_EQ (g.grid.firstRow, 1);

    g.mouse.drag (100, 300);
    EXPECT_EQ (g.grid.firstRow, 1);
    EXPECT_EQ (g.grid.selectedRow, 0);
    EXPECT_EQ (g.changes.deliver(), 1);   // only the press reported
}

TEST (QonsGrid, AClickUsesTheFirstVisibleRow)
{
    Grid g;
    // With row 10 at the top, y 29 falls in the second visible row, so row 11 is selected.
    for (int i = 0; i < 10; ++i)
        g.mouse.wheel (-1.0f);

    g.mouse.press (100, 26 + 3);
    EXPECT_EQ (g.grid.selectedRow, 11);
    EXPECT_EQ (g.grid.selectedProgram, 11);
}

TEST (QonsGrid, RefillingClearsTheSelectionButKeepsTheLastSlot)
{
    Grid g;
    g.mouse.press (100, 60);
    // Refilling with the same mode and argument resets the selection and the scroll; the press at
    // y 60 had chosen program 2.
    g.grid.fillList (g.grid.listMode, g.grid.listArg);

    EXPECT_EQ (g.grid.selectedRow, -1);
    EXPECT_EQ (g.grid.firstRow, 0);
    EXPECT_EQ (g.grid.selectedProgram, 2);
}

TEST (QonsGrid, PaintsWhileTheMidiThreadStoresPrograms)
{
    Grid g;
    std::atomic<bool> running { true };

    std::thread writer ([&]
    {
        juce::Array<juce::uint8> program;
        program.resize (256);

        for (int round = 0; running; ++round)
        {
            program.fill ((juce::uint8) ('A' + round % 26));
            g.engine.state->storeProgram (true, round % 3, round % 128, program.getRawDataPointer(), 256);
        }
    });

    for (int i = 0; i < 30; ++i)
    {
        g.grid.fillList (0, i % 3);
        g.grid.createComponentSnapshot (g.grid.getLocalBounds());
    }

    // The writer holds g by reference, so it is stopped and joined before g is destroyed.
    running = false;
    writer.join();
    SUCCEED();
}
