#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ListenerArray.h"
#include "ScrollingList.h"

class Bank_Program;
class TavrelAudioProcessor;

/** Told about clicks on the preset list: presetRowClicked (65, 0) after a click selected
    a row, then (90, 0) or (88, 0) for a popup click left or right of x 180; a double
    click gives presetRowDoubleClicked (0, 0). Message thread only.
*/
class PlugFileListener
{
public:
    virtual ~PlugFileListener() = default;

    virtual void presetRowClicked (int code, int value) = 0;
    virtual void presetRowDoubleClicked (int, int) = 0;
};

/**
    The list of the plug-in's 128 preset slots: number, name and category of each, read
    from the processor's preset bank at every paint (under the engine's bank lock).

    Message thread only.
*/
class Plugin_File final : public ScrollingList
{
public:
    explicit Plugin_File (TavrelAudioProcessor* processor);
    ~Plugin_File() override;

    enum Code : int
    {
        rowClicked = 65,
        popupOnName = 88,
        popupElsewhere = 90
    };

    void addListener (PlugFileListener* listener);

    /** One row as a picture. */
    juce::Image renderRows (int row, bool selected)   { return renderRow (row, selected); }

    /** Preset slots 0..count-1 := the first count programs of source (zeros where its
        data ends). Takes the engine's bank lock; the caller repaints.
    */
    void importBank (const Bank_Program& source, int count);

    /** The preset slot a row shows (-1 outside the list). */
    int getSlotOfRow (int row) const noexcept;

    juce::Array<int> rowToSlot;
    int selectedSlot = -1;
    int columnWidths[2] { 50, 180 };

private:
    RowContent getRowContent (int row) const override;
    void rowPressed (int row, const juce::MouseEvent& event) override;
    void listDoubleClicked() override;
    void rowDraggedPastEdge (int direction) override;

    TavrelAudioProcessor* processor;
    ListenerArray<PlugFileListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_File)
};
