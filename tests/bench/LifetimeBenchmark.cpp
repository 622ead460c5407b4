// Milliseconds to build and to destroy a processor of each build, as a host pays them for
// every instance of a project, against a bare processor of the framework.

#include <benchmark/benchmark.h>

#include "engine/processor/TavrelAudioProcessor.h"

namespace
{
/** The framework's bare synthesizer processor: buses and nothing else. */
class BareProcessor final : public juce::AudioProcessor
{
public:
    BareProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)) {}

    const juce::String getName() const override                       { return "Bare"; }
    void prepareToPlay (double, int) override                         {}
    void releaseResources() override                                  {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                      { return 0.0; }
    bool acceptsMidi() const override                                 { return true; }
    bool producesMidi() const override                                { return false; }
    juce::AudioProcessorEditor* createEditor() override               { return nullptr; }
    bool hasEditor() const override                                   { return false; }
    int getNumPrograms() override                                     { return 1; }
    int getCurrentProgram() override                                  { return 0; }
    void setCurrentProgram (int) override                             {}
    const juce::String getProgramName (int) override                  { return {}; }
    void changeProgramName (int, const juce::String&) override        {}
    void getStateInformation (juce::MemoryBlock&) override            {}
    void setStateInformation (const void*, int) override              {}
};

/** Range 0: 0 the instrument build, 1 the controller build, 2 the bare processor. */
std::unique_ptr<juce::AudioProcessor> makeProcessorOfKind (int kind)
{
    if (kind == 2)
        return std::make_unique<BareProcessor>();

    return std::make_unique<TavrelAudioProcessor> (kind == 1);
}

void processorConstruction (benchmark::State& state)
{
    // The first instance writes the settings and bank files that every later one reads.
    makeProcessorOfKind ((int) state.range (0)).reset();

    for (auto _ : state)
    {
        auto processor = makeProcessorOfKind ((int) state.range (0));
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

void firstProcessorConstructionInAProcess (benchmark::State& state)
{
    // What the first instance in a host's process pays: nothing of it decoded or cached yet.
    makeProcessorOfKind ((int) state.range (0)).reset();

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
        auto processor = makeProcessorOfKind ((int) state.range (0));
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}

void processorDestruction (benchmark::State& state)
{
    makeProcessorOfKind ((int) state.range (0)).reset();

    for (auto _ : state)
    {
        state.PauseTiming();
        auto processor = makeProcessorOfKind ((int) state.range (0));
        state.ResumeTiming();
        processor.reset();
    }
}
} // namespace

BENCHMARK (processorConstruction)->ArgName ("instrument_controller_bare")->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
BENCHMARK (firstProcessorConstructionInAProcess)->ArgName ("instrument_controller_bare")->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
BENCHMARK (processorDestruction)->ArgName ("instrument_controller_bare")->DenseRange (0, 2)->Unit (benchmark::kMillisecond);
