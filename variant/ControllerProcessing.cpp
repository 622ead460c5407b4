/*
 * Runs the controller build's audio callback. Each block, under the engine's MIDI lock, swaps the
 * host's MIDI for the engine's queued synthesizer notes, or discards them while bypassed. Outputs
 * without a matching input are then silenced.
 */
#include "ControllerProcessing.h"

#include "engine/MidiCntrState.h"

void ControllerProcessing::prepare (double sampleRate, int maximumBlockSize)
{
    engine.setPlaybackDetails (sampleRate, maximumBlockSize);
    engine.resetNotes();
}

void ControllerProcessing::release()
{
    engine.resetNotes();
}

void ControllerProcessing::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numInputChannels)
{
    const auto numSamples = buffer.getNumSamples();

    {
        const juce::ScopedLock sl (engine.getMidiLock());
        midi.clear();
        engine.synthNoteBuffer.moveInto (midi, numSamples);
    }

    clearOutputsBeyondInputs (buffer, numInputChannels);
}

void ControllerProcessing::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numInputChannels)
{
    {
        const juce::ScopedLock sl (engine.getMidiLock());
        midi.clear();
        engine.synthNoteBuffer.clear();
    }

    clearOutputsBeyondInputs (buffer, numInputChannels);
}

void ControllerProcessing::clearOutputsBeyondInputs (juce::AudioBuffer<float>& buffer, int numInputChannels)
{
    // Lower channels keep their input audio so it passes through, e.g. 2 inputs and 4 outputs
    // clears only channels 2 and 3; jmax treats a negative count as 0.
    for (auto channel = juce::jmax (0, numInputChannels); channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}
