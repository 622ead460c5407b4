// The engine's incoming MIDI: any byte stream, cut into chunks of any size, either through
// the framework's byte concatenator (as a port driver delivers it) or as raw messages.
// Afterwards the input still works: a program dump lands in its slot and an edit-buffer
// dump in the edit buffer, and the queues stay within their bounds.

#include "FuzzSupport.h"
#include "model/SYN_Program.h"

#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>
#include <fuzzer/FuzzedDataProvider.h>

namespace
{
    MidiCntrState& getReadyEngine()
    {
        auto& engine = FuzzSupport::getEngine();
        static bool ready = false;

        if (! ready)
        {
            ready = true;
            auto bank = std::make_unique<Bank_Program> ("Program Bank");
            bank->initialiseWithDefaultPrograms();
            engine.setPresetBank (std::move (bank));
        }

        return engine;
    }

    void drain (MidiCntrState& engine)
    {
        engine.eventList.takeAll();
        engine.paramChangeList.takeAll();

        const juce::ScopedLock sl (engine.getMidiLock());
        engine.synthNoteBuffer.clear();
    }

    void deliver (MidiCntrState& engine, juce::MidiDataConcatenator& concatenator, const juce::MemoryBlock& bytes)
    {
        concatenator.pushMidiData (bytes.getData(), (int) bytes.getSize(), 0.0, (juce::MidiInput*) nullptr, engine);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& engine = getReadyEngine();
    FuzzedDataProvider input (data, size);

    juce::MidiDataConcatenator concatenator (2048);
    const bool rawMessages = input.ConsumeBool();

    while (input.remaining_bytes() > 0)
    {
        const auto chunk = input.ConsumeBytes<juce::uint8> (input.ConsumeIntegralInRange<size_t> (1, 400));

        if (chunk.empty())
            break;

        if (rawMessages)
            engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage (chunk.data(), (int) chunk.size()));
        else
            concatenator.pushMidiData (chunk.data(), (int) chunk.size(), 0.0, (juce::MidiInput*) nullptr, engine);

        FUZZ_CHECK (engine.eventList.size() <= MidiCntrState::eventListCapacity);
        FUZZ_CHECK (engine.paramChangeList.size() <= MidiCntrState::paramChangeListCapacity);
    }

    drain (engine);

    // Whatever came before, an end byte closes it, and the synthesizer's dumps land.
    SYN_Program program;
    if (size >= (size_t) ProgramRecord::numBytes)
        program.setRawData (data, ProgramRecord::numBytes);

    program.programData.set (0, (juce::uint8) size);

    const int bank = (int) (size % 3), slot = (int) (size % 128);
    const juce::uint8 end[] = { 0xf7 };

    concatenator.pushMidiData (end, 1, 0.0, (juce::MidiInput*) nullptr, engine);
    engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage (end, 1));
    deliver (engine, concatenator, program.createProgramDump (bank, slot));

    FUZZ_CHECK (engine.getProgramCopy (bank, slot) == program.programData);

    program.programData.set (1, (juce::uint8) (size >> 8));
    deliver (engine, concatenator, program.createEditBufferDump());
    FUZZ_CHECK (engine.getEditBufferCopy() == program.programData);

    drain (engine);
    return 0;
}
