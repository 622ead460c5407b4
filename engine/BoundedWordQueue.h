#pragma once

#include <juce_core/juce_core.h>
#include <array>

/**
    A fixed-capacity queue of words, filled by any number of threads and drained by one.

    push() never allocates and never waits for long (a spin lock held for one store), so
    the audio and MIDI input threads may post into it. When the queue is full the oldest
    word is dropped: the consumer sees the newest state. takeAll() hands over every word
    queued before it, oldest first; a word pushed while it runs is taken by the next call.
*/
template <typename Word, int capacity>
class BoundedWordQueue final
{
public:
    BoundedWordQueue() = default;

    /** Any thread. */
    void push (Word word) noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        words[(size_t) ((start + count) % capacity)] = word;

        ++numPushed;

        if (count < capacity)
            ++count;
        else
        {
            start = (start + 1) % capacity;
            ++numDropped;
        }
    }

    /** Appends every queued word to dest, oldest first, and empties the queue.
        Consumer thread (the message thread).
    */
    void takeAll (juce::Array<Word>& dest)
    {
        int n = 0;

        {
            const juce::SpinLock::ScopedLockType sl (lock);

            for (; n < count; ++n)
                (*taken)[(size_t) n] = words[(size_t) ((start + n) % capacity)];

            start = 0;
            count = 0;
        }

        // Outside the lock: a caller that reserved room in dest allocates nothing here.
        dest.addArray (taken->data(), n);
    }

    juce::Array<Word> takeAll()
    {
        juce::Array<Word> result;
        takeAll (result);
        return result;
    }

    /** Empties the queue. Any thread. */
    void clear() noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        start = 0;
        count = 0;
    }

    int size() const noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return count;
    }

    /** Words pushed since construction (wraps around): a change tells that a word came. */
    juce::uint32 getNumPushed() const noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return numPushed;
    }

    /** Words dropped because the queue was full, since construction. */
    int getNumDropped() const noexcept
    {
        const juce::SpinLock::ScopedLockType sl (lock);
        return numDropped;
    }

    static constexpr int getCapacity() noexcept  { return capacity; }

private:
    mutable juce::SpinLock lock;
    std::array<Word, capacity> words {};
    int start = 0, count = 0, numDropped = 0;
    juce::uint32 numPushed = 0;

    // The consumer's copy of what it takes; only the single consumer touches it.
    std::unique_ptr<std::array<Word, capacity>> taken { std::make_unique<std::array<Word, capacity>>() };

    JUCE_DECLARE_NON_COPYABLE (BoundedWordQueue)
};
