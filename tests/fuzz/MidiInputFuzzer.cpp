// The engine's incoming MIDI: any byte stream, cut into chunks of any size, either through
// the framework's byte concatenator (as a port driver delivers it) or as raw messages.
// Afterwards the input still works: a program dump lands in its slot and an edit-buffer
// dump in the edit buffer, and the queues stay within their bounds.

#include "FuzzSupport.h"
#include "model/SYN_Program.h"

#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>
#include <array>
#include <optional>
#include <vector>
#include <fuzzer/FuzzedDataProvider.h>

namespace
{
    using FuzzSupport::Bytes;
    using FuzzSupport::sameBytes;
    using FuzzSupport::toBytes;

    /** What incoming MIDI can change that the next input's handling depends on. */
    struct EngineState
    {
        std::array<Bytes, 3> mirrors;
        Bytes presetSlots, editBuffer;
        std::array<juce::uint8, 100> globals {};
        int synthBank = 0, synthProgram = 0, currentPreset = 0;
        bool globalsReceived = false;

        /** True when the engine holds this state (compared where it lies: no bank is copied). */
        bool isHeldBy (MidiCntrState& engine) const
        {
            {
                const juce::ScopedLock sl (engine.getBankLock());

                for (int k = 0; k < 3; ++k)
                    if (! sameBytes (engine.getBank (k)->bankData, mirrors[(size_t) k]))
                        return false;

                if (! sameBytes (engine.getPresetBank()->bankData, presetSlots))
                    return false;
            }

            for (size_t i = 0; i < globals.size(); ++i)
                if (engine.synthGlobals[i].load() != globals[i])
                    return false;

            return sameBytes (engine.getEditBufferCopy(), editBuffer) && engine.synthBank.load() == synthBank
                && engine.synthProgram.load() == synthProgram && engine.currentPresetIndex.load() == currentPreset
                && engine.globalsReceived.load() == globalsReceived;
        }
    };

    EngineState getState (MidiCntrState& engine)
    {
        EngineState state;

        {
            const juce::ScopedLock sl (engine.getBankLock());

            for (int k = 0; k < 3; ++k)
                state.mirrors[(size_t) k] = toBytes (engine.getBank (k)->bankData);

            state.presetSlots = toBytes (engine.getPresetBank()->bankData);
        }

        for (size_t i = 0; i < state.globals.size(); ++i)
            state.globals[i] = engine.synthGlobals[i].load();

        state.editBuffer = toBytes (engine.getEditBufferCopy());
        state.synthBank = engine.synthBank.load();
        state.synthProgram = engine.synthProgram.load();
        state.currentPreset = engine.currentPresetIndex.load();
        state.globalsReceived = engine.globalsReceived.load();
        return state;
    }

    void drain (MidiCntrState& engine)
    {
        engine.eventList.takeAll();
        engine.paramChangeList.takeAll();

        const juce::ScopedLock sl (engine.getMidiLock());
        engine.synthNoteBuffer.clear();
    }

    void receive (MidiCntrState& engine, int status, int first, int second)
    {
        engine.handleIncomingMidiMessage (nullptr, juce::MidiMessage (status, first, second));
    }

    /** The process's engine with a preset bank, put back before every input into the state
        it had when new: the factory banks in the mirrors (no bank file was there), the
        edit buffer, the selected bank and program, the synthesizer's global values, an NRPN
        receiver with parameter 0 and value 0 assembled, and empty queues. Aborts when what
        incoming MIDI can change differs from the new engine's.
    */
    MidiCntrState& getResetEngine()
    {
        auto& engine = FuzzSupport::getEngine();

        static const EngineState initial = [&engine]
        {
            auto bank = std::make_unique<Bank_Program> ("Program Bank");
            bank->initialiseWithDefaultPrograms();
            engine.setPresetBank (std::move (bank));
            return getState (engine);
        }();

        {
            const juce::ScopedLock sl (engine.getBankLock());

            for (int k = 0; k < 3; ++k)
            {
                auto& mirror = engine.getBank (k)->bankData;
                const auto& factory = initial.mirrors[(size_t) k];

                if (mirror.size() == (int) factory.size())
                    std::copy (factory.begin(), factory.end(), mirror.begin());
                else
                    mirror = juce::Array<juce::uint8> (factory.data(), (int) factory.size());
            }

            engine.getPresetBank()->setEditBuffer (initial.editBuffer.data(), (int) initial.editBuffer.size());
        }

        for (size_t i = 0; i < initial.globals.size(); ++i)
            engine.synthGlobals[i] = initial.globals[i];

        engine.globalsReceived = initial.globalsReceived;
        engine.synthBank = initial.synthBank;
        engine.synthProgram = initial.synthProgram;

        receive (engine, 0xb0, 99, 0);
        receive (engine, 0xb0, 98, 0);
        receive (engine, 0xb0, 6, 0);
        drain (engine);

        if (! initial.isHeldBy (engine))
            FuzzSupport::fail ("the reset engine holds what it held when new", __FILE__, __LINE__);

        return engine;
    }

    /** The chunk as a raw message, as every MIDI path of the framework delivers one: a
        message of up to three bytes starts with a status byte and is cut or padded to the
        length that calls for; without a status byte there is none. (The framework's debug
        check of that rule costs a file read each time it fails.)
    */
    std::optional<juce::MidiMessage> asMessage (Bytes chunk)
    {
        if (chunk.size() <= 3 && chunk[0] < 0xf0)
        {
            if (chunk[0] < 0x80)
                return {};

            chunk.resize ((size_t) juce::MidiMessage::getMessageLengthFromFirstByte (chunk[0]));
        }

        return juce::MidiMessage (chunk.data(), (int) chunk.size());
    }

    void deliver (MidiCntrState& engine, juce::MidiDataConcatenator& concatenator, const juce::MemoryBlock& bytes)
    {
        concatenator.pushMidiData (bytes.getData(), (int) bytes.getSize(), 0.0, (juce::MidiInput*) nullptr, engine);
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& engine = getResetEngine();
    FuzzedDataProvider input (data, size);

    juce::MidiDataConcatenator concatenator (2048);
    const bool rawMessages = input.ConsumeBool();

    while (input.remaining_bytes() > 0)
    {
        const auto chunk = input.ConsumeBytes<juce::uint8> (input.ConsumeIntegralInRange<size_t> (1, 400));

        if (chunk.empty())
            break;

        if (rawMessages)
        {
            if (const auto message = asMessage (chunk))
                engine.handleIncomingMidiMessage (nullptr, *message);
        }
        else
        {
            concatenator.pushMidiData (chunk.data(), (int) chunk.size(), 0.0, (juce::MidiInput*) nullptr, engine);
        }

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
