#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class MidiCntrState;

/**
    The controller build's audio callback and its preparation.

    The controller build is an editor, librarian and remote control: it reads nothing the
    host sends on its MIDI input, sends no clock, applies no latency and reads no play
    head. Its blocks only hand the notes played on the synthesizer to the host's MIDI
    output, squeezed into the block, and pass the audio through.
*/
class ControllerProcessing final
{
public:
    explicit ControllerProcessing (MidiCntrState& engineToUse) noexcept : engine (engineToUse) {}

    /** The engine takes the rate (truncated), its code and the block size; the note table
        and the synthesizer-note buffer are emptied. Host's calling thread, between
        playbacks.
    */
    void prepare (double sampleRate, int maximumBlockSize);

    /** The note table and the synthesizer-note buffer are emptied. */
    void release();

    /** Under the MIDI lock: the host's MIDI is dropped unread and the synthesizer's notes
        take its place. Output channels from numInputChannels on are cleared. Audio
        thread; allocates nothing but what the host's MIDI buffer needs to grow.
    */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numInputChannels);

    /** While the host bypasses the plug-in: no MIDI to the host, and the synthesizer's
        notes of the bypassed time are dropped rather than replayed afterwards. Audio thread.
    */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numInputChannels);

private:
    static void clearOutputsBeyondInputs (juce::AudioBuffer<float>& buffer, int numInputChannels);

    MidiCntrState& engine;

    JUCE_DECLARE_NON_COPYABLE (ControllerProcessing)
};
