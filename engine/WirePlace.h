#pragma once

#include <juce_core/juce_core.h>

/**
    Where a message stands in the order the output writes to the synthesizer: by due time,
    messages due at the same time in the order they were queued (ticket). The port manager
    makes every placed message due no earlier than the moment it is queued, so nothing
    placed later can be written before something already written: this order is the order
    on the wire.
*/
struct WirePlace
{
    double dueMs = 0.0;
    juce::uint64 ticket = 0;    // 0: placed nowhere, before everything

    bool isBefore (const WirePlace& other) const noexcept
    {
        return dueMs != other.dueMs ? dueMs < other.dueMs : ticket < other.ticket;
    }

    bool isAfter (const WirePlace& other) const noexcept   { return other.isBefore (*this); }
};
