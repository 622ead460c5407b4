#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "HelpLabel.h"
#include "LibBut.h"

#include <initializer_list>

class Bank_Program;
class ScrollingList;
class TavrelAudioProcessor;

/** What the library window's two views (LIBRARY and PRESET BANK) share: their button
    column, background and layout, the boxes they lay over themselves, the bank-mirror
    items of their LOAD menus and the reading of a program-bank file. Message thread only.
*/
namespace LibraryPage
{
    struct ButtonEntry
    {
        const char* caption;
        int id;
        const char* help;
    };

    /** Makes the buttons of the table as hidden children of the owner, in table order,
        each heard by the listener.
    */
    void addButtons (juce::Component& owner, juce::OwnedArray<LibBut>& buttons, LibButListener& listener,
                     std::initializer_list<ButtonEntry> table);

    /** Shows or hides each button as wanted, touching only those whose visibility differs. */
    void showButtons (const juce::OwnedArray<LibBut>& buttons, std::initializer_list<bool> wanted);

    /** The list at the left (15 rows of 302 pixels) and the help line along the bottom. */
    void placeListAndHelp (ScrollingList& list, HelpLabel& helpLabel, int pageHeight);

    /** The views' fill colour. */
    const juce::Colour fillColour { 0xff373535 };

    /** The fill and the dark line across the top of a view. */
    void paintBackground (juce::Graphics& g, int width, juce::Colour fill = fillColour);

    /** Lays a box over the owner's whole area, with its name editor shown or hidden. */
    void cover (juce::Component& owner, juce::Component& box, juce::TextEditor& nameEditor, bool showEditor);

    /** Hides a box and parks it at (-100, -100), 50 x 50. */
    void park (juce::Component* box);

    /** The names of the synthesizer's bank mirrors A, B and C. */
    juce::StringArray getBankMirrorNames (TavrelAudioProcessor* processor);

    /** Lets the user choose a program-bank file and decodes its dumps, the first 128 at
        most, into the bank's first slots. Returns how many; 0 when the dialog was cancelled
        or the file refused. The caller checks that it still exists afterwards.
    */
    int loadProgramBankFile (Bank_Program& bank);
}
