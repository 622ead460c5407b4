#include "EngineTestHelpers.h"

#include <thread>

using namespace EngineTest;

namespace
{
    class PortChoiceTest : public EngineFixture {};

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
    EXPECT_EQ (ports.selectedOutput.load(), -1);
}

TEST_F (PortChoiceTest, AGlobalDumpFromTheMidiThreadLeavesTheSaveToTheMessageThread)
{
    engine->connectionCheckShown = true;
    engine->connectionRound = 2;
    engine->connectionTry = 3;
    MidiCntrState::getSettingsFile().deleteFile();

    std::thread midiThread ([this]
    {
        driver->deliver (fromSynth, messageOf ({ 0xf0, 0x01, 0x25, 0x0f, 0x01, 0x00, 0xf7 }));
    });
    midiThread.join();

    // The numbers are in the list at once; the file is written by the message thread.
    EXPECT_TRUE (engine->globalsReceived.load());
    EXPECT_EQ (engine->getSettingsItem (1), "2");
    EXPECT_FALSE (MidiCntrState::getSettingsFile().existsAsFile());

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

    engine.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (savedSettings()[1], "0");
}
