#pragma once

#include <array>
#include <cstddef>

/** One row of the sound editor's control table: where a parameter control sits,
    what it edits and how it looks.

    x, y, w and h are design units of the 1148 x 700 editor; the control's top edge
    is y - 16. The section is the index of the titled box that holds the control,
    or -1 for none.
*/
struct ControlDesc
{
    int index;
    const char* name;
    int x, y, w, h;
    int minimum, maximum;
    int style;
    int displayCode;
    int section;
};

/** One titled box of the sound editor, in design units. */
struct SectionDesc
{
    int x, y, w, h;
    const char* title;
};

/** The fixed layout of the sound editor: its ten sections and the rows that
    configure its parameter controls. Pure data, usable from any thread.
*/
struct ControlTable final
{
    /** Controls that each sound editor panel creates. */
    static constexpr int numControls = 115;

    /** Controls 0..110 have a row; 111..114 are created but never configured. */
    static constexpr int numRows = 111;

    static constexpr int numSections = 10;

    /** Added to a section index to ask for the zoomed view of that section. */
    static constexpr int zoomCodeBase = 100;

    /** Controls 0..108 follow the editor's display scale; 109 and up keep theirs. */
    static constexpr int numScaledControls = 109;

    static const std::array<ControlDesc, numRows>& getRows() noexcept;

    /** The editor's section boxes. */
    static const std::array<SectionDesc, numSections>& getSections() noexcept;

    /** The row of a control, or nullptr for an index without one. */
    static const ControlDesc* findRow (int controlIndex) noexcept;

    /** The section of a control, -1 for none (also for indexes without a row). */
    static int getSectionOf (int controlIndex) noexcept;
};
