/*
 * Tests saving and loading bank files and single-program files through the bank page's FILE menu
 * and row menu, and checks that bank-wide commands act only on the bank the page shows. The
 * fixture opens the page and scripts FileMan's dialogs: each file request is recorded in requests
 * and answered with chosenFile, and each message text is collected in messages. Tests set
 * chosenFile, pick a menu item through fileMenu or rowMenu, and then compare the engine's mirrors
 * with program dumps byte for byte. TearDown clears the script before deleting the folder, so no
 * later dialog reaches this fixture.
 */
#include "BankTestHelpers.h"

#include "library/FileMan.h"

using namespace BankTest;

namespace
{
    /** The bank page's program and bank files, with the file dialogs scripted: the "user"
        picks the file the test names, or cancels.
    */
    class BankFileTest : public BankFixture
    {
    protected:
        // The base SetUp runs first because openBankPage needs the window it builds; the dialog
        // script is installed only after the page exists.
        void SetUp() override
        {
            BankFixture::SetUp();
            // getNonexistentChildFile picks a name not already taken under the home folder, so
            // leftovers of an earlier run cannot pre-fill the folder that the file-count check
            // later inspects.
            folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("bank-files", {}, false);
            ASSERT_TRUE (folder.createDirectory());
            page = &openBankPage();

            // The lambdas capture this, so the script must be removed in TearDown before the
            // fixture is destroyed.
            FileMan::Script script;
            script.chooseFile = [this] (const FileMan::DialogRequest& request)
            {
                requests.push_back (request);
                // An empty chosenFile acts as a cancelled dialog, which is how the cancelled cases
                // below drive it.
                return chosenFile;
            };
            // Only the text is kept; the tests count these messages to see which failures were
            // reported.
            script.showMessage = [this] (const juce::String&, const juce::String& text) { messages.add (text); };
            FileMan::setScript (script);
        }

        void TearDown() override
        {
            // The empty script is installed before the folder goes, so nothing can still record
            // into this fixture.
            FileMan::setScript ({});
            folder.deleteRecursively();
            BankFixture::TearDown();
        }

        // In these tests, 100 + bank loads a bank file into that bank and 200 + bank saves that
        // bank; for example, 102 loads into C and 200 saves A.
        void fileMenu (int itemId)
        {
            scriptMenuChoices ({ itemId });
            pressPageButton (page->fileButton);
        }

        // Setting firstRow to the slot puts that slot in the top row, so a popup click at y = 5
        // opens the row menu on it; item 3 saves the program and item 4 loads one.
        void rowMenu (int bank, int slot, int itemId)
        {
            auto& list = page->programList;
            list.fillList (0, bank);
            list.firstRow = list.thumbRow = list.lastThumbRow = slot;
            scriptMenuChoices ({ itemId });
            list.mouseDown (makeMouseEvent (list, { 80, 5 }, popupClick()));
            pump();
        }

        // If the file cannot be read, the block stays empty and the result is an empty Bytes,
        // which then fails the comparison instead of throwing.
        Bytes readFile (const juce::File& file)
        {
            juce::MemoryBlock block;
            file.loadFileAsData (block);
            return toBytes (block);
        }

        /** A bank file of program dumps of the records, naming bank and slots from firstSlot on. */
        juce::File writeBankFile (const juce::String& name, const std::vector<Bytes>& records, int bank, int firstSlot)
        {
            // The dumps are simply concatenated; with firstSlot 60 and three records, the dumps
            // name slots 60, 61 and 62 of the given bank.
            juce::MemoryBlock block;

            for (size_t i = 0; i < records.size(); ++i)
            {
                const auto dump = ProgramRecord::createProgramDump (records[i].data(), bank, firstSlot + (int) i);
                block.append (dump.getData(), dump.getSize());
            }

            auto file = folder.getChildFile (name);
            EXPECT_TRUE (file.replaceWithData (block.getData(), block.getSize()));
            return file;
        }

        // All 128 slots of one mirror bank, in slot order, so two banks compare with a single ==.
        std::vector<Bytes> bank (int b)
        {
            std::vector<Bytes> programs;

            for (int slot = 0; slot < 128; ++slot)
                programs.push_back (mirror (b, slot));

            return programs;
        }

        // chosenFile is what the next dialog returns; it can be set again between calls within one
        // test.
        juce::File folder, chosenFile;
        std::vector<FileMan::DialogRequest> requests;
        juce::StringArray messages;
        BankComp* page = nullptr;
    };
}

TEST_F (BankFileTest, ASavedBankLoadsIntoAnotherBankByteForByte)
{
    chosenFile = folder.getChildFile ("My Bank");
    fileMenu (200);

    // Exactly one dialog must have been shown, and its suggested name must name bank A, the bank
    // that item 200 saves.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_TRUE (requests[0].isSave);
    EXPECT_EQ (requests[0].initialFile.getFileName(), "Program Bank A");

    // The ".m_b" extension is appended to the chosen name "My Bank".
    const auto written = folder.getChildFile ("My Bank.m_b");
    const auto bytes = readFile (written);
    // 128 dumps of 300 bytes each make 38400 bytes, so the dump for slot n starts at n * 300.
    ASSERT_EQ (bytes.size(), 128u * 300u);

    for (int slot = 0; slot < 128; ++slot)
    {
        const auto record = engine().getProgramCopy (0, slot);
        const auto dump = toBytes (ProgramRecord::createProgramDump (record.getRawDataPointer(), 0, slot));
        ASSERT_TRUE (std::equal (dump.begin(), dump.end(), bytes.begin() + slot * 300)) << "dump " << slot;
    }

    // Only the final file may remain in the folder, which shows that any intermediate file used
    // while writing was removed.
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false).size() == 1) << "no temporary file left";

    chosenFile = written;
    // Item 102 reads the saved file back into bank C, which must then equal bank A and become the
    // bank on view.
    fileMenu (102);

    EXPECT_EQ (bank (2), bank (0));
    EXPECT_EQ (page->programList.listArg, 2) << "the page shows the bank loaded";
}

// The dumps name slots 40 to 42 of bank C and have two stray bytes before each, but loading into B
// replaces only B's first three slots in file order and leaves slots 3 to 127 as they were.
TEST_F (BankFileTest, AShortBankFileChangesOnlyItsSlots)
{
    const auto before = bank (1);

    juce::MemoryBlock file;
    std::vector<Bytes> loaded;

    for (int i = 0; i < 3; ++i)
    {
        const auto record = engine().getProgramCopy (2, 40 + i);
        loaded.push_back (toBytes (record));
        file.append ("xx", 2);    // stray bytes between dumps are skipped
        const auto dump = ProgramRecord::createProgramDump (record.getRawDataPointer(), 2, 40 + i);
        file.append (dump.getData(), dump.getSize());
    }

    // The ".syx" extension is accepted for loading as well.
    chosenFile = folder.getChildFile ("three.syx");
    ASSERT_TRUE (chosenFile.replaceWithData (file.getData(), file.getSize()));
    fileMenu (101);

    auto expected = before;

    for (size_t i = 0; i < 3; ++i)
        expected[i] = loaded[i];

    EXPECT_EQ (bank (1), expected);
}

TEST_F (BankFileTest, ASavedProgramLoadsIntoAnotherSlotByteForByte)
{
    const auto name = engine().getBank (0)->getProgramName (12);
    chosenFile = folder.getChildFile ("one");
    // Item 3 of the row menu on bank A, slot 12, saves that program; the dialog suggests the
    // trimmed program name, made legal as a file name.
    rowMenu (0, 12, 3);

    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].initialFile.getFileName(), juce::File::createLegalFileName (name.trim()));

    // A program file gets the ".m_p" extension and holds exactly one 300-byte dump that names the
    // program's own bank and slot.
    const auto written = folder.getChildFile ("one.m_p");
    const auto record = engine().getProgramCopy (0, 12);
    EXPECT_EQ (readFile (written), toBytes (ProgramRecord::createProgramDump (record.getRawDataPointer(), 0, 12)));

    chosenFile = written;
    // Item 4 on bank C, slot 77, loads the file into that slot, whatever bank and slot the dump
    // names, and the list then shows the loaded name.
    rowMenu (2, 77, 4);
    settle();

    EXPECT_EQ (mirror (2, 77), mirror (0, 12));
    EXPECT_EQ (listName (77), name);
}

// Every failure leaves all three banks and any existing file untouched: cancelling adds no
// message, while an unreadable file or a failed write adds exactly one.
TEST_F (BankFileTest, CancelledDialogsUnreadableFilesAndFailedWritesChangeNothing)
{
    const auto banks = std::vector<std::vector<Bytes>> { bank (0), bank (1), bank (2) };

    const auto junk = folder.getChildFile ("junk.m_b");
    ASSERT_TRUE (junk.replaceWithText ("no dumps in here at all, only text"));

    const auto existing = folder.getChildFile ("kept.m_b");
    ASSERT_TRUE (existing.replaceWithText ("old content"));
    // The parent of this path is a regular file, so neither creating nor writing the path can
    // succeed.
    const auto blockedFolder = existing.getChildFile ("sub");    // a path below a file cannot be written

    struct Case
    {
        const char* what;
        juce::File file;
        bool useRowMenu;
        int itemId;
        // This is the running total of messages after the case, not the number the case adds.
        int messagesAfter;
    };

    // The "load program" cases use row item 4 on bank B, slot 3, and "save program" uses item 3;
    // "save bank, cancelled" reaches the script with an empty chosenFile and so writes nothing.
    const Case cases[]
    {
        { "load bank, cancelled",       {},            false, 100, 0 },
        { "load bank, no dumps",        junk,          false, 101, 1 },
        { "load program, cancelled",    {},            true,  4,   1 },
        { "load program, no dump",      junk,          true,  4,   2 },
        { "save bank, cancelled",       {},            false, 200, 2 },
        { "save bank, unwritable",      blockedFolder, false, 201, 3 },
        { "save program, unwritable",   blockedFolder, true,  3,   4 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chosenFile = c.file;

        if (c.useRowMenu)
            rowMenu (1, 3, c.itemId);
        else
            fileMenu (c.itemId);

        settle();
        ASSERT_EQ (messages.size(), c.messagesAfter);

        // A file without a program is refused with a message that names it.
        if (c.file == junk)
        {
            const auto& last = messages[messages.size() - 1];
            EXPECT_TRUE (last.contains ("\"junk.m_b\"")) << last;
        }
    }

    EXPECT_EQ ((std::vector<std::vector<Bytes>> { bank (0), bank (1), bank (2) }), banks);
    // A save that fails must not have touched the regular file on the blocked path.
    EXPECT_EQ (existing.loadFileAsString(), "old content");
}

// Four ways of bringing a bank into view (a bank button, receiving one bank, receiving all three,
// and loading a file) are each followed by a PRESETS command, which must rewrite only the shown
// bank.
TEST_F (BankFileTest, BankWideCommandsChangeOnlyTheShownBankWhicheverWayItCameToBeShown)
{
    // The dumps in this file name bank B, slots 60 to 62, so loading them into C tests that the
    // target comes from the menu, not from the dumps.
    const auto bankFile = writeBankFile ("three.m_b", { mirror (1, 60), mirror (1, 61), mirror (1, 62) }, 1, 60);

    struct Road
    {
        const char* what;
        std::function<void()> take;
        // "receive all banks" ends on C because the page shows the last bank that arrived.
        int shownBank;
    };

    const Road roads[]
    {
        { "bank button C", [&] { pressButton (page->bankC); settle(); }, 2 },
        { "receive bank B", [&]
            {
                scriptMenuChoices ({ 2 });
                pressPageButton (page->midiButton);
                ASSERT_TRUE (pumpUntil ([&] { return main->getTransferOverlay() == nullptr; }, 10000));
                settle();
            }, 1 },
        { "receive all banks", [&]
            {
                scriptMenuChoices ({ 200 });
                pressPageButton (page->midiButton);
                ASSERT_TRUE (pumpUntil ([&] { return main->getTransferOverlay() == nullptr; }, 20000));
                settle();
            }, 2 },
        { "bank file into C", [&] { chosenFile = bankFile; fileMenu (102); settle(); }, 2 },
    };

    struct Command
    {
        const char* what;
        int itemId;
        std::function<void (Bank_Program&)> fill;
    };

    const Command commands[]
    {
        { "factory A",  100, [] (Bank_Program& b) { b.loadFactoryBank (0); } },
        { "factory C",  102, [] (Bank_Program& b) { b.loadFactoryBank (2); } },
        { "initialise", 99,  [] (Bank_Program& b) { b.initialiseWithDefaultPrograms(); } },
    };

    for (auto& road : roads)
    {
        for (auto& command : commands)
        {
            SCOPED_TRACE (juce::String (road.what) + " then " + command.what);

            // From program 6 of bank A, on a page opened afresh.
            main->qonsbutClicked (99);
            engine().selectProgram (0, 5, false, false);
            main->qonsbutClicked (99);
            settle();

            road.take();

            auto& list = page->programList;
            const auto shown = list.listArg;
            ASSERT_EQ (list.listMode, 0);
            EXPECT_EQ (shown, road.shownBank) << "the page shows the bank chosen or the last that arrived";

            const std::vector<std::vector<Bytes>> before { bank (0), bank (1), bank (2) };
            menus.clear();
            scriptMenuChoices ({ command.itemId });
            pressPageButton (page->presetsButton);
            settle();

            ASSERT_FALSE (menus.empty());
            // The last item of the PRESETS menu names the shown bank; for example, shown 2 gives
            // "Initialize Program Bank C".
            EXPECT_EQ (menus.back().back().text,
                       "Initialize Program Bank " + juce::String::charToString ((juce::juce_wchar) ('A' + shown)));

            // A separate Bank_Program filled by the same command gives the 128 records that the
            // shown bank must equal slot by slot.
            Bank_Program expected ("");
            command.fill (expected);

            for (int b = 0; b < 3; ++b)
            {
                if (b != shown)
                {
                    EXPECT_EQ (bank (b), before[(size_t) b]) << "bank " << b << " is not shown";
                    continue;
                }

                for (int slot = 0; slot < 128; ++slot)
                    ASSERT_EQ (mirror (b, slot), toBytes (expected.getProgram (slot))) << "slot " << slot;
            }

            EXPECT_EQ (list.listArg, shown);
            // The list must redraw with the new names and still show the same bank.
            EXPECT_EQ (listName (7), expected.getProgramName (7));
        }
    }
}

// Whether a bank arrives from the synthesizer or from a file, the page switches to bank B while
// the program being edited keeps its unsaved edit, and later saves, transmits, initialisation and
// program calls all act on bank B.
TEST_F (BankFileTest, ABankThatArrivesIsShownWhileTheSoundBeingEditedStays)
{
    // A bank file of programs that neither the mirrors nor the synthesizer's bank B hold.
    std::vector<Bytes> synthsBankC;

    for (int slot = 0; slot < 128; ++slot)
        synthsBankC.push_back (theirs (2, slot));

    // The file holds the synthesizer's bank C and its dumps name bank B, slots 0 to 127, so after
    // loading, B's mirror must equal what the synthesizer holds in C.
    const auto bankFile = writeBankFile ("from C.m_b", synthsBankC, 1, 0);

    struct Road
    {
        const char* what;
        std::function<void()> take;
        int arrivedFromSynthBank;
        // The two roads edit different slots so that the second does not start from the first
        // one's edit.
        int editedSlot;
    };

    const Road roads[]
    {
        { "receive bank B", [&]
            {
                scriptMenuChoices ({ 2 });
                pressPageButton (page->midiButton);
                ASSERT_TRUE (pumpUntil ([&] { return main->getTransferOverlay() == nullptr; }, 10000));
            }, 1, 5 },
        { "bank file into B", [&] { chosenFile = bankFile; fileMenu (101); }, 2, 6 },
    };

    for (auto& road : roads)
    {
        SCOPED_TRACE (road.what);

        // A program of bank A, on a page opened afresh, with an unsaved edit.
        engine().selectProgram (0, 0, true, true);
        settle();
        main->qonsbutClicked (99);
        const auto sound = editProgramFromList (road.editedSlot);
        // The edited sound must belong to bank A, the bank that is not replaced.
        ASSERT_EQ (sound.current, std::make_pair (0, road.editedSlot));

        road.take();
        settle();

        // What arrived is in view.
        auto& list = page->programList;
        EXPECT_EQ (list.listMode, 0);
        ASSERT_EQ (list.listArg, 1) << "the page shows bank B";
        ASSERT_EQ (list.rowCount, 128);

        for (int row = 0; row < 128; ++row)
        {
            // Each of the 128 rows must list bank B in slot order, and each mirror must hold what
            // arrived.
            ASSERT_EQ (std::make_pair (list.rowBanks[row], list.rowPrograms[row]), std::make_pair (1, row));
            ASSERT_EQ (mirror (1, row), theirs (road.arrivedFromSynthBank, row)) << "slot " << row;
        }

        expectSoundKept (sound);

        // Bank-wide commands act on the bank shown.
        chosenFile = folder.getChildFile ("saved B");
        fileMenu (201);
        // The expected file is built from bank B's mirror under the bank lock, so the mirror
        // cannot change while it is being read.
        const auto expectedFile = [this]
        {
            juce::MemoryBlock block;
            const juce::ScopedLock sl (engine().getBankLock());
            block = engine().getBank (1)->createSysexBank (1);
            return toBytes (block);
        }();
        EXPECT_EQ (readFile (folder.getChildFile ("saved B.m_b")), expectedFile);

        driver->clearSent();
        // MIDI item 101 transmits bank B; once the first program dump has been sent, the transfer
        // is cancelled so that the next step starts with no transfer running.
        scriptMenuChoices ({ 101 });
        pressPageButton (page->midiButton);
        ASSERT_TRUE (pumpUntil ([this] { return ! sentProgramDumps().empty(); }, 5000));
        const auto first = sentProgramDumps().front().message;
        const auto slotZero = engine().getProgramCopy (1, 0);
        EXPECT_EQ (Bytes (first.getRawData(), first.getRawData() + first.getRawDataSize()),
                   toBytes (ProgramRecord::createProgramDump (slotZero.getRawDataPointer(), 1, 0))) << "bank B leaves";
        ASSERT_NE (main->getTransferOverlay(), nullptr);
        pressButton (*main->getTransferOverlay()->cancelButton);
        settle();

        const std::vector<Bytes> bankA = bank (0), bankC = bank (2);
        menus.clear();
        scriptMenuChoices ({ 99 });
        pressPageButton (page->presetsButton);
        ASSERT_FALSE (menus.empty());
        // The initialise item must name B now that B is shown, and it must leave banks A and C and
        // the edited sound as they were.
        EXPECT_EQ (menus.back().back().text, "Initialize Program Bank B");

        Bank_Program defaults ("");
        defaults.initialiseWithDefaultPrograms();

        for (int slot = 0; slot < 128; ++slot)
            ASSERT_EQ (mirror (1, slot), toBytes (defaults.getProgram (slot))) << "slot " << slot;

        EXPECT_EQ (bank (0), bankA);
        EXPECT_EQ (bank (2), bankC);
        expectSoundKept (sound);

        // Calling a program up works as before.
        driver->clearSent();
        clickRow (3);
        settle();
        // Clicking row 3 must update the engine's current bank and program, the simulated
        // synthesizer and the edit buffer.
        EXPECT_EQ (std::make_pair (engine().synthBank.load(), engine().synthProgram.load()), std::make_pair (1, 3));
        EXPECT_EQ (std::make_pair (synth->getCurrentBank(), synth->getCurrentProgram()), std::make_pair (1, 3));
        EXPECT_EQ (toBytes (engine().getEditBufferCopy()), mirror (1, 3));
    }
}
