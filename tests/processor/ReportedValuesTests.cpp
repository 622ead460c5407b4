// Telling a host's hand-back of a report from its own edit, by what happened in between.

#include <gtest/gtest.h>

#include "engine/processor/ReportedValues.h"

#include <vector>

namespace
{
/** The host was told value; or the host sends value while the processor holds current. */
struct Step
{
    enum Kind { told, hostSends } kind;
    int value;
    int current = 0;
    bool handBack = false;               // what isHandBack must answer
    juce::uint32 replacements = 0;       // restores and loads begun by then
    bool currentKnown = true;
};

struct Sequence
{
    const char* name;
    std::vector<Step> steps;
};

Step told (int value)   { return { Step::told, value }; }

Step handBack (int value, int current, juce::uint32 replacements = 0, bool known = true)
{
    return { Step::hostSends, value, current, true, replacements, known };
}

Step hostEdit (int value, int current, juce::uint32 replacements = 0, bool known = true)
{
    return { Step::hostSends, value, current, false, replacements, known };
}

TEST (ReportedValuesTest, AHandBackIsAReportReplacedSinceByAnythingButTheHost)
{
    const Sequence sequences[] = {
        { "older reports handed back in order",
          { told (30), told (60), handBack (30, 60), hostEdit (60, 60) } },
        { "the host changes back to a value it was told, after its own edit",
          { told (30), hostEdit (60, 30), hostEdit (30, 60) } },
        { "the host undoes and redoes an edit it was told",
          { told (30), hostEdit (9, 30), hostEdit (30, 9), hostEdit (9, 30) } },
        { "a restore since the host's own edit",
          { told (77), hostEdit (60, 77), handBack (77, 10, 1) } },
        { "a restore with no host edit, however late",
          { told (77), handBack (77, 10, 2) } },
        { "a report since the host's own edit",
          { told (30), hostEdit (60, 30), told (50), handBack (30, 50) } },
        { "the host's edit is no longer its value",
          { told (30), hostEdit (60, 30), handBack (30, 45) } },
        { "a hand-back ends the reports before it",
          { told (30), told (40), told (50), handBack (40, 50), hostEdit (30, 50) } },
        { "a report handed back twice, to the processor and through the controller",
          { told (30), told (60), handBack (30, 60), handBack (30, 60), hostEdit (60, 60) } },
        { "after a hand-back, the host's own edit of another value lets it change back",
          { told (30), told (60), handBack (30, 60), hostEdit (45, 60), hostEdit (30, 45) } },
        { "a host edit that repeats a replaced report is taken once the host was told since",
          { told (30), told (60), handBack (30, 60), told (60), handBack (30, 60), told (60), hostEdit (30, 60) } },
        { "a value never told is the host's edit",
          { told (30), hostEdit (45, 30) } },
        { "the current value sent back changes nothing and ends the reports before it",
          { told (30), told (60), hostEdit (60, 60), hostEdit (30, 60) } },
        { "while a load replaces the value, a told one is a hand-back and another an edit",
          { told (30), handBack (30, 30, 1, false), hostEdit (40, 30, 1, false) } },
    };

    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE (sequence.name);
        ReportedValues reports;
        int stepNumber = 0;

        for (const auto& step : sequence.steps)
        {
            ++stepNumber;

            if (step.kind == Step::told)
                reports.told (step.value);
            else
                EXPECT_EQ (reports.isHandBack (step.value, step.current, step.currentKnown, step.replacements), step.handBack)
                    << "step " << stepNumber << ": the host sends " << step.value;
        }
    }
}

TEST (ReportedValuesTest, TheOldestReportsGoOnceTheListIsFull)
{
    ReportedValues reports;

    for (int value = 0; value <= ReportedValues::capacity; ++value)
        reports.told (value);

    const auto newest = ReportedValues::capacity;
    EXPECT_FALSE (reports.isHandBack (0, newest, true, 0)) << "the oldest was forgotten";
    EXPECT_TRUE (reports.isHandBack (newest - 1, newest, true, 0));
}
} // namespace
