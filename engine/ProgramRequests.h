#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

/**
    The program requests sent to the synthesizer and not yet answered, in the order sent,
    each with the bank receive that asked for it (or none: a request of the user's own).

    The synthesizer answers in order, so an answer ends every request sent before the one
    it answers; a request older than the reply window counts as never to be answered,
    except the running receive's last one, which it waits for. What is kept is therefore
    what the synthesizer still owes: one entry per request sent and neither answered nor
    passed over. Receives started and cancelled add one each, and no count limits them.

    Answers to one program are alike. The first answer naming a program goes to the oldest
    request for it that someone still waits for (the running receive's, or the user's);
    a cancelled receive's request for that program takes the next one, which is dropped,
    or none when the synthesizer never answered it.

    Message thread and MIDI input thread, under the object's own lock. Only add() and
    startReceive() can need more room; takeAnswer() ends at least the request it matches
    before it records the next, so the MIDI input thread never allocates.
*/
class ProgramRequests final
{
public:
    /** receiving is the engine's flag of a bank receive under way: while it is set the
        last receive started is the running one; cleared, that receive is cancelled.
    */
    ProgramRequests (std::atomic<bool>& receiving, juce::uint32 replyWindowMs);

    /** Starts a receive, sets the receiving flag and records its first request, for slot
        (bank * 128 + program; -1 when nothing could be sent). Every earlier receive counts
        as cancelled. Call it before the request is sent. Message thread.
    */
    void startReceive (int slot);

    /** Records a request of the user's own for slot. Call it before the request is sent. */
    void add (int slot);

    enum class Answer
    {
        runningReceive,     // store it as received; the next request is recorded
        cancelledReceive,   // nobody asks for it any more
        none                // no receive asked for it
    };

    /** Takes a program dump for slot as the answer it is and ends the requests sent before
        that one. When the running receive gets it and nextSlot is 0 or more, the request
        for nextSlot is recorded as the receive's; the caller sends it. MIDI input thread.
    */
    Answer takeAnswer (int slot, int nextSlot);

    /** The requests still open, for tests. */
    int getNumOpen() const;

private:
    struct Entry
    {
        juce::uint32 sentMs;
        juce::uint32 receive;   // 0: none
        int slot;
    };

    static constexpr juce::uint32 noReceive = 0;

    bool isRunningLocked (const Entry& entry) const noexcept;
    void append (int slot, juce::uint32 receive);
    void forgetExpiredLocked (juce::uint32 now);

    std::atomic<bool>& receiving;
    const juce::uint32 replyWindowMs;

    mutable juce::CriticalSection lock;
    std::vector<Entry> entries;   // oldest first, from index first on
    size_t first = 0;
    juce::uint32 receivesStarted = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramRequests)
};
