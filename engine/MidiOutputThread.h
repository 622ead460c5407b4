#pragma once

#include "PortDriver.h"
#include "WakeUpSemaphore.h"

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/**
    The port manager's MIDI output thread: every message to the synthesizer leaves the
    plug-in here, written to the device at its due time.

    Senders (audio, MIDI input and message threads) only copy time-stamped messages into a
    pre-allocated ring and wake the thread; that never allocates, locks or waits, and the
    port manager's send lock keeps one sender at a time. Between any two device writes the
    thread moves what the ring holds into its own schedule, which keeps the messages in due
    order (equal times in the order sent), and writes the earliest through the device's
    writeNow once its time has come. A slow device therefore fills the schedule before the
    ring, and a message is lost only when both are full. Replacing or removing the device
    drops what is still waiting, as a closed port does.

    In between the thread sleeps until the earliest message falls due, or until a sender,
    a change of device or the thread's end wakes it through a WakeUpSemaphore; with
    nothing queued it sleeps without limit.

    The memory of the ring and the schedule is touched when the thread object is built, so
    that no sender meets a page fault on it.
*/
class MidiOutputThread final : private juce::Thread
{
public:
    /** The clock that due times count in: the high-resolution millisecond counter. */
    using Clock = std::function<double()>;

    /** onMessagesLost, when given, is told on the output thread how many messages were
        lost for want of room, once for each burst of losses (once none has been lost for
        lossQuietMs). clock, when given, replaces the millisecond counter (tests: it runs on
        the output thread, at each of its looks at the time).
    */
    explicit MidiOutputThread (std::function<void (int numLost)> onMessagesLost = {}, Clock clock = {});
    ~MidiOutputThread() override;

    /** The device that due messages are written to (null for none); what waits for the
        previous device is dropped. Starts the thread on first use. Message thread.
    */
    void setDevice (PortDriver::Output* device);

    /** Queues every message of the buffer, due at startTimeMs + position * 1000 /
        samplesPerSecond, in the high-resolution millisecond counter's time
        (Time::getMillisecondCounterHiRes). One sender at a time; never allocates or blocks.

        The buffer is queued whole or not at all: one that finds too little room in the ring
        is lost, each of its messages counted, and false is returned. A group of messages
        (an NRPN group, a program selection) therefore never leaves in part.

        A ticket other than 0 goes with the buffer's last message, in ticketSlot (0 up to
        numTicketSlots - 1): once that message's time has come and it has left the schedule
        (written to the device, or to none), getTicketWritten (ticketSlot) returns it until
        a later message of that slot leaves. One dropped with a replaced device never is:
        the sender knows that device has gone.
    */
    bool queue (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond,
                juce::uint64 ticket = 0, int ticketSlot = 0) noexcept;

    static constexpr int numTicketSlots = 256;

    /** The ticket of the last ticketed message of that slot whose time came; 0 before any,
        and for a slot outside the range. Any thread.
    */
    juce::uint64 getTicketWritten (int ticketSlot) const noexcept
    {
        return juce::isPositiveAndBelow (ticketSlot, numTicketSlots) ? ticketsWritten[(size_t) ticketSlot].load() : 0;
    }

    /** Counts messages that a sender had to leave out for want of room, as lost ones. Any thread. */
    void countLost (int numMessages) noexcept;

    /** Messages lost for want of room, since construction. */
    int getNumDropped() const noexcept   { return numDropped.load(); }

    /** Messages queued and not yet written (ring and schedule). Any thread; for tests. */
    int getNumWaiting() const noexcept   { return numWaiting.load(); }

    /** Messages taken from the ring and not yet written. Output thread only (a clock given
        to the constructor may read it); for tests.
    */
    int getNumScheduled() const noexcept   { return (int) schedule.size(); }

    /** How often the thread has woken from a wait. Any thread; for tests. */
    juce::int64 getNumWakeUps() const noexcept   { return numWakeUps.load(); }

    static constexpr int ringBytes = 1 << 20;
    static constexpr int scheduleCapacity = 1 << 15;   // messages
    static constexpr int scheduleBytes = ringBytes;    // whatever fits the ring fits an empty schedule
    static constexpr double lossQuietMs = 200.0;

    /** The ring space one message of numBytes takes. */
    static constexpr int ringBytesPerMessage (int numBytes) noexcept   { return (int) sizeof (Header) + numBytes; }

private:
    struct Header
    {
        double dueMs;
        juce::uint32 generation;
        juce::uint32 numBytes;
        juce::uint64 ticket;
        juce::uint32 ticketSlot;
    };

    struct Scheduled
    {
        double dueMs;
        juce::uint64 order;          // the order taken from the ring: equal times keep it
        juce::uint32 generation;
        juce::uint32 offset;         // of the bytes in scheduleData
        juce::uint32 numBytes;
        juce::uint64 ticket;
        juce::uint32 ticketSlot;
    };

    static bool isLater (const Scheduled& a, const Scheduled& b) noexcept
    {
        return a.dueMs != b.dueMs ? a.dueMs > b.dueMs : a.order > b.order;
    }

    void run() override;
    void takeFromRing();
    bool makeRoom (juce::uint32 numBytes);
    void compactScheduleData();
    void dropOtherGenerations (juce::uint32 currentGeneration);
    bool writeNextDueMessage();
    void reportLosses();
    double getMsUntilNextWork() const;   // -1 for nothing to do until woken
    void readRing (void* dest, int numBytes);

    juce::AbstractFifo fifo { ringBytes };
    juce::HeapBlock<juce::uint8> ring;

    std::atomic<juce::uint32> generation { 0 };
    std::atomic<int> numDropped { 0 }, numWaiting { 0 };
    std::atomic<juce::int64> numWakeUps { 0 };
    WakeUpSemaphore wakeUp;
    // 64 bits, so that no session wraps them; any thread reads them without a lock.
    std::array<std::atomic<juce::uint64>, (size_t) numTicketSlots> ticketsWritten {};
    static_assert (std::atomic<juce::uint64>::is_always_lock_free);

    juce::CriticalSection deviceLock;     // held for one device write, and to replace the device
    PortDriver::Output* device = nullptr;

    // Output thread only: a heap of the messages taken from the ring, earliest at the front,
    // their bytes in scheduleData.
    std::vector<Scheduled> schedule;
    juce::HeapBlock<juce::uint8> scheduleData;
    juce::uint32 scheduleDataEnd = 0, scheduleDataLive = 0;
    juce::uint64 nextOrder = 0;
    juce::uint32 scheduleGeneration = 0;

    const std::function<void (int)> onMessagesLost;
    const Clock clock;
    int lossesSeen = 0, lossesReported = 0;
    double lastLossMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputThread)
};
