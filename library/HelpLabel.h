#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "LibBut.h"

/** The help line of a library window view: shows the help text of the LibBut under the
    mouse and empties when the mouse leaves. Message thread only.
*/
class HelpLabel final : public juce::Label
{
public:
    HelpLabel()
    {
        setEditable (false);
        setFont (juce::Font (15.0f));
        setJustificationType (juce::Justification::centredLeft);
        setColour (juce::Label::textColourId, juce::Colour (0xffcebdbd));
        setSize (400, 24);
    }

    void showHelpOf (const LibBut* button)
    {
        if (button != nullptr)
            setText (button->helpText, juce::dontSendNotification);
    }

    void clearHelp()   { setText ({}, juce::dontSendNotification); }
};
