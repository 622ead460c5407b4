#include "MidiOutputThread.h"

#include <algorithm>

namespace
{
    /** Writes to every page, so that the memory is mapped before any sender needs it. */
    void touchPages (juce::uint8* data, size_t numBytes) noexcept
    {
        for (size_t i = 0; i < numBytes; i += 1024)
            static_cast<volatile juce::uint8*> (data)[i] = 0;

        if (numBytes > 0)
            static_cast<volatile juce::uint8*> (data)[numBytes - 1] = 0;
    }
}

MidiOutputThread::MidiOutputThread (std::function<void (int)> lossCallback, Clock clockToUse)
    : juce::Thread ("Tavrel MIDI output"),
      onMessagesLost (std::move (lossCallback)),
      clock (clockToUse != nullptr ? std::move (clockToUse) : Clock ([] { return juce::Time::getMillisecondCounterHiRes(); }))
{
    ring.malloc ((size_t) ringBytes);
    touchPages (ring.get(), (size_t) ringBytes);

    scheduleData.malloc ((size_t) scheduleBytes);
    touchPages (scheduleData.get(), (size_t) scheduleBytes);

    schedule.resize ((size_t) scheduleCapacity);
    schedule.clear();
}

MidiOutputThread::~MidiOutputThread()
{
    signalThreadShouldExit();
    wakeUp.signal();
    stopThread (2000);
}

void MidiOutputThread::setDevice (PortDriver::Output* newDevice)
{
    {
        const juce::ScopedLock sl (deviceLock);
        device = newDevice;
        ++generation;
    }

    wakeUp.signal();

    if (newDevice != nullptr && ! isThreadRunning())
        startThread (juce::Thread::Priority::high);
}

bool MidiOutputThread::queue (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond,
                              juce::uint64 ticket, int ticketSlot) noexcept
{
    const auto slot = (juce::uint32) juce::jlimit (0, numTicketSlots - 1, ticketSlot);
    const auto rate = samplesPerSecond > 0.0 ? samplesPerSecond : 1000.0;
    const auto currentGeneration = generation.load();

    juce::int64 total = 0;
    int numMessages = 0;

    for (const auto metadata : buffer)
    {
        if (metadata.numBytes > 0)
        {
            total += ringBytesPerMessage (metadata.numBytes);
            ++numMessages;
        }
    }

    if (numMessages == 0)
        return true;

    // Whole or not at all. Only this sender adds to the ring and the reader only frees
    // room, so what fits now still fits message by message below.
    if (fifo.getFreeSpace() < total)
    {
        numDropped += numMessages;
        wakeUp.signal();   // to tell the loss in time
        return false;
    }

    auto numLeft = numMessages;

    for (const auto metadata : buffer)
    {
        if (metadata.numBytes <= 0)
            continue;

        const bool isLast = --numLeft == 0;
        const Header header { startTimeMs + metadata.samplePosition * 1000.0 / rate, currentGeneration,
                              (juce::uint32) metadata.numBytes, isLast ? ticket : 0, slot };

        // One write scope for header and bytes: the reader sees the message whole or not at all.
        const auto scope = fifo.write (ringBytesPerMessage (metadata.numBytes));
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

    // After the messages: the thread that wakes finds them in the ring.
    wakeUp.signal();
    return true;
}

void MidiOutputThread::countLost (int numMessages) noexcept
{
    numDropped += numMessages;
    wakeUp.signal();
}

void MidiOutputThread::readRing (void* dest, int numBytes)
{
    const auto scope = fifo.read (numBytes);
    auto* bytes = static_cast<juce::uint8*> (dest);

    if (scope.blockSize1 > 0)
        std::memcpy (bytes, ring + scope.startIndex1, (size_t) scope.blockSize1);

    if (scope.blockSize2 > 0)
        std::memcpy (bytes + scope.blockSize1, ring + scope.startIndex2, (size_t) scope.blockSize2);
}

void MidiOutputThread::takeFromRing()
{
    while (fifo.getNumReady() >= (int) sizeof (Header))
    {
        // Read after the message: a sender takes the generation before it writes.
        const auto currentGeneration = generation.load();

        if (currentGeneration != scheduleGeneration)
            dropOtherGenerations (currentGeneration);

        // The header is looked at in place: a message the schedule has no room for stays
        // in the ring.
        Header header;
        int start1, size1, start2, size2;
        fifo.prepareToRead ((int) sizeof (Header), start1, size1, start2, size2);
        std::memcpy (&header, ring + start1, (size_t) size1);

        if (size2 > 0)
            std::memcpy (reinterpret_cast<juce::uint8*> (&header) + size1, ring + start2, (size_t) size2);

        if (header.generation != currentGeneration)
        {
            // Sent to a device that is gone: dropped as the closed port's, not lost.
            fifo.finishedRead ((int) sizeof (Header));
            fifo.finishedRead ((int) header.numBytes);
            --numWaiting;
            continue;
        }

        if (! makeRoom (header.numBytes))
            return;

        fifo.finishedRead ((int) sizeof (Header));
        readRing (scheduleData + scheduleDataEnd, (int) header.numBytes);

        schedule.push_back ({ header.dueMs, nextOrder++, header.generation, scheduleDataEnd, header.numBytes, header.ticket, header.ticketSlot });
        std::push_heap (schedule.begin(), schedule.end(), isLater);
        scheduleDataEnd += header.numBytes;
        scheduleDataLive += header.numBytes;
    }
}

bool MidiOutputThread::makeRoom (juce::uint32 numBytes)
{
    if (schedule.size() >= (size_t) scheduleCapacity || scheduleDataLive + numBytes > (juce::uint32) scheduleBytes)
        return false;

    if (scheduleDataEnd + numBytes > (juce::uint32) scheduleBytes)
        compactScheduleData();

    return true;
}

void MidiOutputThread::compactScheduleData()
{
    // In the order of their bytes, each message moves down to the end of the one before.
    std::sort (schedule.begin(), schedule.end(),
               [] (const Scheduled& a, const Scheduled& b) { return a.offset < b.offset; });

    juce::uint32 end = 0;

    for (auto& entry : schedule)
    {
        if (entry.offset != end)
            std::memmove (scheduleData + end, scheduleData + entry.offset, entry.numBytes);

        entry.offset = end;
        end += entry.numBytes;
    }

    scheduleDataEnd = end;
    std::make_heap (schedule.begin(), schedule.end(), isLater);
}

void MidiOutputThread::dropOtherGenerations (juce::uint32 currentGeneration)
{
    const auto before = schedule.size();
    schedule.erase (std::remove_if (schedule.begin(), schedule.end(),
                                    [&] (const Scheduled& s) { return s.generation != currentGeneration; }),
                    schedule.end());
    numWaiting -= (int) (before - schedule.size());

    scheduleDataLive = 0;

    for (auto& entry : schedule)
        scheduleDataLive += entry.numBytes;

    if (schedule.empty())
        scheduleDataEnd = 0;

    std::make_heap (schedule.begin(), schedule.end(), isLater);
    scheduleGeneration = currentGeneration;
}

bool MidiOutputThread::writeNextDueMessage()
{
    const auto now = clock();

    if (schedule.empty() || schedule.front().dueMs > now)
        return false;

    // A message queued before that look at the clock may be due before the front: what the
    // ring holds goes into the schedule first. A message queued from here on for no earlier
    // than the moment it is queued (as the port manager places them) is due after the
    // front, so such messages leave exactly in due order.
    takeFromRing();

    // The take may have dropped the front with a device that went, and brought messages
    // for the new one: only what is in the schedule now, and was due at the look, leaves.
    if (schedule.empty() || schedule.front().dueMs > now)
        return false;

    std::pop_heap (schedule.begin(), schedule.end(), isLater);
    const auto entry = schedule.back();
    schedule.pop_back();

    // The bytes stay where they are until the next message is taken from the ring.
    const juce::MidiMessage message (scheduleData + entry.offset, (int) entry.numBytes);
    scheduleDataLive -= entry.numBytes;

    if (schedule.empty())
        scheduleDataEnd = 0;

    {
        const juce::ScopedLock sl (deviceLock);

        if (device != nullptr && entry.generation == generation.load())
            device->writeNow (message);
    }

    if (entry.ticket != 0)
        ticketsWritten[entry.ticketSlot] = entry.ticket;

    --numWaiting;
    return true;
}

void MidiOutputThread::reportLosses()
{
    const auto now = clock();
    const auto lost = numDropped.load();

    if (lost != lossesSeen)
    {
        lossesSeen = lost;
        lastLossMs = now;
        return;
    }

    if (lossesSeen != lossesReported && now - lastLossMs >= lossQuietMs)
    {
        const auto count = lossesSeen - lossesReported;
        lossesReported = lossesSeen;

        if (onMessagesLost)
            onMessagesLost (count);
    }
}

double MidiOutputThread::getMsUntilNextWork() const
{
    auto untilMs = -1.0;
    const auto now = clock();

    auto sooner = [&untilMs] (double ms)
    {
        ms = juce::jmax (0.0, ms);
        untilMs = untilMs < 0.0 ? ms : juce::jmin (untilMs, ms);
    };

    if (! schedule.empty())
        sooner (schedule.front().dueMs - now);

    if (lossesSeen != lossesReported)
        sooner (lastLossMs + lossQuietMs - now);

    return untilMs;
}

void MidiOutputThread::run()
{
    while (! threadShouldExit())
    {
        if (const auto currentGeneration = generation.load(); currentGeneration != scheduleGeneration)
            dropOtherGenerations (currentGeneration);

        // Between any two writes: a slow device must not leave the ring to fill up.
        takeFromRing();
        reportLosses();

        if (writeNextDueMessage())
            continue;

        wakeUp.wait (getMsUntilNextWork());
        ++numWakeUps;

        // Signals that came while the thread was awake are for messages it has taken or
        // takes next: they must not wake it again. One sent after this finds it in wait.
        wakeUp.reset();
    }
}
