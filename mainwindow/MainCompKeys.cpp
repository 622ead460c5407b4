// The sequencer page and the keyboard drawer.
// Until they exist, the drawer's top edge is its closed place and the other hooks do nothing.

#include "MainComp.h"

#include "engine/MidiCntrState.h"

void MainComp::PageDeleter::operator() (SeqPanel*) const noexcept    {}
void MainComp::PageDeleter::operator() (KeyBrd*) const noexcept      {}

void MainComp::buildSequencerPage()
{
}

void MainComp::buildKeyboardDrawer()
{
}

int MainComp::placeKeyboardDrawer (float scale)
{
    // The closed drawer's top edge, in design units.
    return (int) (680.0f * scale);
}

void MainComp::layoutSequencerPage (float, int, int)
{
}

void MainComp::hideSequencerPage()
{
}

bool MainComp::isSequencerTrackExpanded() const
{
    return false;
}

void MainComp::collapseSequencerTrackView()
{
}

bool MainComp::isSequencerProgramButton (QonsBut*) const
{
    return false;
}

bool MainComp::handleSequencerPageChange (juce::ChangeBroadcaster*)
{
    return false;
}

bool MainComp::handleKeyboardDrawerChange (juce::ChangeBroadcaster*)
{
    return false;
}

void MainComp::showModulationWheel (int)
{
}

void MainComp::showPitchWheel (int)
{
}

void MainComp::showSequencerStep (int, int, int)
{
}

void MainComp::updateSequencerControl (int, int)
{
}

void MainComp::refreshSequencerPage (const juce::Array<juce::uint8>&)
{
}
