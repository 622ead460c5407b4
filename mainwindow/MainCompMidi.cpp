// The MIDI setup with its latency panel, and the connection check.
// Until they exist, showMidiScan only records the connection check in the engine.

#include "MainComp.h"

#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"

void MainComp::PageDeleter::operator() (MIDI_Setup*) const noexcept  {}
void MainComp::PageDeleter::operator() (MIDI_scan*) const noexcept   {}

void MainComp::showMidiSetup (bool)
{
}

void MainComp::showMidiScan (bool show)
{
    getEngine().connectionCheckShown = show;
}

void MainComp::layoutMidiSetup (int, int)
{
}

bool MainComp::handleMidiSetupChange (juce::ChangeBroadcaster*)
{
    return false;
}

bool MainComp::handleConnectionCheckChange (juce::ChangeBroadcaster*)
{
    return false;
}

void MainComp::showGlobalParameterChanged (int)
{
}

void MainComp::showMidiSetupStatus (const juce::String&, bool)
{
}
