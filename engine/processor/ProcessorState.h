#pragma once

#include "engine/MidiCntrState.h"
#include "EditBufferEdits.h"
#include "HostStateBlocks.h"

#include <array>
#include <atomic>

/**
    The processor's state in the host's blocks: the preset slots, the current program, the
    session (the edit buffer and the host's other values) and the slot the edit buffer's
    program came from, written and read in the layouts of HostStateBlocks.

    Writing copies the bank one program at a time, so no other thread ever waits on the
    bank lock for longer than one program's copy. Message thread (or wherever the host asks
    for its state); never on the audio thread.
*/
class ProcessorState final
{
public:
    using ControllerValues = std::array<std::atomic<int>, 1000>;

    ProcessorState (MidiCntrState& engineToUse, EditBufferEdits& editsToUse, ControllerValues& valuesToUse) noexcept
        : engine (engineToUse), edits (editsToUse), controllerValues (valuesToUse)
    {
    }

    /** The bank block, followed by the session and origin blocks when withSession. */
    void append (juce::MemoryBlock& destData, bool withSession);

    /** Restores a bank block, with or without its session and origin blocks; true when it
        held a current program, which then became the edit buffer. Without an origin block
        the edit buffer comes from its current slot when it carries that slot's name.
    */
    bool restore (const void* data, int sizeInBytes);

    /** Restores the preset slots of a bank block and nothing else: the current preset, the
        edit buffer and the synthesizer stay as they are. A short block restores its whole
        slots only.
    */
    void restoreSlots (const void* data, int sizeInBytes);

    /** The current preset slot as a preset block. */
    void appendCurrentProgram (juce::MemoryBlock& destData);

    /** A preset block into the current slot and the edit buffer. */
    void restoreCurrentProgram (const void* data, int sizeInBytes);

private:
    /** Copies of the preset slots and the edit buffer (with its origin), each taken under
        the bank lock for one program's copy at most. False when there is no preset bank.
    */
    bool copyPresetSlots (juce::uint8* dest) const;
    bool copyEditBuffer (HostStateBlocks::Program& dest, Bank_Program::EditBufferOrigin& origin) const;

    MidiCntrState& engine;
    EditBufferEdits& edits;
    ControllerValues& controllerValues;

    JUCE_DECLARE_NON_COPYABLE (ProcessorState)
};
