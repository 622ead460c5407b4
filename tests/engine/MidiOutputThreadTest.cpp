#include <gtest/gtest.h>

#include "EngineTestHelpers.h"
#include "engine/MIDI_PORTS_Control.h"
#include "model/ProgramRecord.h"
#include "sim/FakePortDriver.h"
#include "sim/NrpnWire.h"

#include <functional>
#include <map>
#include <mutex>
#include <thread>

#if JUCE_LINUX
 #include <sys/resource.h>
#endif

namespace
{
/** A three-byte message that carries its number n (0..262143) in its channel and data bytes. */
juce::MidiMessage numberedMessage (int n)
{
    return juce::MidiMessage (0xb0 | ((n >> 14) & 15), (n >> 7) & 127, n & 127);
}

int numberOf (const juce::MidiMessage& m)
{
    const auto* data = m.getRawData();
    return ((data[0] & 15) << 14) | (data[1] << 7) | data[2];
}

/** Messages first .. first + count - 1, all at position 0. */
juce::MidiBuffer makeNumbered (int first, int count)
{
    juce::MidiBuffer buffer;

    for (int n = first; n < first + count; ++n)
        buffer.addEvent (numberedMessage (n), 0);

    return buffer;
}

/** The value the synthesizer's NRPN number holds after these messages; -1 when none reached it. */
int lastValueOnTheWire (const std::vector<FakePortDriver::SentMessage>& wire, int nrpn)
{
    int value = -1;

    for (const auto& [number, applied] : nrpnApplications (wire))
        if (number == nrpn)
            value = applied;

    return value;
}

/** Waits until the output thread has written all it holds (a sanitizer build is slow). */
void waitUntilAllWritten (const MIDI_PORTS_Control& ports)
{
    for (int i = 0; i < 15000 && ports.getOutputThread().getNumWaiting() > 0; ++i)
        juce::Thread::sleep (2);
}

/** Queues messages first .. first + count - 1, all due at dueMs. */
void queueNumbered (MIDI_PORTS_Control& ports, int first, int count, double dueMs)
{
    ports.sendBlock (makeNumbered (first, count), dueMs, 1000.0);
}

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

TEST_F (MidiOutputThreadTest, ASlowDeviceLosesNothingWhileRingAndScheduleHaveRoom)
{
    // More three-byte messages than the ring alone holds, fewer than ring and schedule.
    constexpr int chunk = 1000, numChunks = 60, total = chunk * numChunks;
    static_assert (total * MidiOutputThread::ringBytesPerMessage (3) > MidiOutputThread::ringBytes);
    static_assert (total < MidiOutputThread::ringBytes / MidiOutputThread::ringBytesPerMessage (3)
                               + MidiOutputThread::scheduleCapacity);

    // Each device write takes 2 ms; a new chunk comes after each write, all due at once.
    driver->setWriteDelayMs (2);

    for (int c = 0; c < numChunks; ++c)
    {
        const auto writes = driver->getNumBlocksSent();
        queueNumbered (ports, c * chunk, chunk, juce::Time::getMillisecondCounterHiRes());

        for (int i = 0; i < 2000 && driver->getNumBlocksSent() == writes; ++i)
            juce::Thread::sleep (1);
    }

    EXPECT_EQ (ports.getOutputThread().getNumDropped(), 0);

    driver->setWriteDelayMs (0);

    waitUntilAllWritten (ports);

    const auto sent = driver->getSentMessages();
    ASSERT_EQ ((int) sent.size(), total);

    for (int n = 0; n < total; ++n)
        ASSERT_EQ (numberOf (sent[(size_t) n].message), n);
}

/** What the output thread is left with before it is left alone. */
struct IdleCase
{
    const char* name;
    std::function<void (MIDI_PORTS_Control&)> arrange;
};

TEST_F (MidiOutputThreadTest, TheThreadSleepsWhileNothingFallsDue)
{
    const auto farAhead = [] { return juce::Time::getMillisecondCounterHiRes() + 60000.0; };

    const IdleCase cases[] = {
        { "an open output",                       [] (MIDI_PORTS_Control&) {} },
        { "an open output whose message has left", [] (MIDI_PORTS_Control& p) { p.sendController (1, 7, 1); } },
        { "a message due in a minute",            [&] (MIDI_PORTS_Control& p) { queueNumbered (p, 0, 1, farAhead()); } },
        { "the output closed",                    [] (MIDI_PORTS_Control& p) { p.closeOutput(); } },
        { "the output closed with a message waiting",
          [&] (MIDI_PORTS_Control& p) { queueNumbered (p, 0, 1, farAhead()); p.closeOutput(); } },
    };

    for (const auto& idle : cases)
    {
        SCOPED_TRACE (idle.name);
        ports.openDevice (false, 0, nullptr);
        idle.arrange (ports);

        // Time to finish what it was given and fall asleep, then half a second alone.
        juce::Thread::sleep (100);
        const auto before = ports.getOutputThread().getNumWakeUps();
        juce::Thread::sleep (500);
        EXPECT_EQ (ports.getOutputThread().getNumWakeUps() - before, 0);
    }
}

TEST_F (MidiOutputThreadTest, EveryMessageQueuedToASleepingThreadLeaves)
{
    // Each send follows the write of the one before after a pause of its own: some find
    // the thread asleep, some on its way to sleep. None may stay unseen.
    juce::Random random (37);
    constexpr int numSends = 2000;
    const double maxPauseMs[] = { 0.0, 0.01, 2.0 };

    for (int n = 0; n < numSends; ++n)
    {
        const auto pauseUntil = juce::Time::getMillisecondCounterHiRes() + random.nextDouble() * maxPauseMs[n % 3];

        while (juce::Time::getMillisecondCounterHiRes() < pauseUntil)
            std::this_thread::yield();

        queueNumbered (ports, n, 1, juce::Time::getMillisecondCounterHiRes());
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000.0;

        while (driver->getNumBlocksSent() <= n && juce::Time::getMillisecondCounterHiRes() < deadline)
            std::this_thread::yield();

        ASSERT_EQ (driver->getNumBlocksSent(), n + 1);
    }

    const auto sent = driver->getSentMessages();

    for (int n = 0; n < numSends; ++n)
        EXPECT_EQ (numberOf (sent[(size_t) n].message), n);
}

TEST_F (MidiOutputThreadTest, AMessageDueSoonerThanTheOneWaitedForLeavesOnTime)
{
    // The thread sleeps until the message due in a minute; one due sooner is sent after it.
    const double soonerMs[] = { 0.0, 30.0 };

    for (const auto sooner : soonerMs)
    {
        SCOPED_TRACE (sooner);
        ports.openDevice (false, 0, nullptr);
        driver->clearSent();

        const auto start = juce::Time::getMillisecondCounterHiRes();
        queueNumbered (ports, 1, 1, start + 60000.0);
        juce::Thread::sleep (50);
        queueNumbered (ports, 2, 1, start + 50.0 + sooner);

        for (int i = 0; i < 2500 && driver->getSentMessages().empty(); ++i)
            juce::Thread::sleep (2);

        const auto sent = driver->getSentMessages();
        ASSERT_EQ (sent.size(), 1u);
        EXPECT_EQ (numberOf (sent[0].message), 2);
        EXPECT_GE (sent[0].dueMs, start + 50.0 + sooner - 0.01);
        EXPECT_LT (sent[0].dueMs, start + 50.0 + sooner + 1000.0);
        EXPECT_EQ (ports.getOutputThread().getNumWaiting(), 1);
    }
}

TEST_F (MidiOutputThreadTest, ClosingOrReplacingTheOutputDropsWhatWaitsAtOnce)
{
    const IdleCase cases[] = {
        { "closed",   [] (MIDI_PORTS_Control& p) { p.closeOutput(); } },
        { "replaced", [] (MIDI_PORTS_Control& p) { p.openDevice (false, 0, nullptr); } },
    };

    for (const auto& change : cases)
    {
        SCOPED_TRACE (change.name);
        ports.openDevice (false, 0, nullptr);
        driver->clearSent();

        // The thread sleeps until a minute from now; the change must not wait for it.
        queueNumbered (ports, 0, 3, juce::Time::getMillisecondCounterHiRes() + 60000.0);
        juce::Thread::sleep (50);
        change.arrange (ports);

        for (int i = 0; i < 2500 && ports.getOutputThread().getNumWaiting() > 0; ++i)
            juce::Thread::sleep (2);

        EXPECT_EQ (ports.getOutputThread().getNumWaiting(), 0);
        EXPECT_TRUE (driver->getSentMessages().empty());
    }
}

TEST (MidiOutputThreadEndTest, ASleepingThreadEndsAtOnce)
{
    // The thread gets 2 s to end before it is killed: a sleeping one must not need them.
    const IdleCase cases[] = {
        { "a message due in a minute",
          [] (MIDI_PORTS_Control& p) { queueNumbered (p, 0, 1, juce::Time::getMillisecondCounterHiRes() + 60000.0); } },
        { "the output closed", [] (MIDI_PORTS_Control& p) { p.closeOutput(); } },
    };

    for (const auto& idle : cases)
    {
        SCOPED_TRACE (idle.name);
        auto driver = std::make_shared<FakePortDriver>();
        driver->setTimedByPortManager (true);
        driver->addDevice (false, "Out");
        auto ports = std::make_unique<MIDI_PORTS_Control> (driver);
        ports->updateDeviceList (false);
        ports->openDevice (false, 0, nullptr);
        idle.arrange (*ports);
        juce::Thread::sleep (50);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        ports.reset();
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    }
}

TEST_F (MidiOutputThreadTest, ACachedSendIsOnItsWayUntilTheOutputHasWrittenIt)
{
    auto onTheirWay = [this]
    {
        MIDI_PORTS_Control::NrpnValues values;
        ports.getNrpnsOnTheirWay (values);
        std::map<int, int> found;

        for (size_t number = 0; number < values.size(); ++number)
            if (values[number] >= 0)
                found[(int) number] = values[number];

        return found;
    };

    // Delayed well past the checks: of one number the newest value is the one that lands.
    ports.sendNrpnCached (1, 20, 100, 400, 1000.0);
    ports.sendNrpnCached (1, 21, 5, 400, 1000.0);
    ports.sendNrpnCached (1, 20, 130, 400, 1000.0);
    EXPECT_EQ (onTheirWay(), (std::map<int, int> { { 20, 130 }, { 21, 5 } }));

    waitUntilAllWritten (ports);
    ASSERT_EQ (ports.getOutputThread().getNumWaiting(), 0);
    EXPECT_TRUE (onTheirWay().empty());

    // Undelayed, once written.
    ports.sendNrpnCached (1, 22, 7, 0, 0.0);
    waitUntilAllWritten (ports);
    EXPECT_TRUE (onTheirWay().empty());

    // What waits for an output that closes is dropped with it, and never lands.
    ports.sendNrpnCached (1, 20, 1, 400, 1000.0);
    ports.closeOutput();
    EXPECT_TRUE (onTheirWay().empty());

    ports.openDevice (false, 0, nullptr);
    EXPECT_TRUE (onTheirWay().empty());
}

TEST_F (MidiOutputThreadTest, TheSendsAfterARequestAreThoseTheOutputWritesAfterIt)
{
    auto sentAfter = [this] (const WirePlace& place)
    {
        MIDI_PORTS_Control::NrpnValues values;
        ports.getNrpnsSentAfter (place, values);
        std::map<int, int> found;

        for (size_t number = 0; number < values.size(); ++number)
            if (values[number] >= 0)
                found[(int) number] = values[number];

        return found;
    };

    const juce::uint8 request[] = { 0xf0, 0x01, 0x25, 0x06, 0xf7 };

    ports.sendNrpnCached (1, 20, 1, 0, 0.0);
    waitUntilAllWritten (ports);
    const auto first = ports.sendRequest (request, (int) sizeof (request), false);
    EXPECT_TRUE (sentAfter (first).empty()) << "written before the request";

    // Sent after it, written or not: of one number the newest value.
    ports.sendNrpnCached (1, 20, 5, 0, 0.0);
    ports.sendNrpnCached (1, 22, 4, 0, 0.0);
    EXPECT_EQ (sentAfter (first), (std::map<int, int> { { 20, 5 }, { 22, 4 } }));
    waitUntilAllWritten (ports);
    EXPECT_EQ (sentAfter (first), (std::map<int, int> { { 20, 5 }, { 22, 4 } }));

    // Sent before the second request, and held by a delay until after it.
    ports.sendNrpnCached (1, 21, 3, 300, 1000.0);
    const auto second = ports.sendRequest (request, (int) sizeof (request), false);
    EXPECT_EQ (sentAfter (second), (std::map<int, int> { { 21, 3 } }));
    EXPECT_EQ (sentAfter (first), (std::map<int, int> { { 20, 5 }, { 21, 3 }, { 22, 4 } }));

    waitUntilAllWritten (ports);
    EXPECT_EQ (sentAfter (second), (std::map<int, int> { { 21, 3 } }));

    // The wire agrees: the second request, then the delayed value.
    const auto sent = driver->getSentMessages();
    auto lastIndexOf = [&] (auto&& isIt)
    {
        for (auto i = (int) sent.size(); --i >= 0;)
            if (isIt (sent[(size_t) i].message))
                return i;

        return -1;
    };

    const auto secondRequestAt = lastIndexOf ([] (const juce::MidiMessage& m) { return m.isSysEx(); });
    const auto delayedValueAt = lastIndexOf ([] (const juce::MidiMessage& m)
                                             { return m.isController() && m.getControllerNumber() == 38 && m.getControllerValue() == 3; });
    EXPECT_LT (secondRequestAt, delayedValueAt);
}

TEST_F (MidiOutputThreadTest, EveryPlacedMessageStandsWhereTheOutputWritesIt)
{
    // Delayed sends, sends made at once while they wait, program changes and requests: what
    // the port manager says stands after a request is what the wire shows after it.
    const juce::uint8 request[] = { 0xf0, 0x01, 0x25, 0x06, 0xf7 };

    auto valuesOf = [] (const MIDI_PORTS_Control::NrpnValues& values)
    {
        std::map<int, int> found;

        for (size_t number = 0; number < values.size(); ++number)
            if (values[number] >= 0)
                found[(int) number] = values[number];

        return found;
    };

    auto sentAfter = [&] (const WirePlace& place)
    {
        MIDI_PORTS_Control::NrpnValues values;
        ports.getNrpnsSentAfter (place, values);
        return valuesOf (values);
    };

    auto onTheirWay = [&]
    {
        MIDI_PORTS_Control::NrpnValues values;
        ports.getNrpnsOnTheirWay (values);
        return valuesOf (values);
    };

    auto programChange = [&] (int program)
    {
        ports.sendMessageNow (juce::MidiMessage::programChange (1, program));
    };

    // The wire's order: the requests, each NRPN value as it lands, the program changes.
    auto wire = [&]
    {
        std::vector<std::string> order;
        int msb = 0, lsb = 0, valueMsb = 0;

        for (const auto& sent : driver->getSentMessages())
        {
            const auto& m = sent.message;

            if (m.isSysEx())
                order.push_back ("request");
            else if (m.isProgramChange())
                order.push_back ("program " + std::to_string (m.getProgramChangeNumber()));
            else if (m.isController() && m.getControllerNumber() == 99)
                msb = m.getControllerValue();
            else if (m.isController() && m.getControllerNumber() == 98)
                lsb = m.getControllerValue();
            else if (m.isController() && m.getControllerNumber() == 6)
                valueMsb = m.getControllerValue();
            else if (m.isController() && m.getControllerNumber() == 38)
                order.push_back (std::to_string (msb * 128 + lsb) + "=" + std::to_string (valueMsb * 128 + m.getControllerValue()));
        }

        driver->clearSent();
        return order;
    };

    using Order = std::vector<std::string>;
    using Values = std::map<int, int>;

    {
        SCOPED_TRACE ("sends made at once while a delayed one waits");
        ports.sendNrpnCached (1, 20, 5, 300, 1000.0);
        ports.sendNrpnCached (1, 21, 3, 300, 1000.0);
        const auto place = ports.sendRequest (request, (int) sizeof (request), false);
        ports.sendNrpnCached (1, 20, 9, 0, 0.0);
        ports.sendNrpnCached (1, 22, 4, 0, 0.0);

        // Of number 20 the delayed value lands last.
        EXPECT_EQ (sentAfter (place), (Values { { 20, 5 }, { 21, 3 }, { 22, 4 } }));

        // The request and the two sends made at once, each in full while the delayed wait.
        for (int i = 0; i < 2000 && driver->getSentMessages().size() < 9; ++i)
            juce::Thread::sleep (1);

        ASSERT_EQ (driver->getSentMessages().size(), 9u) << "the delayed sends left early";
        EXPECT_EQ (onTheirWay(), (Values { { 20, 5 }, { 21, 3 } })) << "only the delayed ones wait";

        waitUntilAllWritten (ports);
        EXPECT_TRUE (onTheirWay().empty());
        EXPECT_EQ (sentAfter (place), (Values { { 20, 5 }, { 21, 3 }, { 22, 4 } }));
        EXPECT_EQ (wire(), (Order { "request", "20=9", "22=4", "20=5", "21=3" }));
    }

    {
        SCOPED_TRACE ("a request behind what waits, sends made at once while it waits");
        ports.sendNrpnCached (1, 21, 6, 300, 1000.0);
        const auto place = ports.sendRequest (request, (int) sizeof (request), true);
        ports.sendNrpnCached (1, 22, 7, 0, 0.0);
        EXPECT_TRUE (sentAfter (place).empty());

        // Another delayed send, and one at once while it waits, after the request has left.
        waitUntilAllWritten (ports);
        ports.sendNrpnCached (1, 21, 8, 300, 1000.0);
        ports.sendNrpnCached (1, 23, 2, 0, 0.0);
        EXPECT_EQ (sentAfter (place), (Values { { 21, 8 }, { 23, 2 } }));

        waitUntilAllWritten (ports);
        EXPECT_EQ (wire(), (Order { "22=7", "21=6", "request", "23=2", "21=8" }));
    }

    {
        SCOPED_TRACE ("program changes before and after requests");
        const auto before = ports.sendRequest (request, (int) sizeof (request), false);
        programChange (5);
        const auto after = ports.sendRequest (request, (int) sizeof (request), false);
        EXPECT_TRUE (ports.isProgramGivenAfter (before));
        EXPECT_FALSE (ports.isProgramGivenAfter (after));

        // Behind an NRPN that the MIDI delay holds, the program waits too: a request of the
        // user's own waits behind it, a receive's leaves at once.
        ports.sendNrpnCached (1, 20, 1, 300, 1000.0);
        programChange (6);
        const auto behind = ports.sendRequest (request, (int) sizeof (request), true);
        const auto atOnce = ports.sendRequest (request, (int) sizeof (request), false);
        EXPECT_FALSE (ports.isProgramGivenAfter (behind));
        EXPECT_FALSE (ports.isProgramGivenAfter (atOnce)) << "requests leave in the order sent";

        waitUntilAllWritten (ports);
        const auto withAReceiveFirst = ports.sendRequest (request, (int) sizeof (request), false);
        ports.sendNrpnCached (1, 20, 2, 300, 1000.0);
        programChange (7);
        EXPECT_TRUE (ports.isProgramGivenAfter (withAReceiveFirst));
        EXPECT_TRUE (ports.isProgramGivenAfter (after));

        waitUntilAllWritten (ports);
        EXPECT_EQ (wire(), (Order { "request", "program 5", "request", "20=1", "program 6", "request", "request",
                                    "request", "20=2", "program 7" }));
    }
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

    const int fit = MidiOutputThread::ringBytes / MidiOutputThread::ringBytesPerMessage ((int) sysex.size());

    for (int i = 0; i < fit + 2; ++i)
        thread.queue (buffer, 0.0, 1000.0);

    EXPECT_EQ (thread.getNumWaiting(), fit);
    EXPECT_EQ (thread.getNumDropped(), 2);
}

//==============================================================================
/** A device of the product's kind that records each write with the time on the clock. */
class RecordingOutput final : public PortDriver::Output
{
public:
    explicit RecordingOutput (const std::atomic<double>& clockToRead) : clock (clockToRead) {}

    bool isTimedByPortManager() const noexcept override   { return true; }

    void writeNow (const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> sl (lock);
        written.push_back ({ numberOf (message), clock.load() });
    }

    struct Write { int number; double atMs; };

    std::vector<Write> getWritten() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return written;
    }

private:
    const std::atomic<double>& clock;
    mutable std::mutex lock;
    std::vector<Write> written;
};

/** An output thread on a clock that stands still until the test moves it. Message 1 waits
    for device a, due at 10; at the thread's first look at the clock once it has taken that
    message from the ring, the clock says 100 and the test acts there, on the output
    thread, as another thread may at that moment.
*/
struct ClockedOutputThread
{
    static constexpr double actionMs = 100.0;

    explicit ClockedOutputThread (std::function<void (ClockedOutputThread&)> actionToTake)
        : action (std::move (actionToTake))
    {
        thread.setDevice (&a);
        queue (1, 10.0);
    }

    void queue (int number, double dueMs)   { thread.queue (makeNumbered (number, 1), dueMs, 1000.0); }

    /** Wakes the thread until it has woken once after the action: the round in which it
        acted is over.
    */
    bool waitForTheRoundAfterTheAction()
    {
        for (int i = 0; i < 5000; ++i)
        {
            if (acted.load() && thread.getNumWakeUps() > wakeUpsWhenActing.load())
                return true;

            thread.countLost (0);
            juce::Thread::sleep (1);
        }

        return false;
    }

    void runUntilNothingWaits (double clockMs)
    {
        now = clockMs;

        for (int i = 0; i < 5000 && thread.getNumWaiting() > 0; ++i)
        {
            thread.countLost (0);
            juce::Thread::sleep (1);
        }
    }

    double look()
    {
        // The output thread's own schedule, read on that thread.
        if (! acted.load() && thread.getNumScheduled() == 1)
        {
            now = actionMs;
            action (*this);
            wakeUpsWhenActing = thread.getNumWakeUps();
            acted = true;
        }

        return now.load();
    }

    std::atomic<double> now { 0.0 };
    std::atomic<bool> acted { false };
    std::atomic<juce::int64> wakeUpsWhenActing { 0 };
    const std::function<void (ClockedOutputThread&)> action;
    RecordingOutput a { now }, b { now };
    MidiOutputThread thread { nullptr, [this] { return look(); } };   // last: it ends first
};

TEST (MidiOutputThreadStepTest, WhatHappensBetweenItsLookAtTheClockAndItsTakeFromTheRingNeverMakesItWriteEarly)
{
    struct Due { int number; double dueMs; };

    // What another thread does at that moment, and what device b must then get.
    struct Case { const char* name; std::function<void (ClockedOutputThread&)> act; std::vector<Due> forB; };

    constexpr double later = ClockedOutputThread::actionMs + 300.0;

    const Case cases[] = {
        { "one more message for a, then the port closed",
          [] (ClockedOutputThread& t) { t.queue (2, 0.0); t.thread.setDevice (nullptr); }, {} },
        { "one more message for a, then device b",
          [] (ClockedOutputThread& t) { t.queue (2, 0.0); t.thread.setDevice (&t.b); }, {} },
        { "device b, then a message for it due later",
          [] (ClockedOutputThread& t) { t.thread.setDevice (&t.b); t.queue (3, later); }, { { 3, later } } },
        { "one more message for a, device b, then a message for it due now",
          [] (ClockedOutputThread& t)
          {
              t.queue (2, 0.0);
              t.thread.setDevice (&t.b);
              t.queue (3, ClockedOutputThread::actionMs);
          },
          { { 3, ClockedOutputThread::actionMs } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ClockedOutputThread t (c.act);
        ASSERT_TRUE (t.waitForTheRoundAfterTheAction());

        // Nothing on b while the clock stands where it was when the thread acted, but what was due then.
        for (const auto& write : t.b.getWritten())
            for (const auto& due : c.forB)
                EXPECT_TRUE (write.number != due.number || write.atMs >= due.dueMs)
                    << "message " << write.number << " left at " << write.atMs << ", due at " << due.dueMs;

        t.runUntilNothingWaits (later + 1000.0);

        EXPECT_TRUE (t.a.getWritten().empty()) << "what waited for a when it went";
        const auto onB = t.b.getWritten();
        ASSERT_EQ (onB.size(), c.forB.size());

        for (size_t i = 0; i < onB.size(); ++i)
        {
            EXPECT_EQ (onB[i].number, c.forB[i].number);
            EXPECT_GE (onB[i].atMs, c.forB[i].dueMs);
        }

        EXPECT_EQ (t.thread.getNumWaiting(), 0);
        EXPECT_EQ (t.thread.getNumDropped(), 0);
    }
}

// Sanitizers map their own shadow memory as a thread first meets an address: they are
// left out of the count of page faults.
#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define TAVREL_SANITIZED_BUILD 1
 #endif
#endif
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define TAVREL_SANITIZED_BUILD 1
#endif

#if JUCE_LINUX && ! defined (TAVREL_SANITIZED_BUILD)
TEST (MidiOutputThreadRingTest, TheFirstSendsTouchNoNewMemory)
{
    MidiOutputThread thread;
    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    long faults = -1;

    // A sender of its own, as the host's audio thread is; nothing empties the ring.
    std::thread sender ([&]
    {
        // The stack this thread will use is touched before counting.
        volatile char stack[256 * 1024];

        for (size_t i = 0; i < sizeof (stack); i += 1024)
            stack[i] = 1;

        rusage before {}, after {};
        getrusage (RUSAGE_THREAD, &before);

        for (int i = 0; i < 20000; ++i)
            thread.queue (note, 0.0, 1000.0);

        getrusage (RUSAGE_THREAD, &after);
        faults = after.ru_minflt - before.ru_minflt;
    });

    sender.join();
    EXPECT_EQ (thread.getNumWaiting(), 20000);
    EXPECT_EQ (faults, 0);
}
#endif

/** An engine whose output is the product's kind, on a device whose every write is slow. */
class OutputLossTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineTest::clearSettingsFolder();
        driver = EngineTest::makeDriver();
        driver->setTimedByPortManager (true);
        engine = EngineTest::makeEngine (driver);
        EngineTest::openSimPorts (*engine);
        ASSERT_TRUE (engine->getPorts().isOutputOpen());
        EngineTest::takeEvents (*engine);
    }

    void TearDown() override
    {
        // A test that stopped while a write was held must not leave the engine's end waiting for it.
        driver->releaseWrites();
        engine.reset();
        EngineTest::clearSettingsFolder();
    }

    std::vector<int> lossesReported()
    {
        std::vector<int> counts;

        for (auto word : EngineTest::takeEvents (*engine))
            if (CntrEventWord::getType (word) == EventType::outputMessagesLost)
                counts.push_back (CntrEventWord::getFirst (word) << 16 | CntrEventWord::getSecond (word));

        return counts;
    }

    std::shared_ptr<FakePortDriver> driver;
    std::unique_ptr<MidiCntrState> engine;
};

TEST_F (OutputLossTest, MessagesLostBeyondRingAndScheduleAreToldOnceWithTheirCount)
{
    auto& ports = engine->getPorts();
    driver->setWriteDelayMs (20);

    // Far more than ring and schedule hold, in one burst: the blocks are made first, so
    // that nothing but sending comes between them.
    constexpr int total = 150000, perBlock = 5000;
    std::vector<juce::MidiBuffer> blocks;

    for (int first = 0; first < total; first += perBlock)
        blocks.push_back (makeNumbered (first, perBlock));

    for (const auto& block : blocks)
        ports.sendBlock (block, juce::Time::getMillisecondCounterHiRes(), 1000.0);

    const auto dropped = ports.getOutputThread().getNumDropped();
    EXPECT_GT (dropped, 0);

    std::vector<int> reported;

    for (int i = 0; i < 300 && reported.empty(); ++i)
    {
        juce::Thread::sleep (10);
        reported = lossesReported();
    }

    ASSERT_EQ (reported, std::vector<int> { dropped });

    // Once: the burst is over, nothing more is told.
    juce::Thread::sleep (600);
    EXPECT_TRUE (lossesReported().empty());

    // What was not lost reaches the device, in order.
    driver->setWriteDelayMs (0);

    waitUntilAllWritten (ports);

    const auto sent = driver->getSentMessages();
    EXPECT_EQ ((int) sent.size(), total - dropped);

    for (size_t i = 1; i < sent.size(); ++i)
        ASSERT_LT (numberOf (sent[i - 1].message), numberOf (sent[i].message));
}

TEST_F (OutputLossTest, AGroupTheRingHasNoRoomForIsLostWholeAndNotFollowed)
{
    // The device stalls on a write while the ring fills up to room three-byte messages;
    // then the group is sent.
    struct Case
    {
        const char* name;
        int room, groupSize;
        std::function<void (MidiCntrState&)> send;
    };

    const Case cases[] = {
        { "an NRPN group, room for half of it", 2, 4,
          [] (MidiCntrState& e) { e.getPorts().sendNrpnCached (1, 5, 77, 0, 0.0); } },
        { "a delayed NRPN group, room for three quarters", 3, 4,
          [] (MidiCntrState& e) { e.getPorts().sendNrpnCached (1, 5, 77, 20, 1000.0); } },
        { "a program selection, room for the bank select", 1, 2,
          [] (MidiCntrState& e) { e.selectProgram (1, 5, true, false); } },
        { "an edit-buffer dump", 2, 1, [] (MidiCntrState& e)
          {
              const auto dump = ProgramRecord::createEditBufferDump (e.getEditBufferCopy().getRawDataPointer());
              e.getPorts().sendSysex (dump.getData(), (int) dump.getSize());
          } },
    };

    auto& ports = engine->getPorts();
    const juce::uint8 request[] = { 0xf0, 0x01, 0x25, 0x06, 0xf7 };
    constexpr int nrpn = 5, value = 77;

    auto onItsWay = [&]
    {
        MIDI_PORTS_Control::NrpnValues values;
        ports.getNrpnsOnTheirWay (values);
        return (int) values[(size_t) nrpn];
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ports.resetNrpnCache();
        const auto requested = ports.sendRequest (request, (int) sizeof (request), false);
        waitUntilAllWritten (ports);
        ASSERT_FALSE (ports.isProgramGivenAfter (requested));

        driver->holdWrites();
        ports.sendController (1, 7, 1);
        ASSERT_TRUE (driver->waitUntilAWriteIsHeld());

        // System-exclusive messages (a buffer holds them up to 64 kB each) leave the ring
        // room for just that many.
        for (auto left = MidiOutputThread::ringBytes - 1 - c.room * MidiOutputThread::ringBytesPerMessage (3); left > 0;)
        {
            auto taken = juce::jmin (left, MidiOutputThread::ringBytesPerMessage (60000));

            if (left - taken > 0 && left - taken < MidiOutputThread::ringBytesPerMessage (100))
                taken -= MidiOutputThread::ringBytesPerMessage (100);

            std::vector<juce::uint8> filler ((size_t) (taken - MidiOutputThread::ringBytesPerMessage (0)), 0x00);
            filler.front() = 0xf0;
            filler[1] = 0x7d;
            filler.back() = 0xf7;
            ports.sendSysex (filler.data(), (int) filler.size());
            left -= taken;
        }

        driver->clearSent();
        const auto droppedBefore = ports.getOutputThread().getNumDropped();
        c.send (*engine);
        EXPECT_EQ (ports.getOutputThread().getNumDropped() - droppedBefore, c.groupSize) << "counted as lost";

        driver->releaseWrites();
        waitUntilAllWritten (ports);

        std::vector<EngineTest::Bytes> wire;

        for (const auto& sent : driver->getSentMessages())
            if (sent.message.getRawDataSize() < 1000)
                wire.push_back (EngineTest::bytesOf (sent.message));

        EXPECT_EQ (wire, (std::vector<EngineTest::Bytes> { { 0xb0, 7, 1 } })) << "nothing of the group left";
        EXPECT_EQ (onItsWay(), -1) << "a lost send is not on its way";
        EXPECT_FALSE (ports.isProgramGivenAfter (requested)) << "a lost program is not given";

        // What the synthesizer was not given is sent again in full.
        driver->clearSent();
        ports.sendNrpnCached (1, nrpn, value, 0, 0.0);
        waitUntilAllWritten (ports);
        EXPECT_EQ (lastValueOnTheWire (driver->getSentMessages(), nrpn), value);
        EXPECT_EQ (onItsWay(), -1);
    }
}

TEST_F (OutputLossTest, LossesCountedWhileNothingIsQueuedAreToldToo)
{
    // Senders that leave messages out for want of room of their own, with the thread at rest.
    for (const int lost : { 3, 2 })
    {
        engine->getPorts().countLostMessages (lost);
        std::vector<int> reported;

        for (int i = 0; i < 300 && reported.empty(); ++i)
        {
            juce::Thread::sleep (10);
            reported = lossesReported();
        }

        EXPECT_EQ (reported, std::vector<int> { lost });
    }
}
} // namespace
