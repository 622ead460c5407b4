/*
 * Words from any thread go first into a bounded list and, once it is full, into a per-index table
 * holding only the newest value and mark. takeAll swaps which list producers fill, appends the
 * table's entries to the taken list in the order their indexes first overflowed, and copies it out
 * after releasing the spin lock.
 */
#include "ParamChangeQueue.h"

void ParamChangeQueue::push (ParamChange word, juce::uint32 mark) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);

    if (count < capacity)
    {
        (*filling)[(size_t) count++] = { word, mark };
        return;
    }

    // Past the list's capacity, a word survives only as its index's newest value. Pushing index 5
    // twice here leaves one entry: the second value, with its mark.
    const auto index = ParamChangeWord::getIndex (word);

    if (! juce::isPositiveAndBelow (index, numIndexes))
    {
        ++numDropped;
        return;
    }

    // An index enters latestOrder only on its first table write, so numLatest never exceeds
    // numIndexes and the list's spare room holds the whole table.
    if (latest[(size_t) index] < 0)
        latestOrder[(size_t) numLatest++] = (juce::uint16) index;

    latest[(size_t) index] = ParamChangeWord::getValue (word);
    latestMark[(size_t) index] = mark;
}

void ParamChangeQueue::takeAll (juce::Array<Change>& dest)
{
    List* taken = nullptr;
    int n = 0;

    {
        const juce::SpinLock::ScopedLockType sl (lock);

        taken = filling;
        filling = (taken == lists[0].get() ? lists[1] : lists[0]).get();
        n = count;

        for (int i = 0; i < numLatest; ++i)
        {
            const auto index = latestOrder[(size_t) i];
            (*taken)[(size_t) n++] = { ParamChangeWord::make (index, latest[(size_t) index]), latestMark[(size_t) index] };
            // Resetting to -1 lets the next overflow of this index record it in latestOrder again.
            latest[(size_t) index] = -1;
        }

        count = 0;
        numLatest = 0;
    }

    // Outside the lock: the producers fill the other list meanwhile, and only the next
    // takeAll hands this one back to them. A caller that reserved room in dest allocates
    // nothing here.
    dest.addArray (taken->data(), n);
}

juce::Array<ParamChange> ParamChangeQueue::takeAll()
{
    juce::Array<Change> all;
    takeAll (all);

    juce::Array<ParamChange> result;
    result.ensureStorageAllocated (all.size());

    for (const auto& change : all)
        result.add (change.word);

    return result;
}

void ParamChangeQueue::clear() noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);

    // Only indexes in latestOrder hold values, so resetting those clears the whole table without
    // touching all 1024 entries.
    for (int i = 0; i < numLatest; ++i)
        latest[(size_t) latestOrder[(size_t) i]] = -1;

    count = 0;
    numLatest = 0;
}

int ParamChangeQueue::size() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return count + numLatest;
}

int ParamChangeQueue::getNumDropped() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return numDropped;
}
