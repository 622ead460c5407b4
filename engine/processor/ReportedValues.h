#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    The values of one host parameter (or the current program) that the host was told and
    may still hand back, oldest first, and what the host last set itself.

    A host keeps what it is told and hands it back later as an edit of its own, all of it
    in order or only the newest, sometimes after a restore or after one of its own edits.
    A value the host sends is that hand-back, and is ignored, only when it repeats a value
    it was told and something other than the host replaced that value since: a later
    report, a restore or a program load. When only the host's own edit changed it since,
    the host is changing it back, and that is an edit.

    Nothing here looks at the clock. What bounds a report is what the host was told and
    handed back after it: a hand-back of a told value ends every older report (the host
    hands them back in order, the same one sometimes twice: to the processor and through
    the edit controller), a host edit of a value never told lets the host change back to
    the reports before it, and only the newest `capacity` reports are kept: a host hands
    back what it was told a report or two ago, not older. A host edit that repeats a kept
    report replaced since counts as its hand-back: the host is told the processor's value
    again, a report in its turn, so that after a few the edit is taken.

    Any thread; a spin lock guards a few words, never held while calling out.
*/
class ReportedValues final
{
public:
    static constexpr int capacity = 3;

    ReportedValues() = default;

    /** The host is about to be told this value. */
    void told (int value) noexcept;

    /** Whether a value the host sends is its hand-back of a report that something else
        has replaced since. current: the processor's value; currentKnown false while a
        program load under way replaces it. replacements: how many restores and program
        loads have begun so far. A value that is no hand-back and differs from current is
        the host's own edit and is remembered as such.
    */
    bool isHandBack (int value, int current, bool currentKnown, juce::uint32 replacements) noexcept;

private:
    void forgetBefore (int position) noexcept;
    void hostEdited (int value, juce::uint32 replacements) noexcept;

    juce::SpinLock lock;
    std::array<juce::uint16, capacity> values {};
    int count = 0;

    // The host's last own edit: how many of the reports still kept came before it, its
    // value and how many replacements had begun by then.
    int toldBeforeHostEdit = 0;
    int hostEditValue = -1;
    juce::uint32 replacementsAtHostEdit = 0;

    JUCE_DECLARE_NON_COPYABLE (ReportedValues)
};
