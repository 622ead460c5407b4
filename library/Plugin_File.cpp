/*
 * Shows the plug-in's preset slots as a scrolling list and turns mouse input into listener calls.
 * Each row's name and category are read from the processor's preset bank, under the engine's bank
 * lock, every time the row is drawn, so the list keeps no copy of them. rowToSlot maps rows to
 * slots. A press selects the slot and reports code 65 first; a popup click then reports 88 or 90,
 * but only if the list still exists after the first call. importBank writes programs into that
 * same bank under the same lock.
 */
#include "Plugin_File.h"

#include "controls/PopupClick.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"
#include "model/ProgramRecord.h"

Plugin_File::Plugin_File (TavrelAudioProcessor* p)
    : processor (p)
{
    // rowToSlot starts as the identity: row n shows slot n for all numSlots rows.
    for (int slot = 0; slot < ProgramRecord::numSlots; ++slot)
        rowToSlot.add (slot);

    rowCount = ProgramRecord::numSlots;
}

Plugin_File::~Plugin_File()
{
    stopTimer();
}

void Plugin_File::addListener (PlugFileListener* listener)
{
    listeners.add (listener);
}

int Plugin_File::getSlotOfRow (int row) const noexcept
{
    // A row outside 0..size-1 gives -1, which getRowContent turns into an empty row.
    return juce::isPositiveAndBelow (row, rowToSlot.size()) ? rowToSlot.getUnchecked (row) : -1;
}

void Plugin_File::importBank (const Bank_Program& source, int count)
{
    if (processor == nullptr)
        return;

    // A negative count copies nothing, and a count above numSlots is cut to numSlots.
    count = juce::jlimit (0, ProgramRecord::numSlots, count);
    auto& engine = processor->getEngine();
    const juce::ScopedLock sl (engine.getBankLock());

    if (auto* presetBank = engine.getPresetBank())
    {
        for (int i = 0; i < count; ++i)
        {
            const auto bytes = ProgramRecord::readRecord (source.bankData, i * ProgramRecord::numBytes);
            presetBank->setProgramBlock (i, juce::MemoryBlock (bytes.begin(), (size_t) bytes.size()));
        }
    }
}

ScrollingList::RowContent Plugin_File::getRowContent (int row) const
{
    const int slot = getSlotOfRow (row);

    if (processor == nullptr || slot < 0)
        return {};

    auto& engine = processor->getEngine();
    const juce::ScopedLock sl (engine.getBankLock());
    const auto* presetBank = engine.getPresetBank();

    if (presetBank == nullptr)
        return {};

    const int categoryPosition = slot * ProgramRecord::numBytes + ProgramRecord::categoryByte;
    // A category position past the end of the bank data reads as category 0. A category at or
    // above numCategories leaves the category column empty.
    const int category = categoryPosition < presetBank->bankData.size() ? presetBank->bankData[categoryPosition] : 0;

    return { presetBank->getProgramName (slot),
             category < ProgramCategoryNames::numCategories ? ProgramCategoryNames::getName (category) : juce::String() };
}

void Plugin_File::rowPressed (int row, const juce::MouseEvent& event)
{
    // A listener's reaction to the click may delete this list, so self is checked before the popup
    // step touches it again.
    juce::Component::SafePointer<Plugin_File> self (this);
    selectedSlot = getSlotOfRow (row);
    repaint();
    listeners.call (this, [] (PlugFileListener& l) { l.presetRowClicked (rowClicked, 0); });

    if (self == nullptr || ! isPopupClick (event.mods))
        return;

    // columnWidths[1] (180 by default) splits the row. A popup click left of it reports
    // popupElsewhere (90); a click at or right of it reports popupOnName (88).
    const int code = event.x < columnWidths[1] ? popupElsewhere : popupOnName;
    listeners.call (this, [code] (PlugFileListener& l) { l.presetRowClicked (code, 0); });
}

void Plugin_File::listDoubleClicked()
{
    listeners.call (this, [] (PlugFileListener& l) { l.presetRowDoubleClicked (0, 0); });
}

void Plugin_File::rowDraggedPastEdge (int direction)
{
    // Moves the rows by one without moving the scroll position.
    const int visibleRows = getVisibleRows();

    // Moving down clamps topRow to rowCount - visibleRows, so with 128 rows and 20 visible it
    // stops at 108. Moving up from 5 gives 4. Moving up from 0 returns without a repaint.
    if (direction > 0)
        topRow = juce::jmax (0, juce::jmin (rowCount - visibleRows, topRow + 1, rowCount - 1));
    else if (topRow > 0)
        topRow = juce::jmax (0, juce::jmin (rowCount - visibleRows, juce::jmin (rowCount, topRow) - 1));
    else
        return;

    repaint();
}
