#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The values of one host parameter (or the current program) that the host was told and
    may still hand back, in the order told. Only what reached the host counts: what is told
    while the host passes nothing on (inside its own setState call) is never kept.

    A host keeps what it is told and hands it back later as an edit of its own: every value
    in order or only the newest, to the processor and again through its edit controller,
    sometimes after a restore or a program load. Taking such a hand-back is harmless unless
    something other than a report replaced the value since: a later report follows it back,
    so the host's edits and the processor end on the newest. A hand-back of a report made
    before a restore or program load, of a value other than the one that restore or load
    left, would undo it: that, and nothing else, is ignored. A restore or load that left the
    value as it was replaced nothing of it.

    Nothing here looks at the clock or keeps a fixed number of reports. A report ends when
    the host can no longer hand it back:
    - the host has begun sixteen process blocks (blocksUntilNeverHandedBack) since the call
      that told it returned, whether a later report overtook it or not. A host hands back
      at its third process call since, one that gathers parameter changes ahead of the
      block it renders a few blocks later, and the framework's own host through its edit
      controller on a 60 Hz timer: thirteen blocks at 64 samples a block and 48 kHz.
      Sixteen cover these and still end a report within a third of a second at 1024
      samples a block (a second and a half at 4096). While the call has not returned, or
      the host begins no block, the report stays: a host may hold the call in its
      callback, and a host that stops processing hands back when it resumes;
    - the host hands back a later one, and never handed back this one (it keeps only the
      newest);
    - a later report was told, and the host has begun two process blocks since this one: a
      host hands what it keeps back at its process calls, or keeps only the newest;
    - a hand-back of it was ignored, the host was told the processor's value since, and the
      host sends it again: that is the host's own edit.
    One report is kept per value: the newest.

    What this cannot tell: a host that keeps processing and hands a value back sixteen or
    more blocks after the call that told it returned, or hands back a run of older values
    two or more blocks after it was given a newer one, looks the same as the host's own
    edits through those values; they are taken.

    told: the reporting threads (message thread), which may allocate; isHandBack: any
    thread, never allocates. A spin lock guards the list, never held while allocating or
    calling out.
*/
class ReportedValues final
{
public:
    ReportedValues() = default;

    /** The host is about to be told value. replacements: the restores and program loads
        of this value begun when it was read; blocksBegun: the host's process blocks begun
        so far. No block counts against it until reachedHost.
    */
    void told (int value, juce::uint32 replacements, juce::uint32 blocksBegun);

    /** The call that told the host value has returned, however long the host held it: the
        host's blocks count from blocksBegun. Never allocates.
    */
    void reachedHost (int value, juce::uint32 blocksBegun) noexcept;

    /** Whether a value the host sends is a hand-back of a report that a restore or program
        load has replaced since: the processor keeps current. currentKnown false while a
        program load under way replaces it; left: the value the newest restore or load of it
        left (noValue when not known); replacements and blocksBegun as for told.
    */
    bool isHandBack (int value, int current, bool currentKnown, int left,
                     juce::uint32 replacements, juce::uint32 blocksBegun) noexcept;

    static constexpr int noValue = -1;

    /** The process blocks begun after which no host hands back what it was told. */
    static constexpr juce::int32 blocksUntilNeverHandedBack = 16;

    /** The reports still kept. Any thread. */
    int getNumKept() const noexcept;

private:
    struct Report
    {
        juce::uint32 replacements;      // begun when it was read
        juce::uint32 blocksBegun;       // host process blocks begun when the telling call returned
        juce::uint32 ignoredAtTell;     // reports told when a hand-back of it was last ignored; 0: never
        int value;
        bool handedBack, reaching;      // reaching: the call telling it has not returned
    };

    /** Drops the reports that the host can no longer hand back: those a later one overtook
        and that the host had back at its process calls since, and any it had long ago.
        Under the lock.
    */
    void forgetPast (juce::uint32 blocksBegun) noexcept;

    /** Drops the reports before position that the host never handed back. Under the lock. */
    void forgetSkippedBefore (size_t position) noexcept;

    mutable juce::SpinLock lock;
    std::vector<Report> reports;
    juce::uint32 numTold = 0;

    JUCE_DECLARE_NON_COPYABLE (ReportedValues)
};
