#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The plug-in processor that the VST3 shell creates for every instance.
    (Least processor that builds; the full processor replaces it.)
*/
class TavrelAudioProcessor final : public juce::AudioProcessor
{
public:
    explicit TavrelAudioProcessor (bool isControllerBuild);
    ~TavrelAudioProcessor() override;

    bool isControllerBuild() const noexcept { return controllerBuild; }

    /** The editor's way to change a program byte. Message thread only. */
    void setParameterFromEditor (int index, int value, bool isFinal, bool sendToSynth);

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const bool controllerBuild;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelAudioProcessor)
};
