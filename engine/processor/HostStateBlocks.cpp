/*
 * Writes and reads the byte layouts of the preset, bank, session and origin blocks. Each writer
 * grows the block once through extend and fills the new bytes through a raw pointer, writing tags
 * a byte per character with writeString. Readers check only the size and, for the session and
 * origin blocks, a tag at a fixed offset. readOrigin reads the session first, so an origin block
 * counts only when a whole bank blob and session block come before it.
 */
#include "HostStateBlocks.h"

#include "model/Bank_Program.h"

namespace
{
    /** Grows the block by size bytes in one step (a block grows by copying all it holds)
        and returns where the new bytes start.
    */
    juce::uint8* extend (juce::MemoryBlock& block, size_t size)
    {
        // The offset is taken before setSize, and the pointer only after it, because setSize may
        // move the data.
        const auto start = block.getSize();
        block.setSize (start + size);
        return static_cast<juce::uint8*> (block.getData()) + start;
    }

    juce::uint8* writeString (const juce::String& text, juce::uint8* dest)
    {
        // A text of n characters writes exactly n bytes, so the size a caller passes to extend
        // must count the text's length in characters.
        for (auto character : text)
            *dest++ = (juce::uint8) (character & 0xff);

        return dest;
    }

    /** True when the bytes begin with the tag; the caller knows they are long enough. */
    bool hasTag (const juce::uint8* bytes, const juce::String& tag)
    {
        // Each character is cut to its low eight bits, as writeString does, so a tag written by
        // writeString matches here.
        for (auto character : tag)
            if (*bytes++ != (juce::uint8) (character & 0xff))
                return false;

        return true;
    }
}

juce::String HostStateBlocks::getPresetHeader()
{
    return juce::String ("RizivAvurerIdizirur") + "Version100";
}

juce::String HostStateBlocks::getBankHeader()
{
    return juce::String ("RizedPluginBank") + "Version100";
}

juce::String HostStateBlocks::getSessionTag()
{
    return juce::String ("TavrelSession") + "Version100";
}

juce::String HostStateBlocks::getOriginTag()
{
    return juce::String ("TavrelEditOrigin") + "Version100";
}

void HostStateBlocks::appendStringToBlock (const juce::String& text, juce::MemoryBlock& block)
{
    if (const auto length = (size_t) text.length(); length > 0)
        writeString (text, extend (block, length));
}

void HostStateBlocks::appendPresetBlob (Bank_Program& bank, int& currentIndex, juce::MemoryBlock& block)
{
    // A negative index, such as -1 when no slot is current, becomes slot 0, and the caller sees
    // that 0 through the reference.
    if (currentIndex < 0)
        currentIndex = 0;

    const auto program = bank.storeEditBufferTo (currentIndex);
    appendPresetBlobOf (static_cast<const juce::uint8*> (program.getData()), block);
}

void HostStateBlocks::appendPresetBlobOf (const juce::uint8* program, juce::MemoryBlock& block)
{
    appendStringToBlock (getPresetHeader(), block);
    block.append (program, (size_t) programSize);
}

bool HostStateBlocks::loadPresetBlob (Bank_Program& bank, int& currentIndex, const void* data, int size)
{
    // Only the size is checked against presetBlobSize; the header bytes are skipped without being
    // compared.
    if (data == nullptr || size < presetBlobSize)
        return false;

    if (currentIndex < 0)
        currentIndex = 0;

    // The slot takes the block's program as it is, whatever the edit buffer came from.
    const auto* program = static_cast<const juce::uint8*> (data) + presetHeaderSize;
    // The edit buffer takes the program before storeEditBufferTo copies it into the slot, so both
    // end up holding the block's program.
    bank.setEditBuffer (program, programSize);
    bank.setEditBufferOrigin ({});
    bank.storeEditBufferTo (currentIndex);
    return true;
}

void HostStateBlocks::appendBankBlob (const juce::uint8* slots, const Program& currentProgram, int currentIndex,
                                      juce::MemoryBlock& block)
{
    const auto header = getBankHeader();
    // One extend covers the whole blob: header, all slots, the current program and the index byte.
    // An index outside 0..127 is clamped, so -1 writes 0 and 200 writes 127.
    auto* dest = writeString (header, extend (block, (size_t) header.length() + slotsSize + currentProgram.size() + 1));
    dest = std::copy_n (slots, slotsSize, dest);
    dest = std::copy (currentProgram.begin(), currentProgram.end(), dest);
    *dest = (juce::uint8) juce::jlimit (0, numSlots - 1, currentIndex);
}

void HostStateBlocks::appendSession (const Session& session, juce::MemoryBlock& block)
{
    const auto tag = getSessionTag();
    auto* dest = writeString (tag, extend (block, (size_t) tag.length() + session.editBuffer.size() + 2 * session.hostValues.size()));
    dest = std::copy (session.editBuffer.begin(), session.editBuffer.end(), dest);

    for (auto value : session.hostValues)
    {
        // The clamp to 0..16383 fits a value into two seven-bit bytes: 300 writes 44 (300 & 0x7f),
        // then 2 (300 >> 7).
        const auto limited = juce::jlimit (0, 16383, value);
        *dest++ = (juce::uint8) (limited & 0x7f);
        *dest++ = (juce::uint8) ((limited >> 7) & 0x7f);
    }
}

void HostStateBlocks::appendOrigin (const Bank_Program::EditBufferOrigin& origin, juce::MemoryBlock& block)
{
    const auto tag = getOriginTag();
    // A slot outside 0..127 is written as noOriginSlot.
    auto* dest = writeString (tag, extend (block, (size_t) tag.length() + 1 + origin.name.size() + 1));
    *dest++ = juce::isPositiveAndBelow (origin.slot, numSlots) ? (juce::uint8) origin.slot : noOriginSlot;
    dest = std::copy (origin.name.begin(), origin.name.end(), dest);
    *dest = origin.category;
}

int HostStateBlocks::getNumSlotsIn (int size) noexcept
{
    if (size <= bankHeaderSize)
        return 0;

    // Partial slots are dropped: a size of bankHeaderSize + 600 holds 2 whole slots, and no size
    // yields more than numSlots.
    return juce::jmin (numSlots, (size - bankHeaderSize) / programSize);
}

bool HostStateBlocks::readSession (const void* data, int size, Session& session)
{
    if (data == nullptr || size < bankBlobSize + sessionSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data) + bankBlobSize;
    const auto tag = getSessionTag();

    // The tag is read only after the size check above, so it never reads past the end of the data.
    if (! hasTag (bytes, tag))
        return false;

    bytes += sessionTagSize;
    std::copy (bytes, bytes + programSize, session.editBuffer.begin());
    bytes += programSize;

    // This reverses appendSession: the bytes 44 and 2 give 44 | (2 << 7) = 300.
    for (size_t i = 0; i < session.hostValues.size(); ++i)
        session.hostValues[i] = (bytes[2 * i] & 0x7f) | ((bytes[2 * i + 1] & 0x7f) << 7);

    return true;
}

bool HostStateBlocks::readOrigin (const void* data, int size, Bank_Program::EditBufferOrigin& origin)
{
    if (data == nullptr || size < originOffset + originSize)
        return false;

    Session session;

    if (! readSession (data, size, session))
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data) + originOffset;

    if (! hasTag (bytes, getOriginTag()))
        return false;

    bytes += originTagSize;
    // Any byte from 128 to 255, noOriginSlot included, reads as slot -1.
    origin.slot = *bytes < numSlots ? (int) *bytes : -1;
    ++bytes;
    std::copy_n (bytes, origin.name.size(), origin.name.begin());
    // The category byte comes right after the name's bytes.
    origin.category = bytes[origin.name.size()];
    return true;
}
