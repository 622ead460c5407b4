/*
 * Tests the MIDI setup page of the controller build, opened with pressMidi on an editor made by
 * openBuild. The tests check its fixed layout, which has no clock, thru or latency controls. They
 * check that result codes sent through its change message leave the settings list alone and that
 * switch items written by the instrument build survive a save. They check that it opens over the
 * write dialog only in the controller build. Finally they check that port and sysex size choices
 * are applied and written to the settings files as in the instrument build.
 */
#include "MidiPagesTestFixture.h"

using namespace MidiPagesTest;

namespace
{
    class ControllerMidiSetupTest : public MidiPagesFixture
    {
    protected:
        // Builds a processor for the chosen build and opens the editor on it. The loop test calls
        // this once per case.
        void openBuild (bool controllerBuild)
        {
            makeProcessor (controllerBuild);
            openEditor();
        }
    };
}

TEST_F (ControllerMidiSetupTest, TheControllersSetupHasNoSwitchesAndNoLatencyPanel)
{
    openBuild (true);
    auto* setup = pressMidi();
    ASSERT_NE (setup, nullptr);
    EXPECT_TRUE (setup->isControllerBuild());
    EXPECT_EQ (setup->clockBox, nullptr);
    EXPECT_EQ (setup->hostThruBox, nullptr);
    EXPECT_EQ (setup->inputThruBox, nullptr);
    EXPECT_EQ (setup->latencyPanel, nullptr);

    // These are exact pixel bounds, so any layout change must update this table.
    struct Case { juce::Component* child; juce::Rectangle<int> bounds; };
    const Case table[] = {
        { &setup->statusLine,        { 40, 30, 400, 14 } },
        { &setup->sysexSizeSelector, { 190, 172, 100, 16 } },
        { &setup->okButton,          { 690, 240, 74, 18 } },
        { &setup->globalsButton,     { 690, 200, 74, 18 } },
        { &setup->instructions,      { 40, 310, 750, 160 } },
    };

    for (const auto& c : table)
    {
        EXPECT_EQ (c.child->getBounds(), c.bounds);
        EXPECT_TRUE (c.child->isVisible());
    }

    // Five children are exactly the five table entries, so no other control is left on the page.
    EXPECT_EQ (setup->getNumChildComponents(), 5);
    // The page starts 23 pixels down and takes the main component's full width and height.
    EXPECT_EQ (setup->getBounds(), juce::Rectangle<int> (0, 23, mainComp().getWidth(), mainComp().getHeight()));
}

TEST_F (ControllerMidiSetupTest, SwitchCodesChangeNothingAndTheSwitchItemsKeepTheirValues)
{
    // A settings file written by the instrument build, with its switches on.
    {
        // An instrument-build processor sets items 8, 44 and 47 and calls loadOrSaveSettings(1).
        // Those values are on file before the controller build opens.
        makeProcessor (false);
        engine().setSettingsItem (8, "1");
        engine().setSettingsItem (44, "1");
        engine().setSettingsItem (47, "1");
        engine().loadOrSaveSettings (1);
    }

    openBuild (true);
    auto* setup = pressMidi();
    const auto delayItemsBefore = engine().getSettingsList();

    // Each code is delivered the way the page reports a result: resultCode and resultValue set,
    // then a change message. The page must stay open for every code, the unknown 999 included.
    for (int code : { 202, 206, 210, 301, 999 })
    {
        setup->resultCode = code;
        setup->resultValue = 0;
        setup->sendChangeMessage();
        pump (30);
        EXPECT_NE (mainComp().getMidiSetup(), nullptr) << code;
    }

    // The whole settings list is compared, so no code may have changed any item.
    EXPECT_EQ (engine().getSettingsList(), delayItemsBefore);

    // Pressing OK saves the settings. The switch items from the instrument build must come back as
    // "1".
    setup->qonsbutStateChanged (&setup->okButton);
    pump (30);
    const auto saved = savedSettings();
    EXPECT_EQ (saved[8], "1");
    EXPECT_EQ (saved[44], "1");
    EXPECT_EQ (saved[47], "1");
}

TEST_F (ControllerMidiSetupTest, MidiOpensOverTheWriteDialogOnlyInTheController)
{
    struct Case { bool controllerBuild; bool opens; };

    for (const auto& c : { Case { true, true }, Case { false, false } })
    {
        openBuild (c.controllerBuild);
        // The output is opened before showPanel(100), and the assert confirms the write dialog is
        // up before MIDI is pressed.
        engine().openPortByName (false, toSynth);
        mainComp().showPanel (100, true);
        ASSERT_TRUE (mainComp().isWriteDialogOpen());

        auto* setup = pressMidi();
        EXPECT_EQ (setup != nullptr, c.opens) << c.controllerBuild;

        if (setup == nullptr)
            continue;

        // Both files are deleted so that their existence after OK shows that OK wrote them. The
        // log is cleared so only the request sent on OK is counted.
        MidiCntrState::getSettingsFile().deleteFile();
        MidiCntrState::getPortSettingsFile().deleteFile();
        settle();
        synth->clearLog();

        setup->qonsbutStateChanged (&setup->okButton);
        pump (30);
        settle();

        EXPECT_EQ (mainComp().getMidiSetup(), nullptr);
        EXPECT_TRUE (mainComp().isWriteDialogOpen());
        // Exactly one globals request follows OK.
        EXPECT_EQ (countGlobalRequests(), 1);
        EXPECT_TRUE (MidiCntrState::getSettingsFile().existsAsFile());
        EXPECT_TRUE (MidiCntrState::getPortSettingsFile().existsAsFile());

        // A second "MIDI" closes it again, also over the write dialog.
        pressMidi();
        ASSERT_NE (mainComp().getMidiSetup(), nullptr);
        pressMidi();
        EXPECT_EQ (mainComp().getMidiSetup(), nullptr);
        EXPECT_TRUE (mainComp().isWriteDialogOpen());
    }
}

TEST_F (ControllerMidiSetupTest, PortsAndTheSysexSizeWorkAsInTheInstrument)
{
    openBuild (true);
    engine().openPortByName (false, toSynth);
    auto* setup = pressMidi();
    settle();
    synth->clearLog();
    MidiCntrState::getSettingsFile().deleteFile();

    // Choosing the input port starts that input and sends one globals request. It also writes the
    // settings file that was deleted above.
    choosePort (*setup, true, fromSynth);
    settle();
    EXPECT_TRUE (driver->isInputStarted (fromSynth));
    EXPECT_EQ (countGlobalRequests(), 1);
    EXPECT_TRUE (MidiCntrState::getSettingsFile().existsAsFile());

    // A dismissed size menu still rewrites the selector from the setting.
    setup->sysexSizeSelector.text = "stale";
    MenuRunner::setScript ([] (const juce::PopupMenu&) { return 0; });
    setup->chooseSysexSize();
    EXPECT_EQ (setup->sysexSizeSelector.text, "SySex Size");

    MenuRunner::setScript (choose ("256"));
    setup->chooseSysexSize();
    EXPECT_EQ (setup->sysexSizeSelector.text, "256");

    // Pressing MIDI again closes the page and writes the port settings: item 0 holds the chosen
    // input and item 3 reads "1". Reopening shows the stored size 256.
    pressMidi();
    EXPECT_EQ (savedPortSettings()[3], "1");
    EXPECT_EQ (savedPortSettings()[0], fromSynth);
    EXPECT_EQ (pressMidi()->sysexSizeSelector.text, "256");
}
