#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include "ProgramCategoryNames.h"

/**
    The parameter text service: long and short parameter names, value texts by display
    code, note names, modulation destinations, the popup-menu look and the category chooser.

    It holds no state: every instance gives the same results, and the text functions may
    be called from any thread. createPopupLookAndFeel and chooseCategory are for the
    message thread only.
*/
class ParDes final : public juce::Component
{
public:
    ParDes() = default;
    ~ParDes() override = default;

    /** Long name of program byte index 0..199 ("" for any other index). */
    static juce::String getParameterName (int index);

    /** Short name of program bytes 0..104 and 120..183 ("" elsewhere). */
    static juce::String getParameterShortName (int index);

    /** The text of a value under a display code. Every code and value gives a text:
        values outside a list of named settings give the unlisted marker (asterisk, slash,
        asterisk), values outside the destination list and the parameter names "".
    */
    static juce::String getValueText (int displayCode, int value);

    /** The same, written into text. */
    static void getValueText (juce::String& text, int displayCode, int value);

    /** Note name and octave: 0 "C0", 60 "C5", 127 "G10"; "" for a negative note. */
    static juce::String getNoteName (int note);

    /** Entry 0..46 of the modulation destination list; "" for any other value. */
    static juce::String getModDestinationName (int value);

    /** The name of a category 0..25, "" for any other value. */
    static juce::String getCategoryName (int category);

    /** A new popup look: LookAndFeel_V2 with black menus, white text and a grey highlight.
        Keep it alive until the menu that uses it has closed and been destroyed: declare it
        before the menu, so that it goes after it. Message thread only.
    */
    static std::unique_ptr<juce::LookAndFeel_V2> createPopupLookAndFeel();

    /** The menu of the 26 categories (item ids 1..26) in the popup look, shown
        synchronously at the mouse. Returns the chosen category 0..25, or -1 when dismissed.
        Message thread only.
    */
    static int chooseCategory();

    /** The category menu as chooseCategory shows it. */
    static juce::PopupMenu createCategoryMenu();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParDes)
};
