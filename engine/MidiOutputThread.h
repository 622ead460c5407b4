#pragma once

#include "PortDriver.h"

#include <atomic>
#include <vector>

/**
    The port manager's MIDI output thread: every message to the synthesizer leaves the
    plug-in here, written to the device at its due time.

    Senders (audio, MIDI input and message threads) only copy time-stamped messages into a
    pre-allocated ring; that never allocates, locks or waits, and the port manager's send
    lock keeps one sender at a time. The thread takes them out of the ring, keeps them in
    due order (equal times in the order sent) and writes each through the device's writeNow
    once its time has come. Replacing or removing the device drops what is still waiting,
    as a closed port does.
*/
class MidiOutputThread final : private juce::Thread
{
public:
    MidiOutputThread();
    ~MidiOutputThread() override;

    /** The device that due messages are written to (null for none); what waits for the
        previous device is dropped. Starts the thread on first use. Message thread.
    */
    void setDevice (PortDriver::Output* device);

    /** Queues every message of the buffer, due at startTimeMs + position * 1000 /
        samplesPerSecond (millisecond counter time). One sender at a time; never allocates
        or blocks. A message that finds the ring full is dropped and counted.
    */
    void queue (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond) noexcept;

    /** Messages dropped because the ring was full, since construction. */
    int getNumDropped() const noexcept   { return numDropped.load(); }

    /** Messages queued and not yet written (ring and waiting list). Any thread; for tests. */
    int getNumWaiting() const noexcept   { return numWaiting.load(); }

    static constexpr int ringBytes = 1 << 20;

private:
    struct Header
    {
        double dueMs;
        juce::uint32 generation;
        juce::uint32 numBytes;
    };

    struct Waiting
    {
        double dueMs;
        juce::uint32 generation;
        juce::MidiMessage message;
    };

    void run() override;
    void takeFromRing();
    void writeDueMessages();
    bool read (void* dest, int numBytes);

    juce::AbstractFifo fifo { ringBytes };
    juce::HeapBlock<juce::uint8> ring { (size_t) ringBytes };

    std::atomic<juce::uint32> generation { 0 };
    std::atomic<int> numDropped { 0 }, numWaiting { 0 };

    juce::CriticalSection deviceLock;     // held for one device write, and to replace the device
    PortDriver::Output* device = nullptr;

    std::vector<Waiting> waiting;         // output thread only

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputThread)
};
