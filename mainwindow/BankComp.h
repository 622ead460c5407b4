#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/QonsBut.h"
#include "controls/QonsGrid.h"
#include "controls/SwitchLED.h"

class TavrelAudioProcessor;
class MidiCntrState;

/**
    The bank page: the synthesizer's three banks as the engine mirrors them, in a list of
    slots, with bank buttons, one button per category, the FILE, MIDI and PRESETS menu
    buttons, the "Use Loaded Data" switch and OK.

    The page acts by itself on bank and category buttons, row clicks and the category
    chooser of a row. Everything that opens a menu it leaves to its owner: it stores
    resultCode (890 FILE, 891 MIDI, 201 PRESETS, 206 the switch, 90 a row's slot menu)
    and sends a change message. MainComp places the children (layoutBankPage).

    Message thread only.
*/
class BankComp final : public juce::Component,
                       public qonsbutChangeListener,
                       public juce::ChangeListener,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int fileCode = 890;
    static constexpr int midiCode = 891;
    static constexpr int presetsCode = 201;
    static constexpr int useLoadedDataCode = 206;
    static constexpr int slotMenuCode = 90;

    explicit BankComp (TavrelAudioProcessor* processor);
    ~BankComp() override;

    /** Shows the 128 slots of bank 0..2 with the slot selected and scrolled to the top of
        the list as far as the list allows; a negative slot selects nothing.
    */
    void showBank (int bank, int selectedSlot);

    /** Columns, rows and colours of a list of program slots, as this page's list has them
        (the write dialog's list looks the same).
    */
    static void setUpProgramList (QonsGrid& list);

    /** Sizes the list's columns, rows, text and scroll bar for a scale of the design (1 as
        designed), keeping its rows, selection and scroll position.
    */
    static void scaleProgramList (QonsGrid& list, float scale);

    void qonsbutStateChanged (QonsBut* source) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** What a list event does: 91 calls the program up, 90 asks the owner for the slot
        menu, 88 opens the category chooser for that slot.
    */
    void handleListEvent();

    void paint (juce::Graphics& g) override;

    /** The dark rounded panel with a light outline that the bank page and its write
        dialog are drawn on.
    */
    static void paintPanel (juce::Graphics& g, juce::Rectangle<int> panel);
    bool keyPressed (const juce::KeyPress&) override   { return false; }
    void resized() override                            {}

    QonsBut bankA { "BANK A", 0, 130 };
    QonsBut bankB { "BANK B", 1, 130 };
    QonsBut bankC { "BANK C", 2, 130 };
    QonsBut fileButton { "FILE", fileCode, 130 };
    QonsBut midiButton { "MIDI", midiCode, 130 };
    QonsBut presetsButton { "PRESETS", presetsCode, 130 };
    QonsBut okButton { "OK", 99, 130 };

    SwitchLED useLoadedDataSwitch { "Use Loaded Data" };
    QonsGrid programList;

    /** Category buttons 0..25: "-----" for category 0, then the category names. */
    juce::OwnedArray<QonsBut> categoryButtons;

    juce::Rectangle<int> panelRect;
    int resultCode = 0;

private:
    MidiCntrState& getEngine() const;
    int findBankButton (const QonsBut* source) const;
    void chooseCategoryForSlot (int bank, int slot);

    TavrelAudioProcessor* processor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankComp)
};
