/*
 * Builds the 27 category buttons, each with a count label under it, and listens to every button's
 * change broadcasts. A click becomes that button's index, handed to each CatListener, while the
 * owner fills the labels through the getters.
 */
#include "CatContainer.h"

#include "model/ProgramCategoryNames.h"

CatContainer::CatContainer()
{
    for (int k = 0; k < numButtons; ++k)
    {
        // Index 0 shows dashes rather than a category name, index 26 is LIST ALL, and every other
        // index takes its name from ProgramCategoryNames.
        const auto caption = k == 0 ? juce::String ("-----")
                           : k == listAllIndex ? juce::String ("LIST ALL")
                                               : ProgramCategoryNames::getName (k);

        auto* button = buttons.add (new QonBut (caption, k));
        auto* label = countLabels.add (new SimpleLabel());

        button->addChangeListener (this);

        // Cells are 110 wide and 46 tall in four columns, so index 9 sits at (110, 92); LIST ALL
        // is placed alone at (330, 276).
        const int x = k == listAllIndex ? 330 : 110 * (k % 4);
        const int y = k == listAllIndex ? 276 : 46 * (k / 4);
        button->setBounds (x, y, 100, 18);
        label->setBounds (x, y + 18, 100, 18);

        label->fillColour = fillColour;
        label->textColour = juce::Colour (0xffffffff);
        label->fontHeight = 12.0f;
        label->fontStyle = juce::Font::plain;
        label->justification = juce::Justification::centred;

        addAndMakeVisible (button);
        addAndMakeVisible (label);
    }
}

CatContainer::~CatContainer()
{
    for (auto* button : buttons)
        button->removeChangeListener (this);
}

void CatContainer::addListener (CatListener* listener)
{
    listeners.add (listener);
}

void CatContainer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int k = 0; k < buttons.size(); ++k)
    {
        if (buttons.getUnchecked (k) == source)
        {
            // The button's position in the array is the same k its caption came from.
            listeners.call (this, [k] (CatListener& l) { l.categorySelected (k); });
            return;
        }
    }
}

void CatContainer::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);
}
