/*
 * Checks how the engine picks and keeps MIDI devices by name when the device list changes. It also
 * checks how the settings file is written when a global dump arrives on another thread, and the
 * PortChoice text format. That text holds a device name, optionally followed by its place among
 * devices of the same name and its identifier. Matching tries the identifier first, then the
 * place, then the first device of that name. Tests compare the driver's open devices and the
 * settings files on disk, not only the engine's own state.
 */
#include "EngineTestHelpers.h"

#include "engine/PortChoice.h"

#include <thread>

using namespace EngineTest;

namespace
{
    class PortChoiceTest : public EngineFixture {};

    // Reads the file from disk, so a test sees only what was actually written, not the engine's
    // list.
    juce::StringArray savedSettings()
    {
        return MidiCntrState::splitSettings (MidiCntrState::getSettingsFile().loadFileAsString());
    }
}

TEST_F (PortChoiceTest, OpeningByNameFindsTheDeviceWhereverTheListNowHasIt)
{
    driver->addDevice (false, "Out X");
    driver->addDevice (false, "Out Y");
    engine->getPorts().updateDeviceList (false);

    // Devices come and go after the list was read: the name still finds the right one.
    driver->insertDevice (false, 0, "Newcomer");
    driver->removeDevice (false, "Out X");

    EXPECT_TRUE (engine->openPortByName (false, "Out Y"));
    EXPECT_TRUE (driver->isOutputOpen ("Out Y"));
    EXPECT_FALSE (driver->isOutputOpen (toSynth));   // the port it replaced is closed
    // The selection index matches the place of "Out Y" in the engine's device list.
    EXPECT_EQ (engine->getPorts().getDeviceNames (false)[engine->getPorts().selectedOutput.load()], "Out Y");

    // A name that is gone leaves the direction closed, and nothing goes anywhere.
    EXPECT_FALSE (engine->openPortByName (false, "Out X"));
    EXPECT_FALSE (engine->getPorts().isOutputOpen());
    EXPECT_EQ (driver->getNumOpenOutputs(), 0);
    driver->clearSent();
    engine->sendNrpn (384, 3);
    EXPECT_TRUE (driver->getSentMessages().empty());

    EXPECT_TRUE (engine->openPortByName (true, fromSynth));
    EXPECT_TRUE (driver->isInputStarted (fromSynth));
}

TEST_F (PortChoiceTest, TheSelectionFollowsTheOpenDeviceWhenTheListIsReordered)
{
    auto& ports = engine->getPorts();
    // The name of the open output is captured before new devices push it down the list.
    const auto openName = ports.getDeviceNames (false)[ports.selectedOutput.load()];

    driver->insertDevice (false, 0, "Front 1");
    driver->insertDevice (false, 0, "Front 2");
    driver->insertDevice (true, 0, "Front In");
    ports.updateDeviceList (false);
    ports.updateDeviceList (true);

    EXPECT_EQ (ports.getDeviceNames (false)[ports.selectedOutput.load()], openName);
    EXPECT_EQ (ports.getDeviceNames (true)[ports.selectedInput.load()], fromSynth);

    // Once closed, no entry is selected any more after a refresh.
    ports.closeOutput();
    ports.updateDeviceList (false);
    // A closed output selects no entry, so the refresh yields -1.
    EXPECT_EQ (ports.selectedOutput.load(), -1);
}

TEST_F (PortChoiceTest, AGlobalDumpFromTheMidiThreadLeavesTheSaveToTheMessageThread)
{
    engine->connectionCheckShown = true;
    engine->connectionRound = 2;
    engine->connectionTry = 3;
    // The file is deleted, so its existence later shows whether a save took place.
    MidiCntrState::getSettingsFile().deleteFile();

    // The dump arrives on a thread other than the message thread, as a MIDI callback would.
    std::thread midiThread ([this]
    {
        driver->deliver (fromSynth, messageOf ({ 0xf0, 0x01, 0x25, 0x0f, 0x01, 0x00, 0xf7 }));
    });
    midiThread.join();

    // The numbers are in the list at once; the file is written by the message thread.
    EXPECT_TRUE (engine->globalsReceived.load());
    EXPECT_EQ (engine->getSettingsItem (1), "2");
    // The value is in the list at once, but the file is not written until the message thread runs.
    EXPECT_FALSE (MidiCntrState::getSettingsFile().existsAsFile());

    // Running the dispatch loop lets the queued save run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    const auto saved = savedSettings();
    ASSERT_EQ (saved.size(), MidiCntrState::numRunningSettings);
    EXPECT_EQ (saved[1], "2");
    EXPECT_EQ (saved[2], "3");
}

TEST_F (PortChoiceTest, AnEngineDestroyedWithASavePendingSavesOnceAndNeverCallsBack)
{
    engine->connectionCheckShown = true;

    std::thread midiThread ([this]
    {
        driver->deliver (fromSynth, messageOf ({ 0xf0, 0x01, 0x25, 0x0f, 0x01, 0x00, 0xf7 }));
    });
    midiThread.join();

    // The engine is destroyed while its save is still queued; the dispatch loop that follows must
    // not call back into it.
    engine.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (savedSettings()[1], "0");
}

TEST_F (PortChoiceTest, AStoredChoiceOpensTheDeviceItNamesAmongDevicesOfOneName)
{
    const juce::String sep = juce::String::charToString (PortChoice::separator);

    struct Case { juce::String stored; const char* expected; };
    // Three devices share the name "USB MIDI" with identifiers usb-a and usb-b; "Other" has none.
    // Places are counted from 1, so "2" is usb-b and "3" matches no device.
    const Case cases[] =
    {
        { "USB MIDI",                         "usb-a" },   // a file from before: the first of the name
        { "USB MIDI" + sep + "2" + sep + "usb-b", "usb-b" },
        { "USB MIDI" + sep + "1" + sep + "usb-b", "usb-b" },   // the identifier counts first
        { "USB MIDI" + sep + "2" + sep + "gone",  "usb-b" },   // then the place among the name
        { "USB MIDI" + sep + "3" + sep + "gone",  "usb-a" },   // then the name
        { "USB MIDI" + sep + "junk",              "usb-a" },
        { "Other",                            "id:Other" },
        { "Gone",                             nullptr },
        { "NONE",                             nullptr },
    };

    driver->addDevice (false, "USB MIDI", "usb-a");
    driver->addDevice (false, "Other");
    driver->addDevice (false, "USB MIDI", "usb-b");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.replaceCharacter (PortChoice::separator, '|'));
        // A fresh engine each case reads the port settings file when it is built.
        engine.reset();
        const auto bytes = MidiCntrState::makePortSettingsBytes ({ "NONE", c.stored, "NONE", "0" });
        ASSERT_TRUE (MidiCntrState::getPortSettingsFile().replaceWithData (bytes.getData(), bytes.getSize()));

        engine = makeEngine (driver);
        // The stored text must survive loading unchanged, even when it names no device.
        EXPECT_EQ (engine->portSettings[1], c.stored);   // read back unchanged

        if (c.expected == nullptr)
        {
            EXPECT_EQ (driver->getNumOpenOutputs(), 0);
            continue;
        }

        EXPECT_EQ (driver->getNumOpenOutputs(), 1);
        EXPECT_TRUE (driver->isDeviceOpen (false, c.expected));

        // The same text opens the same device while the engine runs.
        engine->openPort (false, -1);
        EXPECT_TRUE (engine->openPortByName (false, c.stored));
        EXPECT_TRUE (driver->isDeviceOpen (false, c.expected));
    }
}

TEST_F (PortChoiceTest, AChoiceNamesItsDeviceAndReadsBackAsTheSameDevice)
{
    using Info = juce::MidiDeviceInfo;
    // The fourth identifier holds a control character, which must still round-trip through text
    // and the settings file.
    const juce::Array<Info> devices { Info ("USB MIDI", "a"), Info ("Solo", "s"), Info ("USB MIDI", "b"), Info ("USB MIDI", "c\x12") };

    // Repeated names get " (2)", " (3)" by place in order; the first keeps the plain name.
    EXPECT_EQ (PortChoice::getDisplayNames (devices), juce::StringArray ("USB MIDI", "Solo", "USB MIDI (2)", "USB MIDI (3)"));
    EXPECT_EQ (PortChoice::fromDevice (devices, 1).toText(), "Solo");   // a unique name alone, as before
    // Index 4 is past the end, so the choice gives empty text.
    EXPECT_EQ (PortChoice::fromDevice (devices, 4).toText(), "");

    for (int i = 0; i < devices.size(); ++i)
    {
        const auto text = PortChoice::fromDevice (devices, i).toText();
        EXPECT_EQ (PortChoice::fromText (text).findIn (devices), i) << i;

        // Through the port settings file and back.
        juce::StringArray list;
        MidiCntrState::parsePortSettings (MidiCntrState::makePortSettingsBytes ({ text, "NONE", "NONE", "0" }), list);
        EXPECT_EQ (list[0], text) << i;
    }
}
