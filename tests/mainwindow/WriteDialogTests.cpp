/*
 * Drives the write dialog the way a user would and checks where the program ends up. The fixture
 * opens the dialog from the main window, scrolls and clicks its slot list, clicks the name and
 * category areas of its program display, and fills the rename box. It pumps the message loop after
 * each step so the dialog's updates have run before anything is read. Each test then compares the
 * mirror and theirs copies of the slots, the engine's edit buffer, the bytes the driver sent and
 * the main window's state with what the steps should produce.
 */
#include "BankTestHelpers.h"

#include "controls/RenameCnt.h"

using namespace BankTest;

namespace
{
    class WriteDialogTest : public BankFixture
    {
    protected:
        // Opens the dialog only when none is open, so a second call inside a test returns the same
        // dialog rather than opening another.
        WriteSnd& openDialog()
        {
            if (! main->isWriteDialogOpen())
                main->qonsbutClicked (969);

            // The dialog is fetched only after the pump, so whatever the click set up has already
            // run.
            pump();
            auto* dialog = main->getWriteDialog();
            EXPECT_NE (dialog, nullptr);
            return *dialog;
        }

        /** Clicks slot (0..127) of the bank the dialog's list shows. */
        void clickSlot (WriteSnd& dialog, int slot)
        {
            auto& list = dialog.slotList;
            // Scrolls so the slot sits at most two rows below the top. For slot 99 the first row
            // is 97 and the click lands at y = 2 * rowHeight + 5; for slots 0 and 1 the list stays
            // at row 0.
            const auto first = juce::jmax (0, slot - 2);
            // All three scroll fields get the same row, so the click's y maps back to the wanted
            // slot whatever the list showed before.
            list.firstRow = list.thumbRow = list.lastThumbRow = first;
            list.mouseDown (makeMouseEvent (list, { 80, (slot - first) * list.rowHeight + 5 }));
            pump();
        }

        void clickDisplay (WriteSnd& dialog, juce::Point<int> position)
        {
            dialog.programDisplay.mouseDown (makeMouseEvent (dialog.programDisplay, position));
            pump();
        }

        // Points inside the program display that open the rename box and the category menu.
        void clickName (WriteSnd& dialog)       { clickDisplay (dialog, { 90, 35 }); }
        void clickCategory (WriteSnd& dialog)   { clickDisplay (dialog, { 150, 5 }); }

        void rename (WriteSnd& dialog, const juce::String& text)
        {
            clickName (dialog);
            auto* box = dialog.getRenameBox();
            ASSERT_NE (box, nullptr);
            // The text is set without notification; only pressing OK below commits it to the
            // dialog.
            box->nameEditor->setText (text, false);
            pressButton (*box->okButton);
            pump();
        }

        // A snapshot of all three banks as 384 slot records, bank by bank, so a test can compare
        // everything before and after its steps.
        std::vector<std::vector<juce::uint8>> allBanks()
        {
            std::vector<std::vector<juce::uint8>> banks;

            for (int bank = 0; bank < 3; ++bank)
                for (int slot = 0; slot < 128; ++slot)
                    banks.push_back (mirror (bank, slot));

            return banks;
        }
    };
}

TEST_F (WriteDialogTest, WritesTheEditBufferUnderANewNameAndCategoryIntoB100)
{
    openBankPage();
    engine().selectProgram (0, 3, false, false);
    settle();
    // The write is expected to store exactly this edit buffer, which came from bank 0, slot 3.
    auto expected = toBytes (engine().getEditBufferCopy());

    auto& dialog = openDialog();
    // Slot labels are one-based: slot index 3 of bank A shows as A:004.
    EXPECT_EQ (dialog.programDisplay.slotLabel, "A:004");

    pressButton (dialog.bankB);
    EXPECT_EQ (dialog.programDisplay.slotLabel, "A:004") << "the destination waits for a row";

    clickSlot (dialog, 99);
    EXPECT_EQ (dialog.programDisplay.slotLabel, "B:100");

    rename (dialog, "Brass Wall");
    EXPECT_EQ (dialog.getName(), "Brass Wall      ");

    // The scripted menu answer is the category plus one, so 13 selects category 12, shown as
    // Brass.
    scriptMenuChoices ({ 12 + 1 });
    clickCategory (dialog);
    EXPECT_EQ (dialog.getCategory(), 12);
    EXPECT_EQ (dialog.programDisplay.categoryName, "Brass");

    // Earlier traffic is cleared so the first message sent afterwards is the write's own.
    driver->clearSent();
    pressButton (dialog.writeButton);
    settle();

    // Byte 117 holds the category and fitName pads the name into the name field, so expected now
    // matches the record as written.
    expected[117] = 12;
    ProgramRecord::fitName ("Brass Wall", expected.data() + ProgramRecord::nameStart);

    // The record must reach both copies of B:100 and the edit buffer, and the engine must now sit
    // on bank 1, slot 99.
    EXPECT_EQ (theirs (1, 99), expected);
    EXPECT_EQ (mirror (1, 99), expected);
    EXPECT_EQ (toBytes (engine().getEditBufferCopy()), expected);
    EXPECT_EQ (engine().synthBank.load(), 1);
    EXPECT_EQ (engine().synthProgram.load(), 99);

    const auto sent = driver->getSentBytes();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.front(), toBytes (ProgramRecord::createProgramDump (expected.data(), 1, 99)));

    EXPECT_FALSE (main->isWriteDialogOpen());
    EXPECT_EQ (main->getWriteDialog(), nullptr);

    // After the write the bank page lists bank B and the editor's display shows the new slot.
    auto& list = main->getBankPage()->programList;
    EXPECT_EQ (list.listArg, 1);
    EXPECT_EQ (listName (99), "Brass Wall      ");
    EXPECT_EQ (main->getEditorPanel().getProgramDisplay().slotLabel, "B:100");
}

TEST_F (WriteDialogTest, TheRenameBoxEditsTheNameWithoutItsTrailingBlanks)
{
    struct Case
    {
        const char* what;
        juce::String name;
        juce::String shown;       // what the box opens with
        bool appendAtEnd;         // typed after the caret at the end instead of over everything
        juce::String typed;       // empty: OK without typing
        juce::String result;
    };

    // Names are kept without trailing blanks in the box and padded back to 16 on OK; typed text
    // longer than 16 is cut, and leading blanks stay because only trailing ones are stripped.
    const Case cases[]
    {
        { "full name kept",          "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", false, {},      "ABCDEFGHIJKLMNOP" },
        { "short name padded",       "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP", false, "Pad",   "Pad             " },
        { "long input cut",          "Name",             "Name",             false, "0123456789abcdefXYZ", "0123456789abcdef" },
        { "short name kept as it is", "Name",            "Name",             false, {},      "Name            " },
        { "typed after the name",    "Perc Organ",       "Perc Organ",       true,  " 2",    "Perc Organ 2    " },
        { "leading blanks kept",     "  Pad",            "  Pad",            true,  "s",     "  Pads          " },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        {
            // The edit buffer is replaced under the bank lock with slot 0 of bank 0 carrying the
            // case's name.
            const juce::ScopedLock sl (engine().getBankLock());
            engine().getPresetBank()->editBuffer.clearQuick();
            auto record = engine().getProgramCopy (0, 0);
            ProgramRecord::fitName (c.name, record.getRawDataPointer() + ProgramRecord::nameStart);
            engine().getPresetBank()->setEditBuffer (record);
        }

        auto& dialog = openDialog();
        clickName (dialog);
        auto* box = dialog.getRenameBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->nameEditor->getText(), c.shown) << "without the blanks that pad it to 16";

        // selectAll makes the typing replace the whole name; moveCaretToEnd appends it after the
        // name.
        if (c.typed.isNotEmpty())
        {
            if (c.appendAtEnd)
                box->nameEditor->moveCaretToEnd();
            else
                box->nameEditor->selectAll();

            box->nameEditor->insertTextAtCaret (c.typed);
        }

        pressButton (*box->okButton);
        pump();
        EXPECT_EQ (dialog.getName(), c.result);
        EXPECT_FALSE (dialog.isRenameBoxOpen());

        // Cancelling closes the dialog so the next case opens a fresh one that reads the new edit
        // buffer; the assertion stops the loop if it stayed open.
        pressButton (dialog.cancelButton);
        pump();
        ASSERT_FALSE (main->isWriteDialogOpen());
    }
}

TEST_F (WriteDialogTest, WriteTakesTheNameTheOpenRenameBoxShows)
{
    auto& dialog = openDialog();
    pressButton (dialog.bankC);
    clickSlot (dialog, 40);

    clickName (dialog);
    auto* box = dialog.getRenameBox();
    ASSERT_NE (box, nullptr);
    box->nameEditor->selectAll();
    // The text is typed but OK is never pressed; Write must still take it.
    box->nameEditor->insertTextAtCaret ("Typed Not Okayed");

    pressButton (dialog.writeButton);
    settle();

    EXPECT_FALSE (main->isWriteDialogOpen());
    EXPECT_EQ (ProgramRecord::readName (mirror (2, 40).data() + ProgramRecord::nameStart), "Typed Not Okayed");
    EXPECT_EQ (ProgramRecord::readName (theirs (2, 40).data() + ProgramRecord::nameStart), "Typed Not Okayed");
}

TEST_F (WriteDialogTest, CancelAndDismissedChoicesChangeNothing)
{
    // Every slot and the edit buffer are captured before the dialog opens, to show afterwards that
    // nothing changed.
    const auto banks = allBanks();
    const auto editBuffer = toBytes (engine().getEditBufferCopy());
    driver->clearSent();

    auto& dialog = openDialog();
    const auto category = dialog.getCategory();

    // An empty script answers the menu as dismissed, with no choice made.
    scriptMenuChoices ({});
    clickCategory (dialog);
    EXPECT_EQ (dialog.getCategory(), category) << "a dismissed category menu keeps it";

    clickName (dialog);
    ASSERT_TRUE (dialog.isRenameBoxOpen());
    dialog.getRenameBox()->nameEditor->setText ("Never", false);
    pressButton (*dialog.getRenameBox()->cancelButton);
    pump();
    EXPECT_FALSE (dialog.isRenameBoxOpen());
    EXPECT_NE (dialog.getName(), "Never           ");

    pressButton (dialog.bankC);
    clickSlot (dialog, 8);
    EXPECT_EQ (dialog.programDisplay.slotLabel, "C:009");

    // The safe pointer turns null once the dialog is deleted, which shows the deletion waits for
    // the pump.
    juce::Component::SafePointer<juce::Component> safeDialog (&dialog);
    pressButton (dialog.cancelButton);
    EXPECT_NE (safeDialog, nullptr) << "deleted only after its CANCEL call has returned";
    pump();
    EXPECT_EQ (safeDialog, nullptr);
    EXPECT_FALSE (main->isWriteDialogOpen());

    // Settling lets pending work finish, so a write that slipped through would show in the banks,
    // the edit buffer or the sent bytes.
    settle();
    EXPECT_EQ (allBanks(), banks);
    EXPECT_EQ (toBytes (engine().getEditBufferCopy()), editBuffer);
    EXPECT_TRUE (driver->getSentBytes().empty());
}

TEST_F (WriteDialogTest, WithoutAnOutputPortWriteKeepsTheDialogAndChangesNothing)
{
    const auto banks = allBanks();
    // With the output port closed, Write has no way to send.
    engine().getPorts().closeOutput();

    auto& dialog = openDialog();
    pressButton (dialog.bankB);
    clickSlot (dialog, 5);
    pressButton (dialog.writeButton);
    pump();

    EXPECT_TRUE (main->isWriteDialogOpen());
    // The dialog stays open, the status line reports that nothing was sent, and no slot changes.
    EXPECT_EQ (main->getTopBar().getStatusLine().text, "NO MIDI OUTPUT PORT OPEN: NOTHING SENT");
    EXPECT_EQ (allBanks(), banks);
}

TEST_F (WriteDialogTest, OpensOnTheCurrentSlotWithTheEditBuffersNameAndCategory)
{
    engine().selectProgram (1, 0, false, false);
    settle();

    auto& dialog = openDialog();
    const auto editBuffer = engine().getEditBufferCopy();

    // The list opens on bank B, scrolled to the top with row 0 selected.
    EXPECT_EQ (dialog.slotList.listArg, 1);
    EXPECT_EQ (dialog.slotList.selectedRow, 0);
    EXPECT_EQ (dialog.slotList.firstRow, 0);
    EXPECT_EQ (dialog.programDisplay.slotLabel, "B:001");
    // The category shown is byte 117 of the edit buffer, and the name is that of slot 0 of bank B,
    // which was just loaded.
    EXPECT_EQ (dialog.getCategory(), (int) editBuffer[117]);
    EXPECT_EQ (dialog.getName(), engine().getBank (1)->getProgramName (0));

    // Every child of the dialog must lie within its bounds.
    for (auto* child : dialog.getChildren())
        EXPECT_TRUE (dialog.getLocalBounds().contains (child->getBounds()));
}
