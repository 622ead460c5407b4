#pragma once

#include "CntrEvent.h"

#include <juce_core/juce_core.h>
#include <array>

/**
    The engine's queue of ParamChange words for the processor: filled by any thread,
    drained on the message thread. No change is ever lost: when the bounded list is full,
    each further word goes into a table that keeps the latest value per parameter index,
    handed over after the listed words. However long the message thread stalls, the
    processor then sees every parameter's newest value.

    Each word carries a mark its producer gives it (the engine: how many programs had begun
    to replace the synthesizer's when the change was read), so that the consumer can tell
    what came after it. A word kept in the table carries the mark of its newest value.

    push() never allocates and never waits for long: the spin lock is held for one store,
    and by the consumer while it swaps lists and empties the table, never while it copies
    the list out.
*/
class ParamChangeQueue final
{
public:
    static constexpr int capacity = 8192;
    static constexpr int numIndexes = 1024;   // the table's range; queued indexes stay below it

    /** A queued word with its producer's mark. */
    struct Change
    {
        ParamChange word = 0;
        juce::uint32 mark = 0;
    };

    ParamChangeQueue()   { latest.fill (-1); }

    /** Any thread. */
    void push (ParamChange word, juce::uint32 mark = 0) noexcept;

    /** Appends every queued change to dest, listed ones first and then the table's, and
        empties the queue. One consumer thread (the message thread).
    */
    void takeAll (juce::Array<Change>& dest);

    /** The same, the words alone. */
    juce::Array<ParamChange> takeAll();

    /** Empties the queue. Any thread. */
    void clear() noexcept;

    /** Words waiting, the table's included. */
    int size() const noexcept;

    /** Words lost since construction: only a word whose index lies beyond the table's
        range while the list is full.
    */
    int getNumDropped() const noexcept;

    static constexpr int getCapacity() noexcept   { return capacity + numIndexes; }

private:
    // Two lists: the producers fill one while the consumer copies out the other. Each has
    // room after the listed changes for the table's, which the consumer appends.
    using List = std::array<Change, capacity + numIndexes>;
    std::array<std::unique_ptr<List>, 2> lists { std::make_unique<List>(), std::make_unique<List>() };

    mutable juce::SpinLock lock;
    List* filling = lists[0].get();
    int count = 0, numDropped = 0;

    std::array<juce::int32, numIndexes> latest {};      // -1: nothing waiting for that index
    std::array<juce::uint32, numIndexes> latestMark {};
    std::array<juce::uint16, numIndexes> latestOrder {}; // indexes in the order they entered the table
    int numLatest = 0;

    JUCE_DECLARE_NON_COPYABLE (ParamChangeQueue)
};
