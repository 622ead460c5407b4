// Telling a host's hand-back of a report from its own edit, by what happened in between.

#include <gtest/gtest.h>

#include "engine/processor/ReportedValues.h"

#include <vector>

namespace
{
/** The host was told value (the telling call returned); the telling call began, or
    returned; a restore or load replaced the value; the host began value process blocks; or
    the host sends value while the processor holds current.
*/
struct Step
{
    // Kind picks the calls play makes: told makes both told and reachedHost, telling and returns
    // split them so a report can be held inside the host's callback, replaced and block only move
    // play's counters, and hostSends asks isHandBack.
    enum Kind { told, telling, returns, replaced, block, hostSends } kind;
    // Its meaning follows kind: the value told or sent, or for a block step the number of blocks
    // begun, as blocks (n) stores n here.
    int value = 0;
    // Used only by hostSends steps, as the processor's value passed to isHandBack.
    int current = 0;
    bool ignored = false;            // what isHandBack must answer
    // False while a load is replacing the value, so isHandBack cannot compare against current; the
    // sequences then expect a told value to be ignored and any other value to be taken.
    bool currentKnown = true;
    int left = ReportedValues::noValue;     // what the newest restore or load left, once changed since
};

// A named run of steps played on a fresh ReportedValues; the name goes to SCOPED_TRACE so a
// failure shows which run broke.
struct Sequence
{
    const char* name;
    std::vector<Step> steps;
};

// A complete report: telling and reaching the host happen with the same counts, so its blocks
// count from that moment.
Step told (int value)   { return { Step::told, value }; }
// Splitting the report lets blocks begin between the two calls; the last sequence of the second
// test expects those blocks not to count for it.
Step telling (int value)    { return { Step::telling, value }; }
Step returns (int value)    { return { Step::returns, value }; }
// A restore or load; play only raises its count, which every later call then sees.
Step replaced()         { return { Step::replaced }; }
// Adds n to play's block counter in one step; block () adds one.
Step blocks (int n)     { return { Step::block, n }; }
Step block()            { return blocks (1); }

// Taken from ReportedValues so the sequences follow its limit rather than a number of their own.
constexpr int blocksUntilNeverHandedBack = ReportedValues::blocksUntilNeverHandedBack;

// The host sends value and isHandBack must answer true; taken below expects false, with the same
// arguments otherwise.
Step ignored (int value, int current, bool known = true)
{
    return { Step::hostSends, value, current, true, known };
}

Step taken (int value, int current, bool known = true)
{
    return { Step::hostSends, value, current, false, known };
}

/** The host sends value while the processor holds current, which something other than a
    restore or load set since the newest one left left.
*/
Step ignoredAfter (int left, int value, int current)   { return { Step::hostSends, value, current, true, true, left }; }
// As takenAfter, but the expected answer is false: a restore that left the value the report
// carried replaced nothing.
Step takenAfter (int left, int value, int current)     { return { Step::hostSends, value, current, false, true, left }; }

// Steps run in order; replacements and blocks start at zero and only grow, and each hostSends step
// checks isHandBack with the counts as they stand then.
void play (const Sequence& sequence, ReportedValues& reports)
{
    SCOPED_TRACE (sequence.name);
    juce::uint32 replacements = 0, blocks = 0;
    // Counted from one, so the failure message names the step as it is listed.
    int stepNumber = 0;

    for (const auto& step : sequence.steps)
    {
        ++stepNumber;

        switch (step.kind)
        {
            case Step::told:
                reports.told (step.value, replacements, blocks);
                reports.reachedHost (step.value, blocks);
                break;

            case Step::telling:   reports.told (step.value, replacements, blocks); break;
            case Step::returns:   reports.reachedHost (step.value, blocks); break;
            case Step::replaced:  ++replacements; break;
            // A blocks step adds its n at once; the cast keeps the counter unsigned as told and
            // isHandBack take it.
            case Step::block:     blocks += (juce::uint32) step.value; break;
            case Step::hostSends:
                // The message adds the step number and value sent to the sequence name from
                // SCOPED_TRACE.
                EXPECT_EQ (reports.isHandBack (step.value, step.current, step.currentKnown, step.left, replacements, blocks), step.ignored)
                    << "step " << stepNumber << ": the host sends " << step.value;
                break;
        }
    }
}

TEST (ReportedValuesTest, OnlyAHandBackOfAReportThatARestoreOrLoadReplacedIsIgnored)
{
    // Worked case, "reports overtaken before the host began two blocks are gone": 40 and 41 are
    // told at block 0, two blocks pass, then a restore; 40 was overtaken by 41 two blocks ago so
    // it is taken, while 41, the newest, still needs blocksUntilNeverHandedBack blocks and is
    // ignored.
    const Sequence sequences[] = {
        { "a report overtaken by later ones is taken, and the later ones follow it",
          { told (30), told (60), taken (30, 60), taken (60, 30) } },
        { "a report handed back after a restore replaced it",
          { told (77), replaced(), ignored (77, 10) } },
        { "a run handed back after a restore, in order, twice",
          { told (40), told (41), told (42), told (43), replaced(),
            ignored (40, 10), ignored (41, 10), ignored (42, 10), ignored (43, 10),
            ignored (40, 10), ignored (41, 10), ignored (42, 10), ignored (43, 10) } },
        { "the newest of a run handed back twice; an older value is then the host's edit",
          { told (40), told (41), told (42), told (43), replaced(),
            ignored (43, 10), ignored (43, 10), taken (41, 43) } },
        { "ignored once, the host told the processor's value since, sent again: the host's edit",
          { told (77), replaced(), ignored (77, 10), told (10), taken (77, 10) } },
        { "ignored again while the host was told nothing since",
          { told (77), replaced(), ignored (77, 10), ignored (77, 10) } },
        { "the host changes back to a value it was told, after its own edit",
          { told (30), taken (60, 30), taken (30, 60) } },
        { "the host undoes and redoes an edit it was told",
          { told (30), taken (9, 30), taken (30, 9), taken (9, 30) } },
        { "a restore since the host's own edit keeps the report's hand-back out",
          { told (77), taken (60, 77), replaced(), ignored (77, 10) } },
        { "a report told after the restore is taken, however many follow it",
          { told (77), replaced(), told (10), told (50), told (55), taken (10, 55) } },
        { "a value told again after the restore is no longer a replaced report",
          { told (77), replaced(), told (77), told (10), taken (77, 10) } },
        { "reports overtaken before the host began two blocks are gone",
          { told (40), told (41), block(), block(), replaced(), taken (40, 10), ignored (41, 10) } },
        { "one block begun is not enough",
          { told (40), told (41), block(), replaced(), ignored (40, 10), ignored (41, 10) } },
        { "while a load replaces the value, a told one is a hand-back and another an edit",
          { told (30), replaced(), ignored (30, 30, false), taken (40, 30, false) } },
        { "the current value sent back changes nothing",
          { told (30), told (60), taken (60, 60), replaced(), taken (60, 60) } },
        { "a value never told is the host's edit",
          { told (30), replaced(), taken (45, 30) } },
        { "a restore that left the value as it was replaced nothing: the host's return to it is taken",
          { told (8192), replaced(), takenAfter (8192, 8192, 12000) } },
        { "a restore that left another value: the host's return to the report is ignored",
          { told (8192), replaced(), ignoredAfter (10, 8192, 12000) } },
        { "only the newest restore counts: the one before left another value",
          { told (3), replaced(), replaced(), takenAfter (3, 3, 5) } },
        { "the newest restore left another value, though the one before left it",
          { told (77), replaced(), replaced(), ignoredAfter (10, 77, 60), ignoredAfter (10, 77, 60) } },
    };

    for (const auto& sequence : sequences)
    {
        // A fresh ReportedValues for each run, so nothing kept by one run affects the next.
        ReportedValues reports;
        play (sequence, reports);
    }
}

TEST (ReportedValuesTest, EveryReportEndsOnceTheHostHasBegunTheBlocksAnyHostTakesToHandItBack)
{
    // One block short of the limit: at justInside blocks a report still counts, at
    // blocksUntilNeverHandedBack it is gone.
    constexpr auto justInside = blocksUntilNeverHandedBack - 1;

    // In the last run, 77 begins its telling at block 0 but returns only at block
    // blocksUntilNeverHandedBack; justInside blocks later it is still ignored, and one more block
    // makes it taken.
    const Sequence sequences[] = {
        { "the newest report, handed back just inside the blocks after a restore, is ignored",
          { told (77), replaced(), blocks (justInside), ignored (77, 10) } },
        { "the newest report is gone once the host has begun that many blocks: its edit is taken",
          { told (77), replaced(), blocks (blocksUntilNeverHandedBack), taken (77, 10) } },
        { "the blocks count from the report, however few began since the restore",
          { told (77), blocks (justInside), replaced(), block(), taken (77, 10) } },
        { "an overtaken report ends after two blocks, the newest after all of them",
          { told (40), told (41), replaced(), blocks (justInside), taken (40, 10), ignored (41, 10),
            block(), taken (41, 10) } },
        { "told again, a report counts its blocks anew",
          { told (77), blocks (justInside), told (77), blocks (justInside), replaced(), ignored (77, 10) } },
        { "while the host begins no block, a report stays however often it is handed back",
          { told (77), replaced(), ignored (77, 10), ignored (77, 10), ignored (77, 10), ignored (77, 10),
            blocks (justInside), ignored (77, 10) } },
        { "a report ignored once is gone after the blocks too",
          { told (77), replaced(), ignored (77, 10), blocks (blocksUntilNeverHandedBack), taken (77, 10) } },
        { "held inside the host's callback, a report counts its blocks from when the call returns",
          { telling (77), blocks (blocksUntilNeverHandedBack), replaced(), returns (77), blocks (justInside),
            ignored (77, 10), block(), taken (77, 10) } },
    };

    for (const auto& sequence : sequences)
    {
        ReportedValues reports;
        play (sequence, reports);
    }
}

TEST (ReportedValuesTest, AReportToldWithALaterBlockCountThanAHandBackReadIsKept)
{
    // The host's thread read the count, then a block began and the report was told before
    // the hand-back reached the list.
    ReportedValues reports;
    // The report is told and reaches the host at block 5, while the hand-back below passes block
    // 4, read before that block began.
    reports.told (77, 0, 5);
    reports.reachedHost (77, 5);
    // A block count older than the report's must still find it as a replaced report, and the
    // report stays kept.
    EXPECT_TRUE (reports.isHandBack (77, 10, true, ReportedValues::noValue, 1, 4));
    EXPECT_EQ (reports.getNumKept(), 1);
}

TEST (ReportedValuesTest, EveryValueToldIsKeptOnceUntilTheHostCanNoLongerHandItBack)
{
    ReportedValues reports;
    constexpr int numValues = 3000;

    const auto tell = [&] (int value, juce::uint32 replacements, juce::uint32 blocks)
    {
        reports.told (value, replacements, blocks);
        reports.reachedHost (value, blocks);
    };

    // Three thousand distinct values at block 0 and no restore; telling 5 again must not add a
    // second entry.
    for (int value = 0; value < numValues; ++value)
        tell (value, 0, 0);

    tell (5, 0, 0);
    EXPECT_EQ (reports.getNumKept(), numValues) << "one report per value";

    // However long the run, its oldest report is still a replaced one after a restore.
    EXPECT_TRUE (reports.isHandBack (0, 9999, true, ReportedValues::noValue, 1, 0));
    // Both 0 and 5 were told before the restore, whose count of one is passed here, so each is a
    // hand-back however far back in the run it lies.
    EXPECT_TRUE (reports.isHandBack (5, 9999, true, ReportedValues::noValue, 1, 0));

    // Two blocks after a later report, the host holds none of them any more.
    tell (7777, 1, 2);
    EXPECT_EQ (reports.getNumKept(), 1);
    // 1 is no longer held, so sending it is the host's own edit.
    EXPECT_FALSE (reports.isHandBack (1, 9999, true, ReportedValues::noValue, 1, 2));
}
} // namespace
