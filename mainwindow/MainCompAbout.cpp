// The about box: opened from FILE > About over the whole editor, closed by a click.

#include "MainComp.h"

#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"

void MainComp::PageDeleter::operator() (AboutPanel*) const noexcept {}

void MainComp::openAboutBox()
{
}

void MainComp::closeAboutBox()
{
    if (getEngine().connectionCheckShown)
        showMidiScan (false);
}

bool MainComp::handleAboutBoxChange (juce::ChangeBroadcaster*)
{
    return false;
}
