/*
 * Checks the static control table against itself and against the parameter tables. Rows carry
 * their own index in order, and ranges and display codes match ParamInfoTable. Each control with a
 * section lies inside that section's box, and the boxes fit the 1148 by 700 design space without
 * overlapping. The controls without a section sit outside that space.
 */
#include <gtest/gtest.h>

#include "controls/ControlTable.h"
#include "model/ParamInfoTable.h"

#include <juce_graphics/juce_graphics.h>

#include <set>

namespace
{
    // A row's y lies 16 units below the top of the area its control occupies, the same offset the
    // editor panel uses for its controls' design bounds.
    juce::Rectangle<int> getControlArea (const ControlDesc& row)
    {
        return { row.x, row.y - 16, row.w, row.h };
    }

    juce::Rectangle<int> getSectionArea (const SectionDesc& box)
    {
        return { box.x, box.y, box.w, box.h };
    }
}

TEST (ControlTable, RowsAreInIndexOrder)
{
    const auto& rows = ControlTable::getRows();

    // Row i must carry index i, so rows[i] can be read as control i.
    for (int i = 0; i < ControlTable::numRows; ++i)
        EXPECT_EQ (rows[(size_t) i].index, i);

    // Index -1 and index 111 find no row; 111 and 114 report no section.
    EXPECT_EQ (ControlTable::findRow (-1), nullptr);
    EXPECT_EQ (ControlTable::findRow (111), nullptr);
    EXPECT_EQ (ControlTable::getSectionOf (111), -1);
    EXPECT_EQ (ControlTable::getSectionOf (114), -1);
}

TEST (ControlTable, RangesAndDisplayCodesAgreeWithTheParameterTables)
{
    const ParamInfoTable table;

    for (auto& row : ControlTable::getRows())
    {
        SCOPED_TRACE ("control " + std::to_string (row.index) + " " + row.name);
        EXPECT_EQ (row.minimum, table.getMinimum (row.index));
        EXPECT_EQ (row.maximum, table.getMaximum (row.index));
        EXPECT_EQ (row.displayCode, table.getDisplayCode (row.index));
    }
}

TEST (ControlTable, EveryControlWithASectionLiesInsideIt)
{
    const auto& sections = ControlTable::getSections();

    for (auto& row : ControlTable::getRows())
    {
        // Controls with section -1 have no box to lie in and are skipped.
        if (row.section < 0)
            continue;

        SCOPED_TRACE ("control " + std::to_string (row.index));
        ASSERT_LT (row.section, ControlTable::numSections);
        auto box = getSectionArea (sections[(size_t) row.section]);
        EXPECT_TRUE (box.contains (getControlArea (row)));
    }
}

TEST (ControlTable, SectionsHoldTheirControls)
{
    struct Span { int first, last, section; };

    // Each span is an inclusive run of control indices with the section they belong to; -1 marks
    // controls with no section.
    const Span spans[]
    {
        { 0, 14, 7 }, { 15, 15, 6 }, { 16, 19, 7 }, { 20, 31, 0 }, { 32, 40, 1 },
        { 41, 60, 5 }, { 61, 69, 2 }, { 70, 81, 3 }, { 82, 91, 4 }, { 92, 94, 8 },
        { 95, 100, 6 }, { 101, 104, -1 }, { 105, 108, 9 }, { 109, 110, -1 }
    };

    for (auto& span : spans)
        for (int i = span.first; i <= span.last; ++i)
            EXPECT_EQ (ControlTable::getSectionOf (i), span.section) << "control " << i;
}

TEST (ControlTable, SectionBoxesDoNotOverlapAndFitTheDesignSpace)
{
    const auto& sections = ControlTable::getSections();
    // The same 1148 by 700 size the editor panel has at scale 1.
    const juce::Rectangle<int> designSpace (0, 0, 1148, 700);

    for (int i = 0; i < ControlTable::numSections; ++i)
    {
        auto a = getSectionArea (sections[(size_t) i]);
        EXPECT_TRUE (designSpace.contains (a)) << "section " << i;

        for (int j = i + 1; j < ControlTable::numSections; ++j)
            EXPECT_FALSE (a.intersects (getSectionArea (sections[(size_t) j]))) << i << " and " << j;
    }

    // Titles are compared exactly, leading space included; section 6's title is empty.
    EXPECT_STREQ (sections[6].title, "");
    EXPECT_STREQ (sections[8].title, " PUSH IT!");
    EXPECT_STREQ (sections[9].title, " ASSIGN");
}

TEST (ControlTable, HiddenControlsLieOutsideTheDesignSpace)
{
    const juce::Rectangle<int> designSpace (0, 0, 1148, 700);

    // These are exactly the controls with section -1 in the spans above. findRow must return a row
    // for each, since its result is dereferenced directly.
    for (int i : { 101, 102, 103, 104, 109, 110 })
        EXPECT_FALSE (designSpace.intersects (getControlArea (*ControlTable::findRow (i)))) << i;
}
