#include "MainComp.h"

MainComp::MainComp (TavrelAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    initComponents();
}

MainComp::~MainComp() = default;

void MainComp::initComponents()
{
    setSize (1148, 700);
}

void MainComp::layoutPanels() {}

void MainComp::showMidiScan (bool) {}

void MainComp::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void MainComp::resized() {}
