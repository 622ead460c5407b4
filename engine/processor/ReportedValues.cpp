#include "ReportedValues.h"

#include <algorithm>

namespace
{
    // A report told while a block runs reaches the processor with the next block's
    // parameter changes, or with the one after when the host had already gathered those:
    // once a second block has begun since, the host has handed back what it keeps of an
    // overtaken one.
    constexpr juce::int32 blocksUntilHandedBack = 2;
}

void ReportedValues::told (int value, juce::uint32 replacements, juce::uint32 blocksBegun)
{
    // A full list grows into one made outside the lock; the old one is freed outside it too.
    std::vector<Report> larger;

    for (;;)
    {
        size_t wanted = 0;

        {
            const juce::SpinLock::ScopedLockType sl (lock);

            for (auto it = reports.begin(); it != reports.end(); ++it)
            {
                if (it->value == value)
                {
                    reports.erase (it);
                    break;
                }
            }

            if (reports.size() == reports.capacity() && larger.capacity() > reports.size())
            {
                larger.assign (reports.begin(), reports.end());
                std::swap (larger, reports);
            }

            if (reports.size() < reports.capacity())
            {
                reports.push_back ({ replacements, blocksBegun, 0, value, false, true });
                ++numTold;
                forgetPast (blocksBegun);
                return;
            }

            wanted = juce::jmax ((size_t) 8, reports.capacity() * 2);
        }

        larger = {};
        larger.reserve (wanted);
    }
}

void ReportedValues::reachedHost (int value, juce::uint32 blocksBegun) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);

    for (auto& report : reports)
    {
        if (report.value == value)
        {
            if (report.reaching)
            {
                report.reaching = false;
                report.blocksBegun = blocksBegun;
            }

            return;
        }
    }
}

bool ReportedValues::isHandBack (int value, int current, bool currentKnown, int left,
                                 juce::uint32 replacements, juce::uint32 blocksBegun) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    forgetPast (blocksBegun);

    size_t position = 0;

    while (position < reports.size() && reports[position].value != value)
        ++position;

    if (position == reports.size())
        return false;

    // The host hands back in order: it has passed the reports before this one.
    forgetSkippedBefore (position);

    for (position = 0; reports[position].value != value;)
        ++position;

    auto& report = reports[position];
    report.handedBack = true;

    if (currentKnown && value == current)
        return false;

    // Told since the last restore or load: its later reports follow it back.
    if (report.replacements == replacements)
        return false;

    // The newest restore or load left this value: taking it undoes nothing.
    if (left != noValue && value == left)
        return false;

    // Ignored once, the host told the processor's value since: the host sends it anew.
    if (report.ignoredAtTell != 0 && numTold != report.ignoredAtTell)
    {
        reports.erase (reports.begin() + (std::ptrdiff_t) position);
        return false;
    }

    report.ignoredAtTell = numTold;
    return true;
}

int ReportedValues::getNumKept() const noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return (int) reports.size();
}

void ReportedValues::forgetPast (juce::uint32 blocksBegun) noexcept
{
    // Negative for a report told with a count read after this one was; none while the host
    // may not have it yet.
    const auto blocksAgo = [blocksBegun] (const Report& r)
    {
        return r.reaching ? 0 : (juce::int32) (blocksBegun - r.blocksBegun);
    };

    // The host has had back at its process calls what it kept of these, or kept a later one.
    if (reports.size() > 1)
    {
        const auto newest = reports.end() - 1;
        reports.erase (std::remove_if (reports.begin(), newest,
                                       [&] (const Report& r) { return blocksAgo (r) >= blocksUntilHandedBack; }),
                       newest);
    }

    // No host hands these back any more, the newest included.
    reports.erase (std::remove_if (reports.begin(), reports.end(),
                                   [&] (const Report& r) { return blocksAgo (r) >= blocksUntilNeverHandedBack; }),
                   reports.end());
}

void ReportedValues::forgetSkippedBefore (size_t position) noexcept
{
    auto kept = reports.begin();

    for (size_t i = 0; i < reports.size(); ++i)
    {
        const auto& report = reports[i];

        if (i >= position || report.handedBack)
            *kept++ = report;
    }

    reports.erase (kept, reports.end());
}
