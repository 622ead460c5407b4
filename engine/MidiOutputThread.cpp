#include "MidiOutputThread.h"

#include <algorithm>

MidiOutputThread::MidiOutputThread() : juce::Thread ("Tavrel MIDI output")
{
    waiting.reserve (4096);
}

MidiOutputThread::~MidiOutputThread()
{
    stopThread (2000);
}

void MidiOutputThread::setDevice (PortDriver::Output* newDevice)
{
    {
        const juce::ScopedLock sl (deviceLock);
        device = newDevice;
        ++generation;
    }

    if (newDevice != nullptr && ! isThreadRunning())
        startThread (juce::Thread::Priority::high);
}

void MidiOutputThread::queue (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond) noexcept
{
    const auto rate = samplesPerSecond > 0.0 ? samplesPerSecond : 1000.0;
    const auto currentGeneration = generation.load();

    for (const auto metadata : buffer)
    {
        if (metadata.numBytes <= 0)
            continue;

        const Header header { startTimeMs + metadata.samplePosition * 1000.0 / rate, currentGeneration,
                              (juce::uint32) metadata.numBytes };
        const auto total = (int) sizeof (Header) + metadata.numBytes;

        if (fifo.getFreeSpace() < total)
        {
            ++numDropped;
            continue;
        }

        // One write scope for header and bytes: the reader sees the message whole or not at all.
        const auto scope = fifo.write (total);
        auto copy = [&] (const void* source, int numBytes, int& done)
        {
            const auto* bytes = static_cast<const juce::uint8*> (source);
            auto firstPart = juce::jlimit (0, numBytes, scope.blockSize1 - done);

            if (firstPart > 0)
                std::memcpy (ring + scope.startIndex1 + done, bytes, (size_t) firstPart);

            if (numBytes > firstPart)
                std::memcpy (ring + scope.startIndex2 + juce::jmax (0, done - scope.blockSize1),
                             bytes + firstPart, (size_t) (numBytes - firstPart));

            done += numBytes;
        };

        int done = 0;
        copy (&header, (int) sizeof (Header), done);
        copy (metadata.data, metadata.numBytes, done);
        ++numWaiting;
    }
}

bool MidiOutputThread::read (void* dest, int numBytes)
{
    if (fifo.getNumReady() < numBytes)
        return false;

    const auto scope = fifo.read (numBytes);
    auto* bytes = static_cast<juce::uint8*> (dest);

    if (scope.blockSize1 > 0)
        std::memcpy (bytes, ring + scope.startIndex1, (size_t) scope.blockSize1);

    if (scope.blockSize2 > 0)
        std::memcpy (bytes + scope.blockSize1, ring + scope.startIndex2, (size_t) scope.blockSize2);

    return true;
}

void MidiOutputThread::takeFromRing()
{
    juce::HeapBlock<juce::uint8> bytes;
    size_t capacity = 0;

    while (fifo.getNumReady() >= (int) sizeof (Header))
    {
        Header header;
        read (&header, (int) sizeof (Header));

        if (capacity < header.numBytes)
        {
            capacity = header.numBytes;
            bytes.realloc (capacity);
        }

        read (bytes.get(), (int) header.numBytes);

        Waiting entry { header.dueMs, header.generation, juce::MidiMessage (bytes.get(), (int) header.numBytes) };

        // After every message due at the same time or earlier: equal times keep the order sent.
        const auto position = std::upper_bound (waiting.begin(), waiting.end(), entry.dueMs,
                                                [] (double due, const Waiting& w) { return due < w.dueMs; });
        waiting.insert (position, std::move (entry));
    }
}

void MidiOutputThread::writeDueMessages()
{
    const auto now = juce::Time::getMillisecondCounterHiRes();
    size_t numTaken = 0;

    {
        const juce::ScopedLock sl (deviceLock);
        const auto currentGeneration = generation.load();

        for (; numTaken < waiting.size(); ++numTaken)
        {
            auto& entry = waiting[numTaken];

            if (entry.generation == currentGeneration)
            {
                if (entry.dueMs > now)
                    break;

                if (device != nullptr)
                    device->writeNow (entry.message);
            }
        }
    }

    if (numTaken > 0)
    {
        waiting.erase (waiting.begin(), waiting.begin() + (std::ptrdiff_t) numTaken);
        numWaiting -= (int) numTaken;
    }

    // Messages of a device that is gone are dropped wherever they wait.
    const auto currentGeneration = generation.load();
    const auto before = waiting.size();
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(),
                                   [&] (const Waiting& w) { return w.generation != currentGeneration; }),
                   waiting.end());
    numWaiting -= (int) (before - waiting.size());
}

void MidiOutputThread::run()
{
    while (! threadShouldExit())
    {
        takeFromRing();
        writeDueMessages();

        // Senders never signal (that would take a lock on the audio thread): the thread
        // looks for new messages every millisecond, and sleeps until the next due time
        // when that comes sooner.
        auto waitMs = 1.0;

        if (! waiting.empty())
            waitMs = juce::jlimit (0.0, 1.0, waiting.front().dueMs - juce::Time::getMillisecondCounterHiRes());

        if (waitMs > 0.0)
            wait ((int) std::ceil (waitMs));
    }
}
