#pragma once

#include "engine/MidiCntrState.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

    /** Writes the bytes as the file's whole content (replacing what was there). */
    void writeFile (const juce::File& file, const uint8_t* data, size_t size);
}

#define FUZZ_CHECK(condition) \
    do { if (! (condition)) FuzzSupport::fail (#condition, __FILE__, __LINE__); } while (false)
