#pragma once

#include <juce_core/juce_core.h>

/**
    Layout of one program as 256 unpacked bytes, of a bank of 128 programs, and of the
    synthesizer's program and edit-buffer dumps, with the small helpers that read and
    write such records safely.

    A record or bank held in a juce::Array may be shorter than it should be: a read past
    its end gives 0, and the writers here pad it with zeros before they write, so a byte
    written to position p always lands at p. Any thread may use these helpers.
*/
struct ProgramRecord final
{
    static constexpr int numBytes          = 256;   // one unpacked program
    static constexpr int numParameterBytes = 200;   // program byte indexes 0..199
    static constexpr int categoryByte      = 117;
    static constexpr int numCategories     = 26;
    static constexpr int firstKnobByte     = 105;   // assignable knobs 105..108
    static constexpr int firstStepByte     = 120;   // sequencer steps 120..183
    static constexpr int numSteps          = 64;
    static constexpr int nameStart         = 184;   // name bytes 184..199
    static constexpr int nameLength        = 16;
    static constexpr int firstUnusedByte   = 200;   // bytes 200..255 are carried along

    static constexpr int packedSize         = 293;  // 256 bytes packed into 7-bit bytes
    static constexpr int programDumpSize    = 300;  // F0 01 25 02 bank program, 293 packed, F7
    static constexpr int editBufferDumpSize = 298;  // F0 01 25 03, 293 packed, F7
    static constexpr int programDumpDataStart    = 6;
    static constexpr int editBufferDumpDataStart = 4;

    static constexpr int numSlots   = 128;
    static constexpr int bankSize   = numSlots * numBytes;      // 32768

    static constexpr juce::uint8 sysexStart        = 0xf0;
    static constexpr juce::uint8 sysexEnd          = 0xf7;
    static constexpr juce::uint8 manufacturerId    = 0x01;
    static constexpr juce::uint8 deviceId          = 0x25;
    static constexpr juce::uint8 programDumpType   = 0x02;
    static constexpr juce::uint8 editBufferDumpType = 0x03;

    /** Byte i of the array, or 0 when i lies outside it. */
    static juce::uint8 readByte (const juce::Array<juce::uint8>& bytes, int index) noexcept;

    /** Writes one byte at position index. A negative position or one at or beyond limit is
        ignored; an array shorter than index + 1 is first padded with zeros.
    */
    static void writeByte (juce::Array<juce::uint8>& bytes, int index, juce::uint8 value, int limit);

    /** Copies 256 bytes from position start (zeros past the end) into a new array. */
    static juce::Array<juce::uint8> readRecord (const juce::Array<juce::uint8>& bytes, int start);

    /** The same into 256 bytes at record; a negative start gives zeros. */
    static void copyRecord (const juce::Array<juce::uint8>& bytes, int start, juce::uint8* record) noexcept;

    /** True when both records hold the same 256 bytes; a missing byte counts as 0. */
    static bool sameRecord (const juce::Array<juce::uint8>& a, const juce::Array<juce::uint8>& b) noexcept;

    /** The same for raw blocks of the given sizes (null or short blocks read as zeros). */
    static bool sameRecord (const void* a, size_t sizeA, const void* b, size_t sizeB) noexcept;

    /** Decodes 293 packed 7-bit bytes into 256 bytes. */
    static void unpack (const juce::uint8* packed, juce::uint8* record) noexcept;

    /** Packs 256 bytes into 293 7-bit bytes: the exact inverse of unpack. */
    static void pack (const juce::uint8* record, juce::uint8* packed) noexcept;

    /** A 300-byte program dump of a 256-byte record for bank (0..2) and program (0..127);
        both numbers are kept to seven bits.
    */
    static juce::MemoryBlock createProgramDump (const juce::uint8* record, int bank, int program);

    /** The same written into the 300 bytes at dump. */
    static void writeProgramDump (const juce::uint8* record, int bank, int program, juce::uint8* dump) noexcept;

    /** A 298-byte edit-buffer dump of a 256-byte record. */
    static juce::MemoryBlock createEditBufferDump (const juce::uint8* record);

    /** Puts a name into 16 characters: cut or padded with spaces. Characters with codes
        20..159 are kept, any other becomes a space. Returns the fitted text and writes
        the 16 codes into nameBytes.
    */
    static juce::String fitName (const juce::String& name, juce::uint8* nameBytes);

    /** A 16-character name as a rename box edits it: without the blanks that pad it, so
        that the caret lands after its last character.
    */
    static juce::String nameForEditing (const juce::String& storedName);

    /** A typed name as it is stored: cut or padded with blanks to 16 characters. */
    static juce::String padName (const juce::String& typedName);

    /** Reads a name from 16 bytes: each byte is the character of that code (ISO 8859-1),
        a zero byte adds nothing.
    */
    static juce::String readName (const juce::uint8* nameBytes);

    /** The default program: the record every new program and initialised bank starts from. */
    static const juce::uint8* getDefaultProgram() noexcept;
};
