#include "ProgramRequests.h"

#include <algorithm>

ProgramRequests::ProgramRequests (std::atomic<bool>& receivingFlag, juce::uint32 windowMs,
                                  std::function<WirePlace (int, bool)> send)
    : receiving (receivingFlag), replyWindowMs (windowMs), sendRequest (std::move (send))
{
    entries.reserve (16);
}

void ProgramRequests::startReceive (int slot)
{
    const juce::ScopedLock sl (lock);
    const auto now = juce::Time::getMillisecondCounter();

    // The receive running until now is cancelled here: its requests' reply window starts now.
    startWindowsOfRunningLocked (now);

    if (++receivesStarted == noReceive)
        ++receivesStarted;

    // Inside the lock: an answer taken meanwhile sees the old receive with the flag it had.
    receiving = true;

    if (slot >= 0)
        sendLocked (slot, receivesStarted);
}

void ProgramRequests::cancelReceive()
{
    const juce::ScopedLock sl (lock);
    startWindowsOfRunningLocked (juce::Time::getMillisecondCounter());
    receiving = false;
}

void ProgramRequests::add (int slot)
{
    const juce::ScopedLock sl (lock);
    sendLocked (slot, noReceive);
}

ProgramRequests::Answer ProgramRequests::takeAnswer (int slot, int nextSlot, WirePlace* requestPlace)
{
    const juce::ScopedLock sl (lock);
    forgetExpiredLocked (juce::Time::getMillisecondCounter());

    const auto begin = entries.begin() + (std::ptrdiff_t) first;
    const auto answered = std::find_if (begin, entries.end(), [slot] (const Entry& e) { return e.slot == slot; });

    if (answered == entries.end())
        return Answer::none;

    // Someone who still waits for this program gets the first answer to it; the request
    // it answers takes that one's place in the order.
    const auto waiting = std::find_if (answered, entries.end(), [this, slot] (const Entry& e)
    {
        return e.slot == slot && (e.receive == noReceive || isRunningLocked (e));
    });

    // The place goes with the request that asked: edits sent before the user asked stay
    // replaced by the answer.
    if (waiting != entries.end())
    {
        std::swap (answered->receive, waiting->receive);
        std::swap (answered->place, waiting->place);
    }

    const auto answer = isRunningLocked (*answered) ? Answer::runningReceive
                      : answered->receive == noReceive ? Answer::ownRequest
                                                       : Answer::cancelledReceive;
    const auto receive = answered->receive;

    if (answer == Answer::ownRequest && requestPlace != nullptr)
        *requestPlace = answered->place;

    // Answered in order: every request sent before it is passed over.
    first = (size_t) std::distance (entries.begin(), answered) + 1;

    if (first == entries.size())
    {
        entries.clear();
        first = 0;
    }

    if (answer == Answer::runningReceive && nextSlot >= 0)
        sendLocked (nextSlot, receive);

    return answer;
}

int ProgramRequests::getNumOpen() const
{
    const juce::ScopedLock sl (lock);
    return (int) (entries.size() - first);
}

bool ProgramRequests::isRunningLocked (const Entry& entry) const noexcept
{
    return entry.receive == receivesStarted && receiving.load();
}

void ProgramRequests::sendLocked (int slot, juce::uint32 receive)
{
    const auto now = juce::Time::getMillisecondCounter();
    forgetExpiredLocked (now);

    // Reuses the room of requests already ended before asking for more.
    if (entries.size() == entries.capacity() && first > 0)
    {
        entries.erase (entries.begin(), entries.begin() + (std::ptrdiff_t) first);
        first = 0;
    }

    entries.push_back ({ now, receive, slot, {} });

    // Still under the lock: no other request can go out between the record and the send,
    // and the answer finds the request with its place.
    if (sendRequest != nullptr)
        entries.back().place = sendRequest (slot, receive != noReceive);
}

void ProgramRequests::startWindowsOfRunningLocked (juce::uint32 now)
{
    if (! receiving.load())
        return;

    for (auto i = first; i < entries.size(); ++i)
        if (entries[i].receive == receivesStarted)
            entries[i].windowStartMs = now;
}

void ProgramRequests::forgetExpiredLocked (juce::uint32 now)
{
    // Wrap-safe: the counter's difference is what counts. A window restarted by a cancel
    // can outlast those of later requests, so every open one is looked at.
    auto expired = [this, now] (const Entry& e) { return now - e.windowStartMs >= replyWindowMs && ! isRunningLocked (e); };

    const auto kept = std::remove_if (entries.begin() + (std::ptrdiff_t) first, entries.end(), expired);
    entries.erase (kept, entries.end());

    if (first == entries.size())
    {
        entries.clear();
        first = 0;
    }
}
