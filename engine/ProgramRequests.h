#pragma once

#include <juce_core/juce_core.h>

#include "WirePlace.h"

#include <atomic>
#include <functional>
#include <vector>

/**
    The program requests sent to the synthesizer and not yet answered, in the order sent,
    each with the bank receive that asked for it (or none: a request of the user's own),
    and with its place on the wire (MIDI_PORTS_Control::sendRequest). The user's own
    requests may ask for the synthesizer's edit buffer too.

    Each request is recorded and handed to the output in one step under the object's lock,
    so the order kept is the order on the wire, whichever thread asks and however long it
    is held up before or after.

    The synthesizer answers in order, so an answer ends every request sent before the one
    it answers; a request older than the reply window counts as never to be answered,
    except the running receive's, which it waits for. A receive's window counts from when
    it stops running (cancelled, or another receive started), if that is later than the
    send. What is kept is therefore what the synthesizer still owes: one entry per request
    sent and neither answered nor passed over. Receives started and cancelled add one each,
    and no count limits them.

    Answers to one program are alike. The first answer naming a program goes to the oldest
    request for it that someone still waits for (the running receive's, or the user's);
    a cancelled receive's request for that program takes the next one, which is dropped,
    or none when the synthesizer never answered it.

    Message thread and MIDI input thread. Only add() and startReceive() can need more room;
    takeAnswer() ends at least the request it matches before it records the next, so the
    MIDI input thread never allocates.
*/
class ProgramRequests final
{
public:
    /** receiving is the engine's flag of a bank receive under way: while it is set the
        last receive started is the running one; cleared, that receive is cancelled.
        sendRequest sends the request for a slot (bank * 128 + program, or editBufferSlot),
        of a receive or of the user's own (ofAReceive), and returns its place on the wire;
        it is called under the object's lock, so it must not wait for anything held long,
        nor allocate.
    */
    ProgramRequests (std::atomic<bool>& receiving, juce::uint32 replyWindowMs,
                     std::function<WirePlace (int slot, bool ofAReceive)> sendRequest);

    /** The slot of a request for the synthesizer's edit buffer. */
    static constexpr int editBufferSlot = -2;

    /** Starts a receive, sets the receiving flag and sends its first request, for slot
        (-1 when nothing can be sent). Every earlier receive counts as cancelled from now.
        Message thread.
    */
    void startReceive (int slot);

    /** Clears the receiving flag: the running receive is cancelled, and the reply window
        of its requests counts from now. Message thread.
    */
    void cancelReceive();

    /** Sends a request of the user's own for slot (or editBufferSlot). */
    void add (int slot);

    enum class Answer
    {
        runningReceive,     // store it as received; the next request has been sent
        cancelledReceive,   // nobody asks for it any more
        ownRequest,         // the answer to a request of the user's own
        none                // nobody asked for it
    };

    /** Takes a program dump for slot (or the edit buffer for editBufferSlot) as the answer
        it is and ends the requests sent before that one. When the running receive gets it
        and nextSlot is 0 or more, the request for nextSlot is sent as the receive's. For
        ownRequest, requestPlace (when given) takes the place on the wire of the request
        answered. MIDI input thread.
    */
    Answer takeAnswer (int slot, int nextSlot, WirePlace* requestPlace = nullptr);

    /** The requests still open, for tests. */
    int getNumOpen() const;

private:
    struct Entry
    {
        juce::uint32 windowStartMs;   // when it was sent, or when its receive stopped running
        juce::uint32 receive;         // 0: none
        int slot;
        WirePlace place;
    };

    static constexpr juce::uint32 noReceive = 0;

    bool isRunningLocked (const Entry& entry) const noexcept;
    void sendLocked (int slot, juce::uint32 receive);
    void startWindowsOfRunningLocked (juce::uint32 now);
    void forgetExpiredLocked (juce::uint32 now);

    std::atomic<bool>& receiving;
    const juce::uint32 replyWindowMs;
    const std::function<WirePlace (int, bool)> sendRequest;

    mutable juce::CriticalSection lock;
    std::vector<Entry> entries;   // oldest first, from index first on
    size_t first = 0;
    juce::uint32 receivesStarted = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgramRequests)
};
