#pragma once

#include "engine/MidiCntrState.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class TavrelAudioProcessor;

/**
    Shared set-up of the fuzz targets: a throw-away home folder for the settings files,
    the framework started once, an engine on a fake port driver, and the check that stops
    the run when a property fails (libFuzzer then keeps the input as a finding).
*/
namespace FuzzSupport
{
    /** Points HOME at a new temporary folder and starts the framework. Once per process;
        later calls do nothing.
    */
    void initialise();

    /** The process's engine, built on first use with a fake port driver that has no devices. */
    MidiCntrState& getEngine();

    /** Bytes as the fuzz targets keep them: the framework's arrays free byte by byte,
        which the fuzzer's instrumentation makes slow for a bank.
    */
    using Bytes = std::vector<juce::uint8>;

    inline Bytes toBytes (const juce::Array<juce::uint8>& array)   { return Bytes (array.begin(), array.end()); }

    /** What the processor's state blocks hold: the preset slots, the edit buffer, the
        current preset index, the host values 184..442 and where the edit buffer's program
        came from.
    */
    struct ProcessorState
    {
        Bytes slots, editBuffer;
        int currentPreset = 0;
        std::vector<int> hostValues;
        Bank_Program::EditBufferOrigin editBufferOrigin;

        bool operator== (const ProcessorState& other) const;

        /** True when the processor holds this state (compared where it lies: the bank is
            not copied).
        */
        bool isHeldBy (TavrelAudioProcessor& processor) const;
    };

    ProcessorState getState (TavrelAudioProcessor& processor);

    /** The process's processor (the instrument build on a fake port driver), put back
        before every input into the state it had when it was new and had written its first
        state block: its own state restore reads that block, the current preset index and
        the engine's queues are set as they were. Aborts when the restored state differs.
    */
    TavrelAudioProcessor& getResetProcessor();

    /** Prints the failed property and aborts. */
    [[noreturn]] void fail (const char* condition, const char* file, int line);

    /** The bytes as a block. */
    inline juce::MemoryBlock toBlock (const uint8_t* data, size_t size)
    {
        return size > 0 ? juce::MemoryBlock (data, size) : juce::MemoryBlock();
    }

    /** True when both blocks hold the same bytes (the framework's == passes null to memcmp
        for empty blocks).
    */
    inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
    }

    /** The same for byte arrays, compared at once: the framework's == compares byte by
        byte, which the fuzzer's instrumentation makes slow for a bank.
    */
    inline bool sameBytes (const juce::Array<juce::uint8>& a, const juce::Array<juce::uint8>& b)
    {
        return a.size() == b.size() && (a.isEmpty() || std::memcmp (a.begin(), b.begin(), (size_t) a.size()) == 0);
    }

    inline bool sameBytes (const juce::Array<juce::uint8>& a, const Bytes& b)
    {
        return (size_t) a.size() == b.size() && (b.empty() || std::memcmp (a.begin(), b.data(), b.size()) == 0);
    }

    inline bool ProcessorState::operator== (const ProcessorState& other) const
    {
        return slots == other.slots && editBuffer == other.editBuffer
            && currentPreset == other.currentPreset && hostValues == other.hostValues
            && editBufferOrigin == other.editBufferOrigin;
    }

    /** Writes the bytes as the file's whole content (replacing what was there). */
    void writeFile (const juce::File& file, const uint8_t* data, size_t size);
}

#define FUZZ_CHECK(condition) \
    do { if (! (condition)) FuzzSupport::fail (#condition, __FILE__, __LINE__); } while (false)
