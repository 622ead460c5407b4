#pragma once

#include <juce_core/juce_core.h>

#include "model/Bank_Program.h"

#include <array>

/**
    The two host-state blocks of the preset bank, byte by byte.

    PresetBlob (285 bytes): "RizivAvurerIdizirurVersion100", then one program of 256 bytes.
    PresetBankBlob (33050 bytes): "RizedPluginBankVersion100", the 128 slots of 256 bytes,
    the current program's 256 bytes and one byte with the current preset index.

    The host-project state is a PresetBankBlob followed by a session block: the tag
    "TavrelSessionVersion100", the edit buffer's 256 bytes, and the values of host
    parameters 184..442, two bytes each (low seven bits, then the next seven). A reader of
    the bank blob alone reads the slots and ignores what follows; a bank blob without a
    session block restores the current program field into the edit buffer.

    After the session block comes the origin block: the tag "TavrelEditOriginVersion100",
    the slot the edit buffer's program came from (0..127; 255: none), and the edit buffer's
    name (16 bytes) and category (1 byte) when it last agreed with that slot. A reader of
    the session ignores it; a state without it (or with a short or damaged one) says
    nothing of where the edit came from.

    The headers are not compared when a block is read. A block shorter than its format is
    never read past its end: a short PresetBlob changes nothing, a short PresetBankBlob
    restores only the slots it holds whole.
*/
struct HostStateBlocks final
{
    static constexpr int programSize = 256;
    static constexpr int numSlots = 128;
    static constexpr int presetHeaderSize = 29;
    static constexpr int bankHeaderSize = 25;
    static constexpr int presetBlobSize = presetHeaderSize + programSize;
    static constexpr int slotsSize = numSlots * programSize;
    static constexpr int currentProgramOffset = bankHeaderSize + slotsSize;
    static constexpr int currentIndexOffset = currentProgramOffset + programSize;
    static constexpr int bankBlobSize = currentIndexOffset + 1;

    static constexpr int firstSessionValue = 184;
    static constexpr int numSessionValues = 443 - firstSessionValue;
    static constexpr int sessionTagSize = 23;
    static constexpr int sessionSize = sessionTagSize + programSize + 2 * numSessionValues;

    static constexpr int originOffset = bankBlobSize + sessionSize;
    static constexpr int originTagSize = 26;
    static constexpr int originSize = originTagSize + 1 + ProgramRecord::nameLength + 1;
    static constexpr juce::uint8 noOriginSlot = 255;

    using Program = std::array<juce::uint8, (size_t) programSize>;

    /** What the host-project state holds besides the preset bank. */
    struct Session
    {
        Program editBuffer {};
        std::array<int, (size_t) numSessionValues> hostValues {};   // host parameters 184..442
    };

    static juce::String getPresetHeader();
    static juce::String getBankHeader();
    static juce::String getSessionTag();
    static juce::String getOriginTag();

    /** Appends one byte per character, the low eight bits of its code. */
    static void appendStringToBlock (const juce::String& text, juce::MemoryBlock& block);

    /** Stores the edit buffer into the current slot and appends a PresetBlob of it.
        The caller holds the bank's lock.
    */
    static void appendPresetBlob (Bank_Program& bank, int& currentIndex, juce::MemoryBlock& block);

    /** Appends a PresetBlob of the given 256 program bytes. */
    static void appendPresetBlobOf (const juce::uint8* program, juce::MemoryBlock& block);

    /** The program of a PresetBlob becomes the current slot and the edit buffer.
        Returns false, changing nothing, for a block shorter than 285 bytes. The caller
        holds the bank's lock.
    */
    static bool loadPresetBlob (Bank_Program& bank, int& currentIndex, const void* data, int size);

    /** Appends a PresetBankBlob of the given slots (numSlots x 256 bytes), current program
        and index (0..127).
    */
    static void appendBankBlob (const juce::uint8* slots, const Program& currentProgram, int currentIndex,
                                juce::MemoryBlock& block);

    /** Appends a session block. */
    static void appendSession (const Session& session, juce::MemoryBlock& block);

    /** Appends an origin block. */
    static void appendOrigin (const Bank_Program::EditBufferOrigin& origin, juce::MemoryBlock& block);

    /** The number of whole slots a block of that size holds (0..128). */
    static int getNumSlotsIn (int size) noexcept;

    /** Reads the session block that follows a whole PresetBankBlob; false when there is
        none (a block of the bank blob's size or shorter, or another tag).
    */
    static bool readSession (const void* data, int size, Session& session);

    /** Reads the origin block that follows a whole session block; false when there is none
        (no session, too short, or another tag). A slot byte above 127 reads as slot -1.
    */
    static bool readOrigin (const void* data, int size, Bank_Program::EditBufferOrigin& origin);
};
