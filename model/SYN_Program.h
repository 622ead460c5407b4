#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ProgramRecord.h"

/**
    One program of the synthesizer: its 256-byte record and its name.

    Decodes program dumps (300 bytes), edit-buffer dumps (298 bytes) and raw records
    (256 bytes), packs the record back into dumps, and fits a name into bytes 184..199.
    A new object holds the default program named "Untitled".

    Not shared between threads: each user creates its own (the MIDI input thread for
    received dumps, the message thread for files and the library).
*/
class SYN_Program final : public juce::Component
{
public:
    SYN_Program();
    ~SYN_Program() override;

    /** Takes a dump or a record by its size alone: 300 decodes bytes 6..298 of a program
        dump, 298 bytes 4..296 of an edit-buffer dump, 256 takes the bytes as they are.
        Then the name is read back and true returned. Any other size (or null data)
        returns false and changes nothing. Header bytes are not checked.
    */
    bool loadFromSysex (const void* data, int size);

    /** Decodes exactly 293 packed bytes into the record; other sizes change nothing.
        The name is not refreshed.
    */
    void unpackSysex (const juce::Array<juce::uint8>& packed);

    /** Packs the record (zeros past its end) into the 293 bytes of a dump. */
    juce::Array<juce::uint8> packSysex() const;

    /** The record as a 300-byte program dump for the given bank (0..2) and program (0..127). */
    juce::MemoryBlock createProgramDump (int bank, int program) const;

    /** The record as a 298-byte edit-buffer dump. */
    juce::MemoryBlock createEditBufferDump() const;

    /** The record becomes the first 256 bytes of the array, zero-padded when shorter.
        The name is not refreshed.
    */
    void setRawData (const juce::Array<juce::uint8>& bytes);

    /** The same from raw memory: copies up to 256 bytes, zero-padded to 256. */
    void setRawData (const void* data, int length);

    /** Only a block of exactly 256 bytes replaces the record; other sizes change nothing. */
    void setData (const juce::MemoryBlock& block);

    /** Fits the name into 16 characters (codes 20..159, other characters and the fill as
        spaces), stores the fitted text in programName and writes bytes 184..199.
    */
    void setName (const juce::String& name) override;

    /** Rebuilds programName from bytes 184..199 and returns it. */
    juce::String getName();

    /** True when both records hold the same 256 bytes. */
    bool isSameProgram (const SYN_Program& other) const noexcept;

    juce::String programName;
    juce::Array<juce::uint8> programData;    // the record; 256 bytes
    int dumpCount = 0;                        // set only by the bank-file reader

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SYN_Program)
};
