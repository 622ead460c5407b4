#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/LCD_Comp.h"
#include "controls/QonsBut.h"
#include "controls/QonsGrid.h"
#include "controls/RenameCnt.h"

class MidiCntrState;

/**
    The write dialog: where the sound being edited goes on the synthesizer. It shows a
    destination slot, a category and a 16-character name in its program display; a row of
    the slot list picks the slot, the display's upper right part the category and its lower
    part opens a rename box.

    The dialog sends nothing and changes no program data. Its owner listens to WRITE and
    CANCEL (both command 999, told apart by identity) and reads the destination from
    getDestinationBank / getDestinationSlot / getCategory / getName.

    Message thread only.
*/
class WriteSnd final : public juce::Component,
                       public qonsbutChangeListener,
                       public juce::ChangeListener,
                       public juce::ChangeBroadcaster
{
public:
    /** Fills the list with the engine's current bank, selects and scrolls to the current
        program and shows it with the edit buffer's name and category in the display.
    */
    explicit WriteSnd (MidiCntrState& engine);
    ~WriteSnd() override;

    /** Places everything for the owner's width and the height between the top bar and
        the keyboard drawer; the dialog covers (0, top, width, height). Unscaled pixels
        where they fit; in a window too small for them everything, texts included, is
        drawn at the scale that fits (getScale).
    */
    void layout (int width, int height, int top);

    /** 1 as designed, smaller in a window too small for the design's pixels. */
    float getScale() const noexcept            { return scale; }

    /** Where the "Destination:" caption is drawn. */
    juce::Rectangle<int> getCaptionArea() const noexcept    { return captionArea; }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void qonsbutStateChanged (QonsBut* button) override;

    void paint (juce::Graphics& g) override;
    void resized() override {}

    int getDestinationBank() const noexcept    { return programDisplay.bank; }
    int getDestinationSlot() const noexcept    { return programDisplay.program; }
    int getCategory() const noexcept           { return programDisplay.category; }

    /** The name as the display shows it, fitted into 16 characters. */
    juce::String getName() const;

    /** Opens the rename box on the display's name (a click on the name does this). */
    void openRenameBox();

    bool isRenameBoxOpen() const noexcept      { return renameBox != nullptr; }
    RenameCnt* getRenameBox() const noexcept   { return renameBox.get(); }

    static constexpr int writeCommand = 999;
    static constexpr int renameOkCommand = 1111;
    static constexpr int renameCancelCommand = 1113;

    QonsBut bankA { "BANK A", 0, 135 };
    QonsBut bankB { "BANK B", 1, 135 };
    QonsBut bankC { "BANK C", 2, 135 };
    QonsBut writeButton { "WRITE", writeCommand, 140 };
    QonsBut cancelButton { "CANCEL", writeCommand, 140 };

    QonsGrid slotList;
    LCD_Comp programDisplay;

    juce::String editText;
    juce::Rectangle<int> panelRect;

private:
    void chooseCategory();
    void closeRenameBox (bool applyName);
    void placeRenameBox();

    MidiCntrState& engine;
    std::unique_ptr<RenameCnt> renameBox;
    float scale = 1.0f;
    juce::Rectangle<int> captionArea;

    // A rename box closed from its own button's callback is deleted afterwards.
    std::unique_ptr<RenameCnt> closedRenameBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
};
