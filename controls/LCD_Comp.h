#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

class MidiCntrState;

/**
    The program display, drawn like a liquid-crystal panel: the bank slot (A:001),
    the category and the name of a program.

    A click leaves regionCode (1 upper left: slot label, 3 upper right: category,
    2 lower part: name) and sends a change message.

    Message thread only.
*/
class LCD_Comp final : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    explicit LCD_Comp (MidiCntrState* midiState);
    ~LCD_Comp() override;

    /** Shows a program: bank 0..2, program 0..127, its category number and the two texts. */
    void setProgram (int bank, int program, int category, const juce::String& name, const juce::String& categoryName);

    /** The slot label of a bank and program: 'A' + bank, ':' and program + 1 in three digits. */
    static juce::String makeSlotLabel (int bank, int program);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    MidiCntrState* midiState = nullptr;

    /** The display scale; the owner repaints after writing it. */
    float scale = 1.0f;

    juce::String programName;
    juce::String slotLabel;
    juce::String categoryName;

    int program = 0;
    int bank = 0;
    int category = 0;

    /** The region of the last click. */
    int regionCode = 0;

    juce::Image lcdImage;
    juce::Image glassImage;

private:
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCD_Comp)
};
