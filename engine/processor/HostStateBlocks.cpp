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

void HostStateBlocks::appendBankBlob (Bank_Program& bank, int& currentIndex, juce::MemoryBlock& block)
{
    appendStringToBlock (getBankHeader(), block);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto program = bank.getProgram (slot);
        block.append (program.begin(), (size_t) program.size());
    }

    if (currentIndex == -1)
    {
        currentIndex = 0;
        const auto program = bank.storeEditBufferTo (0);
        block.append (program.getData(), program.getSize());
    }
    else
    {
        if (currentIndex < 0)
            currentIndex = 0;

        const auto program = bank.getProgram (currentIndex);
        block.append (program.begin(), (size_t) program.size());
    }

    const auto indexByte = (juce::uint8) juce::jlimit (0, 255, currentIndex);
    block.append (&indexByte, 1);
}

int HostStateBlocks::loadBankBlob (Bank_Program& bank, const void* data, int size)
{
    if (data == nullptr || size <= bankHeaderSize)
        return 0;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const int slotsPresent = juce::jmin (numSlots, (size - bankHeaderSize) / programSize);

    for (int slot = 0; slot < slotsPresent; ++slot)
    {
        juce::Array<juce::uint8> program (bytes + bankHeaderSize + slot * programSize, programSize);
        bank.setProgram (slot, program);
    }

    return slotsPresent;
}
