/*
 * A component that only fills itself with white; resizing does nothing.
 */
#include "BankFolder.h"

void BankFolder::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void BankFolder::resized()
{
}
