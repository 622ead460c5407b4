// Microseconds per audio block of the processor, against the same harness running an
// empty processBlock.

#include <benchmark/benchmark.h>

#include "BareProcessor.h"
#include "engine/processor/TavrelAudioProcessor.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
/** A MIDI output of the product's kind: the port manager's output thread keeps time and
    hands each message over when it is due; only the device write is left out, so the
    benchmark measures the shipping MIDI path and not a device.
*/
class NullPortDriver final : public PortDriver
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) override
    {
        if (isInput)
            return {};

        return { juce::MidiDeviceInfo ("Bench Out", "bench-out") };
    }

    std::unique_ptr<Input> openInput (const juce::String&, juce::MidiInputCallback&) override   { return nullptr; }

    std::unique_ptr<Output> openOutput (const juce::String&) override
    {
        struct NullOutput final : public Output
        {
            bool isTimedByPortManager() const noexcept override   { return true; }

            void writeNow (const juce::MidiMessage& message) override
            {
                benchmark::DoNotOptimize (message.getRawDataSize());
            }
        };

        return std::make_unique<NullOutput>();
    }
};

class PlayingHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override   { return info; }
    PositionInfo info;
};

std::unique_ptr<TavrelAudioProcessor> makeProcessor (double rate, int blockSize)
{
    auto processor = std::make_unique<TavrelAudioProcessor> (false, std::make_shared<NullPortDriver>(), 0);
    auto& engine = processor->getEngine();
    engine.getPorts().updateDeviceList (false);
    engine.openPort (false, 0);
    engine.clockOn = true;
    engine.hostToSynthThru = true;
    engine.delayMode = 402;

    processor->setPlayConfigDetails (1, 1, rate, blockSize);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

/** The host's side of a block: 64 MIDI events, a play head that moves. */
template <typename Processor>
void runBlocks (benchmark::State& state, Processor& processor, double rate, int blockSize)
{
    PlayingHead playHead;
    playHead.info.setBpm (128.0);
    playHead.info.setIsPlaying (true);
    playHead.info.setPpqPosition (0.0);
    processor.setPlayHead (&playHead);

    juce::AudioBuffer<float> audio (1, blockSize);
    audio.clear();
    juce::MidiBuffer midi;
    midi.ensureSize (8192);
    int block = 0;

    for (auto _ : state)
    {
        midi.clear();

        for (int i = 0; i < 32; ++i)
        {
            const auto note = 36 + (block + i) % 48;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), (i * 2) % blockSize);
            midi.addEvent (juce::MidiMessage::noteOff (1, note), (i * 2 + 1) % blockSize);
        }

        processor.processBlock (audio, midi);
        playHead.info.setPpqPosition (*playHead.info.getPpqPosition() + blockSize * 128.0 / 60.0 / rate);
        ++block;
    }

    // The time column is microseconds per block (one iteration is one block).
}

void processBlockWithClockThruAndHostEvents (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    auto processor = makeProcessor (rate, blockSize);
    runBlocks (state, *processor, rate, blockSize);
}

void emptyProcessBlock (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    const auto blockSize = (int) state.range (1);
    BareProcessor processor (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true);
    processor.setPlayConfigDetails (1, 1, rate, blockSize);
    runBlocks (state, processor, rate, blockSize);
}

/** Ten program bytes, each to a new value: one block's host automation. */
void automateTenProgramBytes (TavrelAudioProcessor& processor, int step)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int i = 0; i < 10; ++i)
        processor.setParameter (i * 9, (float) ((step + i) % 64) / 127.0f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void reportLostMessages (benchmark::State& state, TavrelAudioProcessor& processor)
{
    state.counters["lost"] = processor.getEngine().getPorts().getOutputThread().getNumDropped();
}

/** Host automation as a host applies it while stopped: on the message thread. */
void hostAutomationOfProgramBytesOnMessageThread (benchmark::State& state)
{
    auto processor = makeProcessor (48000.0, 512);
    int step = 0;

    for (auto _ : state)
        automateTenProgramBytes (*processor, step++);

    reportLostMessages (state, *processor);
}

/** Host automation as a host applies it while playing: on its audio thread, while the
    message thread drains what the audio thread leaves for it.
*/
void hostAutomationOfProgramBytesOnAudioThread (benchmark::State& state)
{
    auto processor = makeProcessor (48000.0, 512);
    std::atomic<bool> finished { false };

    std::thread audioThread ([&]
    {
        int step = 0;

        for (auto _ : state)
            automateTenProgramBytes (*processor, step++);

        finished = true;
    });

    while (! finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    audioThread.join();
    reportLostMessages (state, *processor);
}
} // namespace

BENCHMARK (processBlockWithClockThruAndHostEvents)->Args ({ 48000, 512 })->Args ({ 192000, 64 })->Unit (benchmark::kMicrosecond);
BENCHMARK (emptyProcessBlock)->Args ({ 48000, 512 })->Args ({ 192000, 64 })->Unit (benchmark::kMicrosecond);
BENCHMARK (hostAutomationOfProgramBytesOnMessageThread)->Unit (benchmark::kMicrosecond);
BENCHMARK (hostAutomationOfProgramBytesOnAudioThread)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The engine reads and writes its settings folder: keep it in a throw-away home.
    auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tavrel-bench-home", {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    home.deleteRecursively();
    return 0;
}
