// Milliseconds to build and to destroy a processor of each build, as a host pays them for
// every instance of a project, against a bare processor of the framework.

#include <benchmark/benchmark.h>

#include "BareProcessor.h"
#include "engine/processor/TavrelAudioProcessor.h"

namespace
{
/** Range 0: 0 the instrument build, 1 the controller build, 2 the bare processor. */
std::unique_ptr<juce::AudioProcessor> makeProcessorOfKind (int kind)
{
    if (kind == 2)
        return std::make_unique<BareProcessor> (juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false);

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
