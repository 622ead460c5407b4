/*
 * Gives the fuzz targets one shared process setup: a temporary HOME folder, a started framework,
 * an engine on a fake port driver, and a processor that is put back to its new state before each
 * input. initialise runs its body once, and getEngine and getResetProcessor call it first, so
 * callers never need to call it themselves. getState copies what a processor holds, and
 * ProcessorState::isHeldBy compares that copy against a live processor under the bank lock.
 * getResetProcessor uses both to check that a restore really returned the processor to its first
 * state. fail and writeFile end the run on a broken property or an unwritable input file.
 */
#include "FuzzSupport.h"

#include "engine/processor/HostParameters.h"
#include "engine/processor/HostStateBlocks.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "sim/FakePortDriver.h"

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport
{
    void initialise()
    {
        static bool done = false;

        if (done)
            return;

        done = true;

        // The engine reads and writes its files in the home folder: never the user's.
        char pattern[] = "/tmp/tavrel-fuzz-home-XXXXXX";

        // mkdtemp replaces the Xs in place, so afterwards pattern holds the path of the created
        // folder; without a folder the engine's files would land elsewhere, so the run stops.
        if (mkdtemp (pattern) == nullptr)
            std::abort();

        // The third argument replaces any HOME already set; setenv copies the string, so the local
        // array may go out of scope.
        setenv ("HOME", pattern, 1);

        // Kept for the life of the process: the fuzzer exits without unwinding.
        static auto* framework = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (framework);
    }

    MidiCntrState& getEngine()
    {
        initialise();

        // The lambda runs on the first call only; the engine is never deleted, which matches the
        // framework kept alive above.
        static MidiCntrState* engine = []
        {
            MidiCntrState::Options options;
            options.portDriver = std::make_shared<FakePortDriver>();
            options.hostIsLogic = 0;
            return new MidiCntrState (options);
        }();

        return *engine;
    }

    ProcessorState getState (TavrelAudioProcessor& processor)
    {
        auto& engine = processor.getEngine();
        ProcessorState state;

        {
            const juce::ScopedLock sl (engine.getBankLock());

            // With no preset bank, slots stays empty; isHeldBy treats an empty slots list as a
            // match for a missing bank.
            if (auto* presetBank = engine.getPresetBank())
            {
                state.slots = toBytes (presetBank->bankData);
                state.editBufferOrigin = presetBank->getEditBufferOrigin();
            }
        }

        state.editBuffer = toBytes (engine.getEditBufferCopy());
        state.currentPreset = engine.currentPresetIndex.load();

        // One value for each index from firstSessionValue up to numParameters - 1, in order;
        // isHeldBy relies on this order.
        for (int index = HostStateBlocks::firstSessionValue; index < HostParameters::numParameters; ++index)
            state.hostValues.push_back (processor.getControllerValue (index));

        return state;
    }

    bool ProcessorState::isHeldBy (TavrelAudioProcessor& processor) const
    {
        auto& engine = processor.getEngine();

        {
            const juce::ScopedLock sl (engine.getBankLock());
            auto* presetBank = engine.getPresetBank();

            if (! (presetBank != nullptr ? sameBytes (presetBank->bankData, slots) && presetBank->getEditBufferOrigin() == editBufferOrigin
                                         : slots.empty()))
                return false;
        }

        if (! sameBytes (engine.getEditBufferCopy(), editBuffer) || engine.currentPresetIndex.load() != currentPreset)
            return false;

        // Only as many values as were recorded are compared, each at firstSessionValue plus its
        // position.
        for (size_t i = 0; i < hostValues.size(); ++i)
            if (processor.getControllerValue (HostStateBlocks::firstSessionValue + (int) i) != hostValues[i])
                return false;

        return true;
    }

    TavrelAudioProcessor& getResetProcessor()
    {
        initialise();

        // Built once: a processor costs more to build than most inputs cost to run.
        struct NewProcessor
        {
            TavrelAudioProcessor* processor = nullptr;
            ProcessorState state;
            juce::MemoryBlock block;
        };

        static const NewProcessor initial = []
        {
            NewProcessor p;
            p.processor = new TavrelAudioProcessor (false, std::make_shared<FakePortDriver>(), 0);

            // Writing its state makes its first preset current and the edit buffer its program.
            p.processor->getStateInformation (p.block);
            p.state = getState (*p.processor);
            return p;
        }();

        auto& processor = *initial.processor;
        auto& engine = processor.getEngine();

        // Each input starts by reading back the block the new processor wrote, which undoes what
        // the previous input changed.
        processor.setStateInformation (initial.block.getData(), (int) initial.block.getSize());
        // The index is set after the restore, so the value recorded when new replaces whatever the
        // restore left.
        engine.currentPresetIndex = initial.state.currentPreset;
        // Both queues are emptied so events from the last input or from the restore do not reach
        // the next input.
        engine.eventList.takeAll();
        engine.paramChangeList.takeAll();

        if (! initial.state.isHeldBy (processor))
            fail ("the reset processor holds what it held when new", __FILE__, __LINE__);

        return processor;
    }

    void fail (const char* condition, const char* file, int line)
    {
        // The output is flushed before abort, because abort does not flush stdio streams and the
        // message could otherwise be lost.
        std::fprintf (stderr, "\nProperty failed: %s (%s:%d)\n", condition, file, line);
        std::fflush (stderr);
        std::abort();
    }

    void writeFile (const juce::File& file, const uint8_t* data, size_t size)
    {
        file.getParentDirectory().createDirectory();
        // JUCE's FileOutputStream appends to a file that already exists, so the old file is
        // deleted first and the new content replaces it.
        file.deleteFile();
        juce::FileOutputStream stream (file);

        if (! stream.openedOk())
            fail ("the fuzz input file can be written", __FILE__, __LINE__);

        // With size zero, nothing is written and the file stays empty; data may be null in that
        // case.
        if (size > 0)
            stream.write (data, size);
    }
}
