/*
 * Exercises MIDI_PORTS_Control against a FakePortDriver. The fixture registers two inputs and two
 * outputs, and each test opens, closes or relists ports through the control. It then checks both
 * the control's own state (entries, selected indexes, open flags) and what the driver saw (open
 * devices, sent blocks). The control notices a change in the driver's list only when
 * updateDeviceList runs. takeSent drains the driver's sent messages, so each check sees only what
 * followed the previous one.
 */
#include "EngineTestHelpers.h"

#include <thread>

using namespace EngineTest;

namespace
{
    class PortManagerTest : public ::testing::Test
    {
    protected:
        // Both lists are read once here, so every test starts with index 0 meaning "In A"/"Out A"
        // and index 1 meaning "In B"/"Out B".
        PortManagerTest()
        {
            driver->addDevice (true, "In A");
            driver->addDevice (true, "In B");
            driver->addDevice (false, "Out A");
            driver->addDevice (false, "Out B");
            ports.updateDeviceList (true);
            ports.updateDeviceList (false);
        }

        std::shared_ptr<FakePortDriver> driver { std::make_shared<FakePortDriver>() };
        MIDI_PORTS_Control ports { driver };

        // Opening an input needs a callback; this one drops every message because these tests only
        // look at the driver side.
        struct NullCallback final : public juce::MidiInputCallback
        {
            void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
        } callback;
    };
}

TEST_F (PortManagerTest, UpdatingTwiceWithTheSameDevicesKeepsEntriesAndOpenPorts)
{
    ports.openDevice (false, 1, nullptr);
    ASSERT_TRUE (ports.isOutputOpen());
    // The raw pointer is kept to prove that relisting reuses the same entry object rather than
    // building a new one.
    auto* entryBefore = ports.outputEntries[1].get();

    ports.updateDeviceList (false);
    ports.updateDeviceList (false);

    EXPECT_EQ (ports.outputEntries[1].get(), entryBefore);
    EXPECT_TRUE (ports.isOutputOpen());
    EXPECT_EQ (ports.selectedOutput.load(), 1);
    EXPECT_TRUE (driver->isOutputOpen ("Out B"));
}

TEST_F (PortManagerTest, ADeviceAddedInFrontMovesTheOpenEntryBackWithItsPort)
{
    ports.openDevice (false, 0, nullptr);
    auto* entry = ports.outputEntries[0].get();

    // Inserting at position 0 moves "Out A" from index 0 to index 1. The open entry must follow
    // its device, so the port stays open and the next controller still goes out through it.
    driver->insertDevice (false, 0, "Out New");
    ports.updateDeviceList (false);

    ASSERT_EQ (ports.getDeviceNames (false), juce::StringArray ({ "Out New", "Out A", "Out B" }));
    EXPECT_EQ (ports.outputEntries[1].get(), entry);
    EXPECT_NE (entry->output, nullptr);

    ports.sendController (1, 7, 100);
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> { { 0xb0, 7, 100 } }));
}

TEST_F (PortManagerTest, ADeviceThatDisappearsWhileOpenIsClosedAndNothingIsSentThroughIt)
{
    ports.openDevice (false, 0, nullptr);
    // Removing the device and relisting must close the driver's port and leave the control with
    // nothing to send through, so the controller afterwards produces no bytes.
    driver->removeDevice (false, "Out A");
    ports.updateDeviceList (false);

    EXPECT_FALSE (ports.isOutputOpen());
    EXPECT_FALSE (driver->isOutputOpen ("Out A"));

    ports.sendController (1, 7, 100);
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (PortManagerTest, OpeningAnIndexOutsideTheListLeavesThePortClosed)
{
    for (int index : { 2, -1, 100 })
    {
        // Opening index 0 first makes each round start from an open port. The checks then prove
        // that an out-of-range open also closes what was open and resets the selection to -1, for
        // -1 and 100 as much as for 2, the first index past the two outputs.
        ports.openDevice (false, 0, nullptr);
        ports.openDevice (false, index, nullptr);
        EXPECT_FALSE (ports.isOutputOpen());
        EXPECT_EQ (ports.selectedOutput.load(), -1);
        EXPECT_EQ (driver->getNumOpenOutputs(), 0);

        ports.openDevice (true, index, &callback);
        EXPECT_FALSE (ports.isInputOpen());
        EXPECT_EQ (ports.selectedInput.load(), -1);
    }
}

TEST_F (PortManagerTest, ADeviceThatCannotBeOpenedLeavesThePortClosed)
{
    // With the driver refusing every open, a valid index still ends with no port and a selection
    // of -1 on both sides.
    driver->setOpenFails (true);
    ports.openDevice (false, 0, nullptr);
    ports.openDevice (true, 0, &callback);

    EXPECT_FALSE (ports.isOutputOpen());
    EXPECT_FALSE (ports.isInputOpen());
    EXPECT_EQ (ports.selectedOutput.load(), -1);
    EXPECT_EQ (ports.selectedInput.load(), -1);
}

TEST_F (PortManagerTest, OpeningANewPortClosesTheOneItReplaces)
{
    ports.openDevice (false, 0, nullptr);
    ports.openDevice (false, 1, nullptr);
    EXPECT_FALSE (driver->isOutputOpen ("Out A"));
    EXPECT_TRUE (driver->isOutputOpen ("Out B"));
    EXPECT_EQ (driver->getNumOpenOutputs(), 1);

    ports.openDevice (true, 0, &callback);
    ports.openDevice (true, 1, &callback);
    EXPECT_FALSE (driver->isInputOpen ("In A"));
    // The replaced input must be closed and uncounted, and the new one must be started, not merely
    // opened.
    EXPECT_TRUE (driver->isInputStarted ("In B"));
    EXPECT_EQ (driver->getNumOpenInputs(), 1);

    ports.sendController (1, 1, 2);
    auto sent = driver->getSentMessages();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].device, "Out B");
}

TEST_F (PortManagerTest, ClosingKeepsTheSelectionAndStopsSending)
{
    ports.openDevice (false, 1, nullptr);
    ports.openDevice (true, 1, &callback);

    // Unlike a failed open, an explicit close keeps the selected index. Sending still stops, for
    // controllers, pitch bend and sysex alike.
    ports.closeDevice (false, 1);
    ports.closeDevice (true, 1);
    ports.closeDevice (true, 5);   // no such entry: nothing

    EXPECT_FALSE (ports.isOutputOpen());
    EXPECT_FALSE (ports.isInputOpen());
    EXPECT_EQ (ports.selectedOutput.load(), 1);
    EXPECT_EQ (ports.selectedInput.load(), 1);
    EXPECT_EQ (driver->getNumOpenInputs(), 0);

    ports.sendController (1, 7, 1);
    ports.sendPitchBend (1, 8192);
    const juce::uint8 sysex[] = { 0xf0, 0x01, 0x25, 0x0e, 0xf7 };
    ports.sendSysex (sysex, 5);
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (PortManagerTest, ChannelMessagesCarryTheClampedChannel)
{
    ports.openDevice (false, 0, nullptr);

    // Channels 1 to 16 map to status 0xb0 to 0xbf. For channel 3 with controller 130 and value
    // 200, 130 & 127 = 2 and 200 & 127 = 72, giving b2 02 48.
    const struct { int channel, controller, value; Bytes expected; } cases[] =
    {
        { 1, 7, 100,   { 0xb0, 7, 100 } },
        { 16, 7, 100,  { 0xbf, 7, 100 } },
        { 0, 7, 100,   { 0xb0, 7, 100 } },     // channel 0 sends on channel 1
        { 17, 7, 100,  {} },                   // refused
        { -1, 7, 100,  {} },
        { 3, 130, 200, { 0xb2, 2, 72 } }       // controller and value masked to 7 bits
    };

    for (auto& c : cases)
    {
        ports.sendController (c.channel, c.controller, c.value);
        const auto sent = takeSent (*driver);

        if (c.expected.empty())
            EXPECT_TRUE (sent.empty()) << "channel " << c.channel;
        else
            EXPECT_EQ (sent, std::vector<Bytes> { c.expected }) << "channel " << c.channel;
    }

    // Pitch bend splits the 14-bit value into low then high 7 bits: 8192 is 64 × 128, so 00 40,
    // and 16383 gives 7f 7f. Channel 17 is refused, leaving two messages.
    ports.sendPitchBend (1, 8192);
    ports.sendPitchBend (16, 16383);
    ports.sendPitchBend (17, 0);
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> { { 0xe0, 0x00, 0x40 }, { 0xef, 0x7f, 0x7f } }));
}

TEST_F (PortManagerTest, EachSendIsOneBlockDueNow)
{
    ports.openDevice (false, 0, nullptr);
    // The two timestamps bracket both sends, so each block's due time must fall between them:
    // nothing is scheduled for later.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    ports.sendController (1, 7, 1);
    const juce::uint8 sysex[] = { 0xf0, 0x01, 0x25, 0x06, 0xf7 };
    ports.sendSysex (sysex, 5);
    const auto after = juce::Time::getMillisecondCounterHiRes();

    const auto sent = driver->getSentMessages();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_NE (sent[0].blockIndex, sent[1].blockIndex);

    for (auto& m : sent)
    {
        EXPECT_GE (m.dueMs, before);
        EXPECT_LE (m.dueMs, after);
    }

    EXPECT_EQ (bytesOf (sent[1].message), (Bytes { 0xf0, 0x01, 0x25, 0x06, 0xf7 }));
}

TEST_F (PortManagerTest, ClosingAndReopeningWhileOtherThreadsSendIsSafe)
{
    ports.openDevice (false, 0, nullptr);
    std::atomic<bool> stop { false };
    std::vector<std::thread> senders;

    for (int t = 0; t < 3; ++t)
    {
        // Three threads keep sending controllers and cached NRPNs while the main thread reopens,
        // closes and relists the output. Only thread 0 passes a nonzero fourth argument to
        // sendNrpnCached, so both kinds of call run. The value i & 0x3fff stays within 14 bits.
        senders.emplace_back ([&, t]
        {
            int i = 0;

            while (! stop.load())
            {
                ports.sendController (1, t, (i++) & 127);
                ports.sendNrpnCached (1, 20 + t, i & 0x3fff, t == 0 ? 5 : 0, 44100.0);
            }
        });
    }

    // Waiting for the first sent block makes sure the senders are running before the rounds begin,
    // so the reopening actually overlaps with sending.
    while (driver->getNumBlocksSent() == 0)
        std::this_thread::yield();

    for (int round = 0; round < 200; ++round)
    {
        std::this_thread::sleep_for (std::chrono::microseconds (50));
        // round % 2 alternates between the two outputs. Every third round closes the one just
        // opened, and every seventh relists and closes the whole output.
        ports.openDevice (false, round % 2, nullptr);

        if (round % 3 == 0)
            ports.closeDevice (false, round % 2);

        if (round % 7 == 0)
        {
            ports.updateDeviceList (false);
            ports.closeOutput();
        }
    }

    stop = true;

    for (auto& s : senders)
        s.join();

    // Once the senders are joined, no port may stay open, and at least one block must have reached
    // the driver.
    ports.closeOutput();
    EXPECT_EQ (driver->getNumOpenOutputs(), 0);
    EXPECT_GT (driver->getNumBlocksSent(), 0);
}
