#pragma once

#include <juce_core/juce_core.h>

class Bank_Program;

/**
    The two host-state blocks of the preset bank, byte by byte.

    PresetBlob (285 bytes): "RizivAvurerIdizirurVersion100", then one program of 256 bytes.
    PresetBankBlob (33050 bytes): "RizedPluginBankVersion100", the 128 slots of 256 bytes,
    the current program's 256 bytes and one byte with the current preset index.

    The headers are not compared when a block is read. A block shorter than its format is
    never read past its end: a short PresetBlob changes nothing, a short PresetBankBlob
    restores only the slots it holds whole.

    The caller holds the lock that guards the bank. currentIndex is the engine's current
    preset index; the functions turn a negative index into 0, as the formats require.
*/
struct HostStateBlocks final
{
    static constexpr int programSize = 256;
    static constexpr int numSlots = 128;
    static constexpr int presetHeaderSize = 29;
    static constexpr int bankHeaderSize = 25;
    static constexpr int presetBlobSize = presetHeaderSize + programSize;
    static constexpr int bankBlobSize = bankHeaderSize + numSlots * programSize + programSize + 1;

    static juce::String getPresetHeader();
    static juce::String getBankHeader();

    /** Appends one byte per character, the low eight bits of its code. */
    static void appendStringToBlock (const juce::String& text, juce::MemoryBlock& block);

    /** Stores the edit buffer into the current slot and appends a PresetBlob of it. */
    static void appendPresetBlob (Bank_Program& bank, int& currentIndex, juce::MemoryBlock& block);

    /** The program of a PresetBlob becomes the current slot and the edit buffer.
        Returns false, changing nothing, for a block shorter than 285 bytes.
    */
    static bool loadPresetBlob (Bank_Program& bank, int& currentIndex, const void* data, int size);

    /** Appends a PresetBankBlob. With no preset chosen yet (-1) the edit buffer is first
        stored into slot 0 and becomes the current program field.
    */
    static void appendBankBlob (Bank_Program& bank, int& currentIndex, juce::MemoryBlock& block);

    /** Restores the slots that the block holds whole; returns how many. The current
        index, the edit buffer and the rest of the block are left alone.
    */
    static int loadBankBlob (Bank_Program& bank, const void* data, int size);
};
