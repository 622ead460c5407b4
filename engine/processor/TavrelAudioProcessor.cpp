#include "TavrelAudioProcessor.h"

TavrelAudioProcessor::TavrelAudioProcessor (bool isControllerBuild)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      controllerBuild (isControllerBuild)
{
}

TavrelAudioProcessor::~TavrelAudioProcessor() = default;

void TavrelAudioProcessor::setParameterFromEditor (int, int, bool, bool) {}

const juce::String TavrelAudioProcessor::getName() const
{
    return "Zeriz ORU";
}

void TavrelAudioProcessor::prepareToPlay (double, int) {}

void TavrelAudioProcessor::releaseResources() {}

void TavrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}
