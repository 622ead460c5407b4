/*
 * Tests the bank page's list and buttons against the engine's mirrors and the MIDI bytes the
 * driver sends: opening and scrolling, the bank and category buttons, row clicks with and without
 * use-loaded-data, the category chooser, copy and paste, the PRESETS menu, and menu results that
 * name no bank. SetUp opens the page and clears the driver's sent bytes, so each test sees only
 * the traffic its own actions cause. Menu choices are scripted before the button press that opens
 * the menu, and the menus shown are recorded in menus.
 */
#include "BankTestHelpers.h"

#include <atomic>
#include <thread>


using namespace BankTest;

namespace
{
    class BankPageTest : public BankFixture
    {
    protected:
        void SetUp() override
        {
            BankFixture::SetUp();
            page = &openBankPage();
            driver->clearSent();
        }

        // Messages of at most three bytes are the short channel messages, such as bank select and
        // program change; this leaves out the sysex dumps.
        std::vector<std::vector<juce::uint8>> sentShortMessages() const
        {
            std::vector<std::vector<juce::uint8>> messages;

            for (auto& bytes : driver->getSentBytes())
                if (bytes.size() <= 3)
                    messages.push_back (bytes);

            return messages;
        }

        std::vector<juce::uint8> editBuffer()   { return toBytes (engine().getEditBufferCopy()); }

        // Separators are skipped so that the texts line up with the items a user sees; menus.at
        // throws if fewer menus were shown than the index asks for.
        std::vector<juce::String> menuTexts (size_t index) const
        {
            std::vector<juce::String> texts;

            for (auto& item : menus.at (index))
                if (! item.isSeparator)
                    texts.push_back (item.text);

            return texts;
        }

        BankComp* page = nullptr;
    };
}

TEST_F (BankPageTest, OpensOnTheCurrentBankWithTheCurrentProgramSelectedAndScrolledTo)
{
    // Closing the page, selecting B slot 120, and reopening it tests that the page opens on the
    // current bank with that row selected.
    main->qonsbutClicked (99);
    engine().selectProgram (1, 120, false, false);
    main->qonsbutClicked (99);
    pump();

    auto& list = page->programList;
    EXPECT_TRUE (page->isVisible());
    EXPECT_EQ (list.listMode, 0);
    EXPECT_EQ (list.listArg, 1);
    EXPECT_EQ (list.selectedRow, 120);

    const auto fit = list.getHeight() / list.rowHeight;
    ASSERT_GT (fit, 0);
    // With fit visible rows, row 120 cannot be scrolled to the top; the list stops at the last
    // full page, so if fit is 10, firstRow is 118.
    EXPECT_EQ (list.firstRow, 128 - fit) << "as far as the list allows";
    EXPECT_TRUE (page->getBounds().getBottom() <= main->getHeight());

    // Every child must lie inside the page, and the page must lie inside the main window.
    for (auto* child : page->getChildren())
        EXPECT_TRUE (page->getLocalBounds().contains (child->getBounds())) << child->getName();

    pressButton (page->okButton);
    pump();
    EXPECT_FALSE (main->isBankPageShown());
    EXPECT_FALSE (page->isVisible());
}

TEST_F (BankPageTest, BankButtonSelectsTheCurrentProgramInThatBankEvenFromACategoryList)
{
    // Slot 9 is current while a category list is shown, so the bank button must both return to
    // bank mode and keep slot 9.
    engine().selectProgram (0, 9, false, false);
    pressButton (*page->categoryButtons[0]);
    EXPECT_EQ (page->programList.listMode, 1);
    driver->clearSent();

    pressButton (page->bankC);
    settle();

    // Control change 32 selects bank C (value 2), then the program change selects slot 9, and the
    // edit buffer receives C's slot 9.
    EXPECT_EQ (sentShortMessages(), (std::vector<std::vector<juce::uint8>> { { 0xb0, 32, 2 }, { 0xc0, 9 } }));
    EXPECT_EQ (page->programList.listMode, 0);
    EXPECT_EQ (page->programList.listArg, 2);
    EXPECT_EQ (editBuffer(), mirror (2, 9));
}

// The category of a program is byte 117 of its record; the list must hold every match of banks A,
// B and C, ordered by bank and then slot.
TEST_F (BankPageTest, CategoryButtonsListEveryMatchingProgramOfTheThreeBanks)
{
    for (int category : { 0, 12, 25 })
    {
        SCOPED_TRACE (category);
        pressButton (*page->categoryButtons[category]);

        std::vector<std::pair<int, int>> expected;

        for (int bank = 0; bank < 3; ++bank)
            for (int slot = 0; slot < 128; ++slot)
                if (mirror (bank, slot)[117] == category)
                    expected.emplace_back (bank, slot);

        auto& list = page->programList;
        ASSERT_EQ (list.rowCount, (int) expected.size());

        for (int row = 0; row < list.rowCount; ++row)
            EXPECT_EQ (std::make_pair (list.rowBanks[row], list.rowPrograms[row]), expected[(size_t) row]);
    }

    EXPECT_EQ (page->categoryButtons[0]->caption, "-----");
}

// With use-loaded-data on, a row click only copies the mirror into the edit buffer and sends
// nothing; with it off, the click sends a bank select and a program change and makes that slot
// current.
TEST_F (BankPageTest, RowClickCallsTheProgramUpOrOnlyLoadsItWithUseLoadedData)
{
    engine().selectProgram (0, 0, false, false);
    const auto currentBefore = std::make_pair (engine().synthBank.load(), engine().synthProgram.load());

    struct Case
    {
        const char* what;
        bool useLoadedData;
    };

    for (auto c : { Case { "loaded data on", true }, Case { "loaded data off", false } })
    {
        SCOPED_TRACE (c.what);

        // The switch toggles on mouseDown, so it is clicked only when its state differs from the
        // case.
        if (page->useLoadedDataSwitch.isOn != c.useLoadedData)
        {
            page->useLoadedDataSwitch.mouseDown (makeMouseEvent (page->useLoadedDataSwitch, { 5, 5 }));
            pump();
        }

        ASSERT_EQ (engine().useLoadedData.load(), c.useLoadedData);

        pressButton (page->bankB);
        settle();
        // The current program is reset after pressing bank B, so that each case starts from the
        // same current bank and program.
        engine().selectProgram (currentBefore.first, currentBefore.second, false, false);
        pump();
        driver->clearSent();

        page->programList.fillList (0, 1);
        clickRow (3);
        settle();

        EXPECT_EQ (editBuffer(), mirror (1, 3));
        EXPECT_EQ (main->getEditorPanel().getProgramDisplay().programName, engine().getBank (1)->getProgramName (3));

        if (c.useLoadedData)
        {
            EXPECT_TRUE (driver->getSentBytes().empty());
            EXPECT_EQ (std::make_pair (engine().synthBank.load(), engine().synthProgram.load()), currentBefore);
        }
        else
        {
            EXPECT_EQ (sentShortMessages(), (std::vector<std::vector<juce::uint8>> { { 0xb0, 32, 1 }, { 0xc0, 3 } }));
            EXPECT_EQ (std::make_pair (engine().synthBank.load(), engine().synthProgram.load()), std::make_pair (1, 3));
        }
    }
}

// Sets up an automated value for byte 20 that the synthesizer has already applied, then calls up a
// program that holds a different value for that byte.
TEST_F (BankPageTest, AProgramCalledUpWhileAnAutomatedValueWaitsForTheBankLockReplacesIt)
{
    // Host automation sets the filter frequency while another thread holds the bank lock,
    // so the value waits; then the user calls a program up. The editor, the host and the
    // synthesizer all end with the program's value.
    constexpr int byte = 20, bank = 1, slot = 3;
    const auto maximum = engine().paramInfo.getMaximum (byte);
    const auto program = mirror (bank, slot);
    const auto programValue = (int) program[byte];
    // The waiting value is shifted half the range away from the program's value and wrapped; for
    // example, with value 10 and maximum 127 it is (10 + 63) % 128 = 73.
    const auto waitingValue = (programValue + maximum / 2) % (maximum + 1);

    std::vector<int> byteOfNrpn;

    for (int number = 0; number < ParamInfoTable::numNrpns; ++number)
        byteOfNrpn.push_back (engine().paramInfo.getProgramByteForNrpn (number));

    // The simulated synthesizer applies each NRPN to the program byte the engine maps it to, so
    // its edit buffer can be compared byte for byte.
    synth->setNrpnTargets (byteOfNrpn);
    SimulatedSynth::Record record {};
    std::copy (program.begin(), program.end(), record.begin());
    synth->setProgram (bank, slot, record);

    {
        std::atomic<bool> taken { false }, released { false };
        // This thread holds the bank lock until released is set; the main thread waits for taken
        // so that the parameter change is made only while the lock is held.
        std::thread holder ([&]
        {
            const juce::ScopedLock sl (engine().getBankLock());
            taken = true;

            while (! released.load())
                juce::Thread::sleep (1);
        });

        while (! taken.load())
            juce::Thread::sleep (1);

        // The parameter takes a value normalised to 0..1, so the waiting value is divided by the
        // maximum; joining before release makes the change finish while the lock is still held.
        std::thread audioThread ([&] { processor->getParameters()[byte]->setValue ((float) waitingValue / (float) maximum); });
        audioThread.join();
        released = true;
        holder.join();
    }

    ASSERT_TRUE (synth->waitUntilIdle());
    // The synthesizer must already hold the waiting value, so the later check shows the program
    // replaced it rather than that the value never arrived.
    ASSERT_EQ ((int) synth->getEditBuffer()[byte], waitingValue);

    // The click's change message is delivered at once: nothing else runs in between.
    auto& list = page->programList;
    list.fillList (0, bank);
    // The y position is in the middle of the slot's row.
    list.mouseDown (makeMouseEvent (list, { 80, slot * list.rowHeight + 5 }));
    list.dispatchPendingMessages();
    settle();
    pump (100);

    EXPECT_EQ (editBuffer(), program);
    EXPECT_FLOAT_EQ (processor->getParameters()[byte]->getValue(), (float) programValue / (float) maximum);
    EXPECT_EQ ((int) synth->getEditBuffer()[byte], programValue);
    EXPECT_EQ (main->getEditorPanel().getControl (byte)->value, programValue);
}

// Clicking one, two or three times before a single pump lets change notifications merge, yet the
// engine's flag must still end equal to the switch.
TEST_F (BankPageTest, UseLoadedDataFollowsTheSwitchEvenWhenChangesCoalesce)
{
    auto& led = page->useLoadedDataSwitch;

    for (int toggles : { 1, 2, 3 })
    {
        SCOPED_TRACE (toggles);

        for (int i = 0; i < toggles; ++i)
            led.mouseDown (makeMouseEvent (led, { 5, 5 }));

        pump();
        EXPECT_EQ (engine().useLoadedData.load(), led.isOn);
    }

    // The switch shows the engine's flag when the page opens again.
    main->qonsbutClicked (99);
    // The engine flag is flipped while the page is closed, so on reopening the switch must take
    // its state from the engine.
    engine().useLoadedData = ! led.isOn;
    main->qonsbutClicked (99);
    EXPECT_EQ (led.isOn, engine().useLoadedData.load());
}

TEST_F (BankPageTest, CategoryChooserOnARowWritesOnlyTheMirrorsCategoryByte)
{
    page->programList.fillList (0, 2);
    const auto before = mirror (2, 4);
    const auto editBefore = editBuffer();

    // Adding 5 modulo the 26 categories always gives a different category, and the menu item id is
    // category + 1, which keeps 0 free for a dismissed menu.
    int chosen = ((int) before[117] + 5) % 26;
    scriptMenuChoices ({ chosen + 1 });

    // A popup click right of the list's three columns opens the chooser.
    clickRow (4, popupClick(), 300);
    settle();

    auto expected = before;
    expected[117] = (juce::uint8) chosen;
    EXPECT_EQ (mirror (2, 4), expected);
    EXPECT_EQ (editBuffer(), editBefore);
    EXPECT_TRUE (driver->getSentBytes().empty());

    // An empty script dismisses the chooser.
    scriptMenuChoices ({});
    clickRow (4, popupClick(), 300);
    EXPECT_EQ (mirror (2, 4), expected) << "a dismissed chooser changes nothing";
}

TEST_F (BankPageTest, RowMenuCopiesAndPastesBetweenBanksAndTheEditBuffer)
{
    page->programList.fillList (0, 0);
    const auto source = mirror (0, 7);
    const auto sourceName = engine().getBank (0)->getProgramName (7);

    // In the row menu, item 1 copies and item 2 pastes; "Paste " is followed by the copied name
    // only once something has been copied.
    scriptMenuChoices ({ 1 });
    clickRow (7, popupClick());
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menuTexts (0), (std::vector<juce::String> { "Copy Program: " + sourceName, "Paste ",
                                                           "Save " + sourceName, "Load Program " }));

    page->programList.fillList (0, 1);
    scriptMenuChoices ({ 2 });
    clickRow (20, popupClick());
    settle();

    EXPECT_EQ (menuTexts (1)[1], "Paste " + sourceName);
    // Pasting into bank B, slot 20 changes only the mirror and the list, and sends nothing to the
    // synthesizer.
    EXPECT_EQ (mirror (1, 20), source);
    EXPECT_EQ (listName (20), sourceName) << "the list shows it after event 39";
    EXPECT_TRUE (driver->getSentBytes().empty()) << "paste sends nothing";

    // The same copy buffer serves the top bar's EDIT menu.
    scriptMenuChoices ({ 2 });
    // Choice 2 in the top bar's EDIT menu pastes the same copied program into the edit buffer.
    main->qonsbutClicked (73);
    settle();
    EXPECT_EQ (editBuffer(), source);
}

// The page shows A while C is current, so the PRESETS commands must rewrite A and leave C alone.
TEST_F (BankPageTest, PresetsMenuActsOnTheShownBank)
{
    engine().selectProgram (2, 0, false, false);
    page->programList.fillList (0, 0);     // the list shows another bank than the current one

    std::vector<Bytes> bankC;

    for (int slot = 0; slot < 128; ++slot)
        bankC.push_back (mirror (2, slot));

    // Item 102 loads factory bank C into the shown bank A.
    scriptMenuChoices ({ 102 });
    pressPageButton (page->presetsButton);

    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (menuTexts (0), (std::vector<juce::String> { "Bank A", "Bank B", "Bank C", "Initialize Program Bank A" }));

    Bank_Program factory ("");
    factory.loadFactoryBank (2);

    for (int slot = 0; slot < 128; ++slot)
        ASSERT_EQ (mirror (0, slot), toBytes (factory.getProgram (slot))) << slot;

    EXPECT_EQ (page->programList.listArg, 0) << "the page still shows the bank it changed";
    EXPECT_EQ (listName (5), factory.getProgramName (5));

    // Item 99 initialises the shown bank A with the default programs, and C's mirror must stay as
    // saved before.
    scriptMenuChoices ({ 99 });
    pressPageButton (page->presetsButton);

    Bank_Program defaults ("");
    defaults.initialiseWithDefaultPrograms();

    for (int slot = 0; slot < 128; ++slot)
    {
        ASSERT_EQ (mirror (0, slot), toBytes (defaults.getProgram (slot))) << slot;
        ASSERT_EQ (mirror (2, slot), bankC[(size_t) slot]) << "the current bank, not shown, " << slot;
    }

    EXPECT_TRUE (driver->getSentBytes().empty());
}

// Results outside each menu's bank ranges, and a dismissed menu (0), must start no transfer, send
// nothing and leave every mirror unchanged.
TEST_F (BankPageTest, MenuResultsNamingNoBankChangeNothing)
{
    struct Case
    {
        const char* what;
        // A pointer to member lets one table drive three different buttons of the page.
        QonsBut BankComp::* button;
        int result;
    };

    const Case cases[]
    {
        { "FILE load beyond C",       &BankComp::fileButton,    103 },
        { "FILE load 109",            &BankComp::fileButton,    109 },
        { "FILE save beyond C",       &BankComp::fileButton,    205 },
        { "MIDI receive 4",           &BankComp::midiButton,    4 },
        { "MIDI receive 9",           &BankComp::midiButton,    9 },
        { "MIDI transmit 103",        &BankComp::midiButton,    103 },
        { "MIDI transmit 199",        &BankComp::midiButton,    199 },
        { "MIDI 10",                  &BankComp::midiButton,    10 },
        { "PRESETS factory 103",      &BankComp::presetsButton, 103 },
        { "PRESETS factory 150",      &BankComp::presetsButton, 150 },
        { "dismissed",                &BankComp::midiButton,    0 }
    };

    std::vector<std::vector<juce::uint8>> banksBefore;

    for (int bank = 0; bank < 3; ++bank)
        for (int slot = 0; slot < 128; ++slot)
            banksBefore.push_back (mirror (bank, slot));

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        scriptMenuChoices ({ c.result });
        pressPageButton (page->*(c.button));

        EXPECT_EQ (main->getTransferOverlay(), nullptr);
        EXPECT_FALSE (engine().transferBusy.load());
    }

    settle();
    EXPECT_TRUE (driver->getSentBytes().empty());

    for (int bank = 0, i = 0; bank < 3; ++bank)
        for (int slot = 0; slot < 128; ++slot)
            ASSERT_EQ (mirror (bank, slot), banksBefore[(size_t) i++]);
}

// While a category list is shown, the PRESETS button opens no menu at all, so the scripted choice
// is never used.
TEST_F (BankPageTest, PresetsDoesNothingWhileTheListShowsACategory)
{
    pressButton (*page->categoryButtons[3]);
    scriptMenuChoices ({ 100 });
    pressPageButton (page->presetsButton);

    EXPECT_TRUE (menus.empty());
}
