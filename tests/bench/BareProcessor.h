/*
 * A processor with output and optional input buses and nothing else, used as the baseline that the
 * benchmarks measure the real processor against. The constructor turns its channel sets into bus
 * properties before the base class is built, and keeps the MIDI flag for producesMidi. Every other
 * override returns a constant or does nothing.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The framework's bare processor, for comparison: its buses and nothing else. An input
    of AudioChannelSet::disabled() means no input bus.
*/
class BareProcessor final : public juce::AudioProcessor
{
public:
    /* The output bus is always present; the input bus exists only when the input set is not
       disabled(). */
    BareProcessor (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output, bool shouldProduceMidi)
        : juce::AudioProcessor (makeBuses (input, output)), makesMidi (shouldProduceMidi) {}

    const juce::String getName() const override                       { return "Bare"; }
    void prepareToPlay (double, int) override                         {}
    void releaseResources() override                                  {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                      { return 0.0; }
    bool acceptsMidi() const override                                 { return true; }
    bool producesMidi() const override                                { return makesMidi; }
    juce::AudioProcessorEditor* createEditor() override               { return nullptr; }
    bool hasEditor() const override                                   { return false; }
    int getNumPrograms() override                                     { return 1; }
    int getCurrentProgram() override                                  { return 0; }
    void setCurrentProgram (int) override                             {}
    const juce::String getProgramName (int) override                  { return {}; }
    void changeProgramName (int, const juce::String&) override        {}
    void getStateInformation (juce::MemoryBlock&) override            {}
    void setStateInformation (const void*, int) override              {}

private:
    /* Static because it runs in the base-class initialiser, before any member of this object
       exists. */
    static BusesProperties makeBuses (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
    {
        auto buses = BusesProperties().withOutput ("Output", output, true);
        /* Buses are added enabled; for example mono in and mono out gives two buses, while
           disabled in and stereo out gives the output bus alone. */
        return input == juce::AudioChannelSet::disabled() ? buses : buses.withInput ("Input", input, true);
    }

    /* Set once by the constructor; the only state this processor keeps. */
    const bool makesMidi;
};
