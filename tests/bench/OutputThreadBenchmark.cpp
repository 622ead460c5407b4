// The MIDI output thread: how often it wakes up and how much of a core it takes while it
// has nothing to send, how long a queued message takes to reach the device, and how late
// a delayed one leaves.

#include <benchmark/benchmark.h>

#include "engine/MidiOutputThread.h"

#include <thread>

namespace
{
/** A device that notes the time of each write. */
class TimingOutput final : public PortDriver::Output
{
public:
    bool isTimedByPortManager() const noexcept override   { return true; }

    void writeNow (const juce::MidiMessage&) override
    {
        lastWriteMs = juce::Time::getMillisecondCounterHiRes();
        ++numWritten;
    }

    /** Waits until the device has seen more than numBefore writes; the time of the last one. */
    double waitForWrite (int numBefore) const
    {
        while (numWritten.load() == numBefore)
            std::this_thread::yield();

        return lastWriteMs.load();
    }

    std::atomic<double> lastWriteMs { 0.0 };
    std::atomic<int> numWritten { 0 };
};

juce::MidiBuffer oneNote()
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    return buffer;
}

#if JUCE_LINUX
/** What the kernel counts for the output thread: the times it went to sleep (each of
    which ends in a wake-up) and its time on a core.
*/
struct KernelCounts
{
    long long wakeUps = 0, cpuNs = 0;
};

/** The /proc folders of this process's threads. */
juce::Array<juce::File> findThreadFolders()
{
    return juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false);
}

KernelCounts readCounts (const juce::File& task)
{
    KernelCounts counts;
    juce::StringArray status;
    task.getChildFile ("status").readLines (status);

    for (const auto& line : status)
        if (line.startsWith ("voluntary_ctxt_switches:"))
            counts.wakeUps = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

    counts.cpuNs = task.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false).getLargeIntValue();
    return counts;
}
#endif

/** Range 0: 0 an output open, 1 the output closed again. Nothing is queued. */
void idleOutputThread (benchmark::State& state)
{
   #if JUCE_LINUX
    MidiOutputThread thread;
    TimingOutput output;
    const auto threadsBefore = findThreadFolders();
    thread.setDevice (&output);

    if (state.range (0) == 1)
        thread.setDevice (nullptr);

    // The thread that starts with the first device is the output thread (its name is too
    // long for the kernel to keep); it has time to fall asleep.
    juce::Thread::sleep (100);
    juce::File task;

    for (const auto& folder : findThreadFolders())
        if (! threadsBefore.contains (folder))
            task = folder;

    if (! task.isDirectory())
    {
        state.SkipWithError ("the output thread was not found");
        return;
    }

    long long wakeUps = 0, cpuNs = 0;
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto before = readCounts (task);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::Thread::sleep (1000);
        const auto after = readCounts (task);
        const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        wakeUps += after.wakeUps - before.wakeUps;
        cpuNs += after.cpuNs - before.cpuNs;
        seconds += elapsed;
        state.SetIterationTime (elapsed);
    }

    state.counters["wakeups_per_s"] = (double) wakeUps / seconds;
    state.counters["cpu_percent"] = (double) cpuNs / 1.0e7 / seconds;
   #else
    state.SkipWithError ("counts a thread's wake-ups through Linux's /proc");
   #endif
}

/** From queueing a message due now, with the thread at rest, to its device write. */
void queuedMessageLatency (benchmark::State& state)
{
    MidiOutputThread thread;
    TimingOutput output;
    thread.setDevice (&output);
    const auto note = oneNote();
    juce::Random random (37);
    double worstMs = 0.0;

    for (auto _ : state)
    {
        // Sends come now and then: the thread has gone back to rest in between.
        juce::Thread::sleep (2 + random.nextInt (3));

        const auto written = output.numWritten.load();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        thread.queue (note, start, 1000.0);
        const auto latencyMs = output.waitForWrite (written) - start;

        worstMs = juce::jmax (worstMs, latencyMs);
        state.SetIterationTime (latencyMs / 1000.0);
    }

    state.counters["worst_us"] = worstMs * 1000.0;
}

/** How late a message queued 5 ms ahead of its due time reaches the device. */
void delayedMessageLateness (benchmark::State& state)
{
    MidiOutputThread thread;
    TimingOutput output;
    thread.setDevice (&output);
    const auto note = oneNote();
    double worstMs = 0.0;

    for (auto _ : state)
    {
        const auto written = output.numWritten.load();
        const auto dueMs = juce::Time::getMillisecondCounterHiRes() + 5.0;
        thread.queue (note, dueMs, 1000.0);
        const auto latenessMs = output.waitForWrite (written) - dueMs;

        worstMs = juce::jmax (worstMs, latenessMs);
        state.SetIterationTime (juce::jmax (0.0, latenessMs) / 1000.0);
    }

    state.counters["worst_us"] = worstMs * 1000.0;
}
} // namespace

BENCHMARK (idleOutputThread)->ArgName ("open_closed")->DenseRange (0, 1)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (queuedMessageLatency)->Iterations (500)->UseManualTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (delayedMessageLateness)->Iterations (200)->UseManualTime()->Unit (benchmark::kMicrosecond);
