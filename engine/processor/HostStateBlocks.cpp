#include "HostStateBlocks.h"

#include "model/Bank_Program.h"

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

void HostStateBlocks::appendStringToBlock (const juce::String& text, juce::MemoryBlock& block)
{
    for (auto character : text)
    {
        const auto byte = (juce::uint8) (character & 0xff);
        block.append (&byte, 1);
    }
}

void HostStateBlocks::appendPresetBlob (Bank_Program& bank, int& currentIndex, juce::MemoryBlock& block)
{
    appendStringToBlock (getPresetHeader(), block);

    if (currentIndex < 0)
        currentIndex = 0;

    const auto program = bank.storeEditBufferTo (currentIndex);
    block.append (program.getData(), program.getSize());
}

bool HostStateBlocks::loadPresetBlob (Bank_Program& bank, int& currentIndex, const void* data, int size)
{
    if (data == nullptr || size < presetBlobSize)
        return false;

    if (currentIndex < 0)
        currentIndex = 0;

    const auto* program = static_cast<const juce::uint8*> (data) + presetHeaderSize;
    bank.setEditBuffer (program, programSize);
    bank.storeEditBufferTo (currentIndex);
    return true;
}

void HostStateBlocks::appendBankBlob (const juce::uint8* slots, const Program& currentProgram, int currentIndex,
                                      juce::MemoryBlock& block)
{
    appendStringToBlock (getBankHeader(), block);
    block.append (slots, (size_t) slotsSize);
    block.append (currentProgram.data(), currentProgram.size());

    const auto indexByte = (juce::uint8) juce::jlimit (0, numSlots - 1, currentIndex);
    block.append (&indexByte, 1);
}

void HostStateBlocks::appendSession (const Session& session, juce::MemoryBlock& block)
{
    appendStringToBlock (getSessionTag(), block);
    block.append (session.editBuffer.data(), session.editBuffer.size());

    for (auto value : session.hostValues)
    {
        const auto limited = juce::jlimit (0, 16383, value);
        const juce::uint8 bytes[] = { (juce::uint8) (limited & 0x7f), (juce::uint8) ((limited >> 7) & 0x7f) };
        block.append (bytes, 2);
    }
}

int HostStateBlocks::getNumSlotsIn (int size) noexcept
{
    if (size <= bankHeaderSize)
        return 0;

    return juce::jmin (numSlots, (size - bankHeaderSize) / programSize);
}

bool HostStateBlocks::readSession (const void* data, int size, Session& session)
{
    if (data == nullptr || size < bankBlobSize + sessionSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data) + bankBlobSize;
    const auto tag = getSessionTag();

    for (int i = 0; i < sessionTagSize; ++i)
        if (bytes[i] != (juce::uint8) tag[i])
            return false;

    bytes += sessionTagSize;
    std::copy (bytes, bytes + programSize, session.editBuffer.begin());
    bytes += programSize;

    for (size_t i = 0; i < session.hostValues.size(); ++i)
        session.hostValues[i] = (bytes[2 * i] & 0x7f) | ((bytes[2 * i + 1] & 0x7f) << 7);

    return true;
}
