#include <gtest/gtest.h>

#include "engine/MIDI_PORTS_Control.h"
#include "sim/FakePortDriver.h"

namespace
{
/** A port manager with one output of the product's kind: the output thread keeps time. */
class MidiOutputThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        driver->setTimedByPortManager (true);
        driver->addDevice (false, "Out");
        ports.updateDeviceList (false);
        ports.openDevice (false, 0, nullptr);
        ASSERT_TRUE (ports.isOutputOpen());
    }

    void waitUntilWritten()
    {
        for (int i = 0; i < 400 && ports.getOutputThread().getNumWaiting() > 0; ++i)
            juce::Thread::sleep (2);
    }

    std::shared_ptr<FakePortDriver> driver = std::make_shared<FakePortDriver>();
    MIDI_PORTS_Control ports { driver };
};

TEST_F (MidiOutputThreadTest, MessagesLeaveAtTheirDueTimesInDueOrder)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    // Two at the same time keep their order; the later one in the block leaves 10 ms after.
    juce::MidiBuffer delayed;
    delayed.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), 0);
    delayed.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 1), 0);
    delayed.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 1), 480);
    ports.sendBlock (delayed, start + 30.0, 48000.0);

    // Sent later but due now: it overtakes the delayed ones.
    ports.sendController (1, 7, 100);

    waitUntilWritten();
    const auto sent = driver->getSentMessages();
    ASSERT_EQ (sent.size(), 4u);

    EXPECT_TRUE (sent[0].message.isController());
    EXPECT_LT (sent[0].dueMs, start + 20.0);

    const double due[] = { 30.0, 30.0, 40.0 };

    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ (sent[(size_t) i].message.getNoteNumber(), 59 + i);
        EXPECT_GE (sent[(size_t) i].dueMs, start + due[i - 1] - 0.01) << i;
        EXPECT_LT (sent[(size_t) i].dueMs, start + due[i - 1] + 20.0) << i;
    }
}

TEST_F (MidiOutputThreadTest, ClosingTheOutputDropsWhatWaits)
{
    juce::MidiBuffer later;
    later.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), 0);
    ports.sendBlock (later, juce::Time::getMillisecondCounterHiRes() + 100.0, 1000.0);
    ports.closeOutput();

    juce::Thread::sleep (150);
    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_EQ (ports.getOutputThread().getNumWaiting(), 0);

    // A port opened again sends what it is given from then on.
    ports.openDevice (false, 0, nullptr);
    ports.sendController (1, 7, 1);
    waitUntilWritten();
    EXPECT_EQ (driver->getSentMessages().size(), 1u);
}

TEST (MidiOutputThreadRingTest, AFullRingDropsAndCountsWithoutWriting)
{
    // No device: nothing empties the ring.
    MidiOutputThread thread;
    std::vector<juce::uint8> sysex ((size_t) 60000, 0x10);
    sysex.front() = 0xf0;
    sysex.back() = 0xf7;

    juce::MidiBuffer buffer;
    buffer.addEvent (sysex.data(), (int) sysex.size(), 0);

    const int fit = MidiOutputThread::ringBytes / 60016;

    for (int i = 0; i < fit + 2; ++i)
        thread.queue (buffer, 0.0, 1000.0);

    EXPECT_EQ (thread.getNumWaiting(), fit);
    EXPECT_EQ (thread.getNumDropped(), 2);
}
} // namespace
