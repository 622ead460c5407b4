/*
 * Drives the MIDI setup dialog through the editor and checks what reaches the fake port driver,
 * the simulated synthesizer, the engine and the two settings files. Each test starts from a
 * deleted settings folder, a fresh default-build processor and an open editor. It opens the dialog
 * with the top bar's MIDI command, picks ports through scripted menus and pumps the message loop
 * so queued work runs. Restarts build a new processor over the same driver, so a port choice must
 * outlive the old processor and be found again by name, or by identifier and position when names
 * repeat.
 */
#include "MidiPagesTestFixture.h"

using namespace MidiPagesTest;

namespace
{
    // Adds a default-build processor and an open editor to the shared fixture, so every test here
    // can reach the dialog with pressMidi.
    class MidiSetupTest : public MidiPagesFixture
    {
    protected:
        void SetUp() override
        {
            // The base SetUp has to run first: it clears the settings folder and creates the
            // driver and synthesizer that makeProcessor hands to the processor.
            MidiPagesFixture::SetUp();
            makeProcessor();
            openEditor();
        }
    };
}

TEST_F (MidiSetupTest, PortsChosenByMenuOpenTheNamedDevicesAndAreKeptAcrossARestart)
{
    auto* setup = pressMidi();
    ASSERT_NE (setup, nullptr);
    // Each list holds NONE at index 0, then the devices in driver order, so the synthesizer's
    // ports, which exist before Keys In and Keys Out are added, sit at index 1.
    EXPECT_EQ (setup->inputChoices, juce::StringArray ("NONE", fromSynth, "Keys In"));
    EXPECT_EQ (setup->outputChoices, juce::StringArray ("NONE", toSynth, "Keys Out"));
    EXPECT_FALSE (setup->inputOpen);

    // countGlobalRequests counts matching messages across the synthesizer's whole log, so a
    // baseline is taken before the choices.
    const int requestsBefore = countGlobalRequests();
    choosePort (*setup, false, toSynth);
    choosePort (*setup, true, fromSynth);
    // settle waits until the synthesizer is idle and then pumps, so its answer has reached the
    // dialog before the status line is read.
    settle();

    EXPECT_TRUE (driver->isOutputOpen (toSynth));
    EXPECT_TRUE (driver->isInputStarted (fromSynth));
    EXPECT_EQ (setup->outputChoice, 1);
    EXPECT_EQ (setup->inputChoice, 1);
    EXPECT_TRUE (setup->outputOpen && setup->inputOpen);

    // Each choice asks the synthesizer for its globals; it answers, so the status says so.
    EXPECT_GE (countGlobalRequests(), requestsBefore + 1);
    EXPECT_EQ (setup->statusLine.text, "SYN:  RIZED DSK ON-LINE");

    // OK saves both files and closes the dialog.
    MenuRunner::setScript ({});
    // With an empty script any menu would be dismissed; OK is pressed by calling the dialog's
    // state-change handler with its own button.
    setup->qonsbutStateChanged (&setup->okButton);
    pump (30);
    EXPECT_EQ (mainComp().getMidiSetup(), nullptr);
    EXPECT_FALSE (mainComp().isMidiSetupOpen());

    const auto ports = savedPortSettings();
    // The port settings hold the input name at index 0 and the output name at index 1.
    EXPECT_EQ (ports[0], fromSynth);
    EXPECT_EQ (ports[1], toSynth);

    // A restart opens the same devices by name, wherever they now stand in the lists.
    driver->insertDevice (false, 0, "Another Out");
    driver->insertDevice (true, 0, "Another In");
    // The inserts at index 0 shift every device one place later, so only a lookup by name can
    // reopen the synthesizer's ports; makeProcessor destroys the old processor first.
    makeProcessor();
    EXPECT_TRUE (driver->isOutputOpen (toSynth));
    EXPECT_TRUE (driver->isInputStarted (fromSynth));
    EXPECT_FALSE (driver->isOutputOpen ("Another Out"));
}

TEST_F (MidiSetupTest, OfTwoDevicesWithOneNameTheOneChosenIsOpenedStoredAndReopened)
{
    for (auto isInput : { true, false })
    {
        // The two devices of each kind share a name but differ in identifier, so the lists show
        // the second, in driver order, as "USB MIDI (2)".
        driver->addDevice (isInput, "USB MIDI", isInput ? "in-a" : "out-a");
        driver->addDevice (isInput, "USB MIDI", isInput ? "in-b" : "out-b");
    }

    auto* setup = pressMidi();
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->outputChoices, juce::StringArray ("NONE", toSynth, "Keys Out", "USB MIDI", "USB MIDI (2)"));
    EXPECT_EQ (setup->inputChoices, juce::StringArray ("NONE", fromSynth, "Keys In", "USB MIDI", "USB MIDI (2)"));

    // The suffixed entry has to open out-b and in-b, not the first device with that name.
    choosePort (*setup, false, "USB MIDI (2)");
    choosePort (*setup, true, "USB MIDI (2)");

    EXPECT_TRUE (driver->isDeviceOpen (false, "out-b"));
    EXPECT_FALSE (driver->isDeviceOpen (false, "out-a"));
    EXPECT_TRUE (driver->isDeviceOpen (true, "in-b"));
    EXPECT_FALSE (driver->isDeviceOpen (true, "in-a"));
    EXPECT_EQ (setup->outputChoices[setup->outputChoice], "USB MIDI (2)");
    EXPECT_EQ (setup->inputChoices[setup->inputChoice], "USB MIDI (2)");
    EXPECT_TRUE (setup->outputOpen && setup->inputOpen);

    mainComp().qonsbutClicked (77);   // closing writes the port settings
    ASSERT_EQ (mainComp().getMidiSetup(), nullptr);

    // The next start opens the same devices: in the same order, with the two swapped
    // (their identifiers tell), and with new identifiers in the old order (their places tell).
    struct Restart { const char* what; std::vector<std::pair<const char*, const char*>> devices; const char* expected; const char* shown; };
    // expected is the output identifier that should open and shown is the entry the dialog then
    // selects. After the swap, out-b comes first in the list, so it shows as plain "USB MIDI".
    // With new identifiers only position is left, so the second device, out-d, is opened.
    const Restart restarts[] =
    {
        { "same order",      { { "out-a", "in-a" }, { "out-b", "in-b" } },     "out-b", "USB MIDI (2)" },
        { "swapped",         { { "out-b", "in-b" }, { "out-a", "in-a" } },     "out-b", "USB MIDI" },
        { "new identifiers", { { "out-c", "in-c" }, { "out-d", "in-d" } },     "out-d", "USB MIDI (2)" },
    };

    for (const auto& r : restarts)
    {
        SCOPED_TRACE (r.what);
        // The old processor goes before the devices change, so it saves against the original list
        // and the new one starts against the changed list.
        closeEditor();
        processor.reset();

        for (auto isInput : { true, false })
        {
            driver->removeDevice (isInput, "USB MIDI");

            for (const auto& [outId, inId] : r.devices)
                driver->addDevice (isInput, "USB MIDI", isInput ? inId : outId);
        }

        makeProcessor();
        // The input identifier takes the output's last letter; for example, "out-d" gives "in-d".
        const juce::String expectedOut (r.expected), expectedIn ("in-" + expectedOut.getLastCharacters (1));
        // Exactly one open output shows that both same-named devices were not opened.
        EXPECT_EQ (driver->getNumOpenOutputs(), 1);
        EXPECT_TRUE (driver->isDeviceOpen (false, expectedOut));
        EXPECT_TRUE (driver->isDeviceOpen (true, expectedIn));

        openEditor();
        setup = pressMidi();
        ASSERT_NE (setup, nullptr);
        EXPECT_EQ (setup->outputChoices[setup->outputChoice], r.shown);
        EXPECT_EQ (setup->inputChoices[setup->inputChoice], r.shown);
        // An empty missing name means the stored port was found and not reported as gone.
        EXPECT_TRUE (setup->missingOutputName.isEmpty());
        mainComp().qonsbutClicked (77);
    }

    // A unique name is stored as it always was.
    setup = pressMidi();
    // A unique name is stored plainly, with no suffix.
    choosePort (*setup, false, "Keys Out");
    mainComp().qonsbutClicked (77);
    EXPECT_EQ (savedPortSettings()[1], "Keys Out");
}

TEST_F (MidiSetupTest, ADeviceListThatChangesWhileTheMenuIsOpenStillOpensTheDeviceClicked)
{
    auto* setup = pressMidi();
    ASSERT_NE (setup, nullptr);

    // While the menu is up a device arrives in front and another leaves.
    choosePort (*setup, false, "Keys Out", [this]
    {
        // Runs after the menu is shown but before its result is used, so the choice is carried out
        // against a device list that differs from the one displayed.
        driver->insertDevice (false, 0, "Surprise Out");
        driver->removeDevice (false, toSynth);
    });

    EXPECT_TRUE (driver->isOutputOpen ("Keys Out"));
    EXPECT_FALSE (driver->isOutputOpen ("Surprise Out"));
    // The engine's portSettings use the same layout as the saved file, with the output at index 1.
    EXPECT_EQ (engine().portSettings[1], "Keys Out");
    EXPECT_EQ (setup->outputChoices[setup->outputChoice], "Keys Out");
    EXPECT_TRUE (setup->outputOpen);

    // The device clicked disappears before the choice is carried out: nothing opens, and
    // the dialog shows "NONE" with the name it could not find.
    choosePort (*setup, true, "Keys In", [this] { driver->removeDevice (true, "Keys In"); });

    // The clicked input is gone by the time the choice runs, so the name lookup fails: no input
    // opens and the dialog keeps the name it could not find.
    EXPECT_FALSE (engine().getPorts().isInputOpen());
    EXPECT_EQ (driver->getNumOpenInputs(), 0);
    EXPECT_EQ (setup->inputChoice, 0);
    EXPECT_FALSE (setup->inputOpen);
    EXPECT_EQ (setup->missingInputName, "Keys In");
}

TEST_F (MidiSetupTest, ChoosingNoneClosesThePortAndStoresNone)
{
    auto* setup = pressMidi();
    choosePort (*setup, false, toSynth);
    ASSERT_TRUE (driver->isOutputOpen (toSynth));

    // NONE is index 0; choosing it closes the open output and does not open anything.
    choosePort (*setup, false, "NONE");
    EXPECT_FALSE (engine().getPorts().isOutputOpen());
    EXPECT_EQ (driver->getNumOpenOutputs(), 0);
    EXPECT_EQ (engine().portSettings[1], "NONE");
    EXPECT_EQ (setup->outputChoice, 0);
    EXPECT_TRUE (setup->missingOutputName.isEmpty());

    // The log is cleared first so earlier traffic doesn't count; with no output, neither an NRPN
    // nor a dump request may reach the synthesizer.
    synth->clearLog();
    engine().sendNrpn (20, 1);
    engine().requestGlobalDump();
    settle();
    EXPECT_TRUE (synth->getReceivedMessages().empty());
}

TEST_F (MidiSetupTest, MenusOpenOnlyInsideThePortBoxesAndOnlyWithDevices)
{
    auto* setup = pressMidi();
    MenuRunner::setScript ([] (const juce::PopupMenu&) { return 0; });

    // The hits below mark the boxes' edges: the input box spans x 61..349 and y 81..103, and the
    // output box spans y 131..153. Each miss lies one pixel outside on a single axis; y 92 and 142
    // are the centres choosePort uses.
    const juce::Point<int> misses[] = { { 60, 92 }, { 350, 92 }, { 200, 80 }, { 200, 104 }, { 200, 130 }, { 200, 154 } };

    for (auto p : misses)
        setup->mouseDown (makeMouseEvent (*setup, p));

    EXPECT_EQ (MenuRunner::getShowCount(), 0);

    for (auto p : { juce::Point<int> (61, 81), juce::Point<int> (349, 103), juce::Point<int> (61, 131), juce::Point<int> (349, 153) })
        setup->mouseDown (makeMouseEvent (*setup, p));

    // Each of the four corner presses shows a menu, and the script dismisses every one.
    EXPECT_EQ (MenuRunner::getShowCount(), 4);

    // A dismissed menu changes and reports nothing.
    EXPECT_EQ (setup->resultCode, 0);
    EXPECT_EQ (setup->inputChoice, 0);

    // With no device of a kind, only "NONE" is listed and no menu opens.
    MenuRunner::setScript ([] (const juce::PopupMenu&) { return 0; });
    // A list of only NONE stands for having no inputs; the second call passes an id that names
    // neither port, and neither call may show a menu.
    setup->inputChoices = juce::StringArray ("NONE");
    setup->showPortMenu (MIDI_Setup::inputChosen);
    setup->showPortMenu (999);
    EXPECT_EQ (MenuRunner::getShowCount(), 0);
}

TEST_F (MidiSetupTest, ASavedPortThatIsGoneAtTheNextStartStaysClosedAndIsNamedInTheSetup)
{
    auto* setup = pressMidi();
    choosePort (*setup, false, "Keys Out");
    choosePort (*setup, true, "Keys In");
    mainComp().qonsbutClicked (77);   // a second "MIDI" closes it and writes the port settings
    ASSERT_EQ (mainComp().getMidiSetup(), nullptr);

    // Only the output is removed, so at the next start the input reopens while the output stays
    // closed and the dialog keeps its name.
    driver->removeDevice (false, "Keys Out");
    makeProcessor();
    openEditor();

    EXPECT_FALSE (engine().getPorts().isOutputOpen());
    EXPECT_TRUE (driver->isInputStarted ("Keys In"));

    setup = pressMidi();
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->outputChoice, 0);
    EXPECT_FALSE (setup->outputOpen);
    EXPECT_EQ (setup->missingOutputName, "Keys Out");
    EXPECT_TRUE (setup->missingInputName.isEmpty());
    EXPECT_EQ (setup->inputChoices[setup->inputChoice], "Keys In");
}

TEST_F (MidiSetupTest, OpeningTheSetupRefreshesTheListsAndAsksForTheGlobalsOnce)
{
    driver->addDevice (true, "Late In");
    engine().openPort (false, -1);
    engine().openPortByName (false, toSynth);
    // The log is cleared after connecting, so the single request counted below comes from opening
    // the dialog.
    synth->clearLog();

    auto* setup = pressMidi();
    settle();
    EXPECT_TRUE (setup->inputChoices.contains ("Late In"));
    EXPECT_EQ (countGlobalRequests(), 1);
    EXPECT_EQ (setup->outputChoices[setup->outputChoice], toSynth);
    EXPECT_TRUE (setup->outputOpen);

    // The second "MIDI" closes it without OK's request and settings save.
    MidiCntrState::getSettingsFile().deleteFile();
    // The settings file was deleted just before, so its absence afterwards shows the second MIDI
    // press did not save it, while the port settings file exists.
    synth->clearLog();
    mainComp().qonsbutClicked (77);
    settle();
    EXPECT_EQ (mainComp().getMidiSetup(), nullptr);
    EXPECT_EQ (countGlobalRequests(), 0);
    EXPECT_FALSE (MidiCntrState::getSettingsFile().existsAsFile());
    EXPECT_TRUE (MidiCntrState::getPortSettingsFile().existsAsFile());
}

TEST_F (MidiSetupTest, SwitchBoxesSetTheEngineAndItsSettingsAsTheBoxesShow)
{
    // Each case pairs a pointer to one of the engine's atomic flags with the settings item that
    // mirrors it.
    struct Case { std::atomic<bool> MidiCntrState::* flag; int item; };

    auto* setup = pressMidi();
    const Case table[] = {
        { &MidiCntrState::clockOn, 44 },
        { &MidiCntrState::hostToSynthThru, 8 },
        { &MidiCntrState::synthToHostThru, 47 },
    };
    Check_But* boxes[] = { setup->clockBox.get(), setup->hostThruBox.get(), setup->inputThruBox.get() };

    for (size_t i = 0; i < 3; ++i)
    {
        auto& box = *boxes[i];
        // Each box must start in the engine's state. A press and release then flips both, and the
        // item is written as "1" or "0" in memory and in the saved file.
        const bool before = (engine().*(table[i].flag)).load();
        EXPECT_EQ (box.isChecked, before);

        box.mouseDown (makeMouseEvent (box, { 5, 5 }));
        box.mouseUp (makeMouseEvent (box, { 5, 5 }));
        pump (30);

        EXPECT_EQ ((engine().*(table[i].flag)).load(), ! before) << i;
        EXPECT_EQ (engine().getSettingsItem (table[i].item), ! before ? "1" : "0") << i;
        EXPECT_EQ (savedSettings()[table[i].item], ! before ? "1" : "0") << i;
    }

    // Two boxes clicked between two deliveries: one change message, both applied.
    const bool clockBefore = engine().clockOn.load();
    const bool thruBefore = engine().synthToHostThru.load();
    // Only mouseDown is sent, and no pump runs between the two boxes, so both changes are pending
    // at once.
    setup->clockBox->mouseDown (makeMouseEvent (*setup->clockBox, { 5, 5 }));
    setup->inputThruBox->mouseDown (makeMouseEvent (*setup->inputThruBox, { 5, 5 }));
    pump (30);
    EXPECT_EQ (engine().clockOn.load(), ! clockBefore);
    EXPECT_EQ (engine().synthToHostThru.load(), ! thruBefore);

    // The same box twice: the engine ends where the box is.
    setup->clockBox->mouseDown (makeMouseEvent (*setup->clockBox, { 5, 5 }));
    // Two presses on one box bring it back to where it started; whatever the queued messages
    // carry, the engine must end up matching the box.
    setup->clockBox->mouseDown (makeMouseEvent (*setup->clockBox, { 5, 5 }));
    pump (30);
    EXPECT_EQ (engine().clockOn.load(), setup->clockBox->isChecked);
}

TEST_F (MidiSetupTest, TheSysexSizeSelectorAlternatesAndReachesThePortSettingsOnClose)
{
    auto* setup = pressMidi();
    EXPECT_EQ (setup->sysexSizeSelector.text, "SySex Size");

    juce::StringArray shown;
    // The script records the menu's texts and returns item id 2, which the checks below show to be
    // the "256" entry, setting 1.
    MenuRunner::setScript ([&] (const juce::PopupMenu& menu) { shown = menuTexts (menu); return 2; });
    setup->sysexSizeSelector.mouseDown (makeMouseEvent (setup->sysexSizeSelector, { 50, 8 }));
    pump (30);
    EXPECT_EQ (shown, juce::StringArray ({ "SySex Size", "256" }));
    EXPECT_EQ (setup->sysexSizeSelector.text, "256");
    EXPECT_EQ (engine().getPorts().sysexSizeSetting.load(), 1);
    EXPECT_EQ (setup->resultCode, 0);   // nothing reported

    mainComp().qonsbutClicked (77);
    // The sysex size is saved at index 3 of the port settings when the dialog closes.
    EXPECT_EQ (savedPortSettings()[3], "1");

    setup = pressMidi();
    EXPECT_EQ (setup->sysexSizeSelector.text, "256");

    // Choosing the first entry puts the selector back to its default text and setting 0.
    MenuRunner::setScript (choose ("SySex Size"));
    setup->chooseSysexSize();
    EXPECT_EQ (setup->sysexSizeSelector.text, "SySex Size");
    EXPECT_EQ (engine().getPorts().sysexSizeSetting.load(), 0);
}

TEST_F (MidiSetupTest, GlobalsButtonTogglesThePanelAndItsCloseBoxClosesItAfterAMoment)
{
    // The output is opened first so the globals request can reach the synthesizer.
    engine().openPortByName (false, toSynth);
    auto* setup = pressMidi();
    settle();
    synth->clearLog();

    setup->qonsbutStateChanged (&setup->globalsButton);
    ASSERT_NE (setup->globalsPanel, nullptr);
    EXPECT_TRUE (setup->globalsOpen);
    EXPECT_FALSE (setup->instructions.isVisible());
    EXPECT_EQ (setup->globalsPanel->getBounds(), juce::Rectangle<int> (38, 285, 750, 280));
    settle();
    EXPECT_EQ (countGlobalRequests(), 1);

    setup->qonsbutStateChanged (&setup->globalsButton);
    EXPECT_EQ (setup->globalsPanel, nullptr);
    EXPECT_TRUE (setup->instructions.isVisible());

    // The close box: only presses inside 9..24 count, and the panel goes 100 ms later.
    setup->toggleGlobals();
    auto* panel = setup->globalsPanel.get();

    // Each press lies outside 9..24 on at least one axis, so 150 ms later the panel must still
    // exist.
    for (auto p : { juce::Point<int> (8, 8), juce::Point<int> (25, 25), juce::Point<int> (9, 25) })
        panel->mouseDown (makeMouseEvent (*panel, p));

    pump (150);
    ASSERT_NE (setup->globalsPanel, nullptr);

    // 24,24 is inside the close box, yet the panel survives the press itself and goes only when
    // the delayed close runs.
    panel->mouseDown (makeMouseEvent (*panel, { 24, 24 }));
    EXPECT_NE (setup->globalsPanel, nullptr);
    ASSERT_TRUE (pumpUntil ([setup] { return setup->globalsPanel == nullptr; }, 1000));
    EXPECT_FALSE (setup->globalsOpen);

    // A close box clicked just before the dialog goes: the pending close finds nothing.
    setup->toggleGlobals();
    setup->globalsPanel->mouseDown (makeMouseEvent (*setup->globalsPanel, { 9, 9 }));
    // The dialog closes before the 100 ms close runs; the 200 ms pump lets that close fire after
    // the dialog has gone.
    mainComp().qonsbutClicked (77);
    pump (200);
    EXPECT_EQ (mainComp().getMidiSetup(), nullptr);
}

TEST_F (MidiSetupTest, ClosingTheEditorWithTheSetupOpenKeepsThePortsChosen)
{
    auto* setup = pressMidi();
    choosePort (*setup, false, "Keys Out");
    // Closing the editor while the dialog is open still writes the port settings, which the file
    // and the next processor both show.
    closeEditor();

    EXPECT_EQ (savedPortSettings()[1], "Keys Out");
    makeProcessor();
    EXPECT_TRUE (driver->isOutputOpen ("Keys Out"));
}
