#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

class MidiCntrState;

/**
    The scrollable list of program slots of the synthesizer's banks A, B and C: the
    slot label, the program name and its category on each row. It is filled with the
    128 slots of one bank (mode 0) or with every slot of the three banks whose category
    equals an argument (mode 1).

    The list changes no program data. It reports a user action by leaving eventCode
    with the slot concerned and sending a change message: 91 a row was clicked, 88 a
    popup click outside the label and name columns (the category column and the space
    right of it), 90 a popup click on the label or name column.

    Names and categories are read from the engine's banks at every paint, under the
    engine's bank lock, because the MIDI input thread stores received programs there.

    Message thread only.
*/
class QonsGrid final : public juce::Component,
                       public juce::ChangeListener,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int rowClickedCode = 91;
    static constexpr int categoryPopupCode = 88;
    static constexpr int slotPopupCode = 90;

    explicit QonsGrid (MidiCntrState* midiState);
    ~QonsGrid() override;

    /** Replaces the column widths (label, name, category, ...); hitColumnCount becomes
        their number, the selection is cleared and the list scrolled to the top.
    */
    void setColumnWidths (const juce::Array<int>& widths);

    /** Rebuilds the rows: mode 0 the slots of bank arg, mode 1 every slot whose category
        is arg; any other mode leaves the list empty. Clears the selection.
    */
    void fillList (int mode, int arg);

    /** A row's slot label (A:001 .. C:128); a row outside the list gives A:001. */
    juce::String slotLabel (int row) const;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    MidiCntrState* midiState = nullptr;

    int listWidth = 0;
    int listHeight = 0;
    int selectedRow = -1;
    int rowCount = 0;
    int hitColumnCount = 0;
    int selectedProgram = 0;
    int selectedBank = 0;
    int eventCode = 0;

    /** The column of the last popup click (0 label, 1 name), -1 outside them. */
    int popupColumn = -1;

    juce::Array<int> rowPrograms;
    juce::Array<int> rowBanks;
    int listMode = 0;
    int listArg = 0;

    int thumbHeight = 31;
    int scrollBarWidth = 18;

    juce::Image backgroundImage;
    juce::Image thumbImage;

    juce::Colour rowColour { 0x00000000 };
    juce::Colour selectedRowColour { 0x22038fbe };
    juce::Colour labelColour { 0xff00bbbb };
    juce::Colour nameColour { 0xff80ffff };
    juce::Colour categoryColour { 0xffcccccc };
    juce::Colour selectedLabelColour { 0xff00cccc };
    juce::Colour selectedNameColour { 0xff80ffff };
    juce::Colour selectedCategoryColour { 0xffbbbbbb };

    int firstRow = 0;
    int rowHeight = 26;
    float rowsPerPixel = 0.0f;
    int lastThumbRow = 0;
    int thumbRow = 0;
    int fontHeight = 15;
    juce::Array<int> columnWidths;

    bool rowHit = false;
    bool scrollGrab = false;

private:
    /** Rows that fit the height (at least 0). */
    int getVisibleRowCapacity() const noexcept;

    /** Moves the thumb row, clamped to 0 .. rowCount - visible rows; repaints on a move. */
    void scrollTo (int newThumbRow);

    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QonsGrid)
};
