/*
 * Wraps one program record in a component. The constructor starts from the default record, and the
 * loaders replace programData from dumps, packed bytes or raw bytes. The dump builders read the
 * record back through 256-byte copies. programName is a cached copy of bytes 184..199 that only
 * setName, getName and loadFromSysex refresh, so a caller of the other setters must call getName
 * when it needs the name.
 */
#include "SYN_Program.h"

SYN_Program::SYN_Program()
{
    programData.addArray (ProgramRecord::getDefaultProgram(), ProgramRecord::numBytes);
    // The name is fitted to "Untitled" plus eight spaces, which also sets programName.
    setName ("Untitled ");
}

SYN_Program::~SYN_Program() = default;

bool SYN_Program::loadFromSysex (const void* data, int size)
{
    if (data == nullptr)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (size == ProgramRecord::programDumpSize || size == ProgramRecord::editBufferDumpSize)
    {
        // The packed data starts after the header: at byte 6 for a program dump, which also
        // carries bank and program, and at byte 4 for an edit-buffer dump.
        const int start = size == ProgramRecord::programDumpSize ? ProgramRecord::programDumpDataStart
                                                                 : ProgramRecord::editBufferDumpDataStart;
        juce::uint8 record[ProgramRecord::numBytes];
        ProgramRecord::unpack (bytes + start, record);

        // clearQuick followed by addArray replaces the whole record, leaving exactly 256 bytes.
        programData.clearQuick();
        programData.addArray (&record[0], ProgramRecord::numBytes);
    }
    else if (size == ProgramRecord::numBytes)
    {
        setRawData (bytes, size);
    }
    else
    {
        return false;
    }

    // Called only to refresh programName from the new name bytes; the returned copy is not needed.
    getName();
    return true;
}

void SYN_Program::unpackSysex (const juce::Array<juce::uint8>& packed)
{
    if (packed.size() != ProgramRecord::packedSize)
        return;

    juce::uint8 record[ProgramRecord::numBytes];
    ProgramRecord::unpack (packed.begin(), record);

    programData.clearQuick();
    programData.addArray (&record[0], ProgramRecord::numBytes);
}

juce::Array<juce::uint8> SYN_Program::packSysex() const
{
    // readRecord gives pack exactly 256 bytes even if programData has become shorter, so pack
    // never reads past its end.
    const auto record = ProgramRecord::readRecord (programData, 0);

    juce::Array<juce::uint8> packed;
    packed.resize (ProgramRecord::packedSize);
    ProgramRecord::pack (record.begin(), packed.begin());
    return packed;
}

juce::MemoryBlock SYN_Program::createProgramDump (int bank, int program) const
{
    return ProgramRecord::createProgramDump (ProgramRecord::readRecord (programData, 0).begin(), bank, program);
}

juce::MemoryBlock SYN_Program::createEditBufferDump() const
{
    return ProgramRecord::createEditBufferDump (ProgramRecord::readRecord (programData, 0).begin());
}

void SYN_Program::setRawData (const juce::Array<juce::uint8>& bytes)
{
    programData = ProgramRecord::readRecord (bytes, 0);
}

void SYN_Program::setRawData (const void* data, int length)
{
    // A null pointer or a negative length copies nothing and leaves 256 zeros; a length over 256
    // copies only the first 256 bytes.
    const int count = data == nullptr ? 0 : juce::jlimit (0, ProgramRecord::numBytes, length);

    programData.clearQuick();
    programData.addArray (static_cast<const juce::uint8*> (data), count);
    programData.insertMultiple (count, 0, ProgramRecord::numBytes - count);
}

void SYN_Program::setData (const juce::MemoryBlock& block)
{
    if (block.getSize() == (size_t) ProgramRecord::numBytes)
        setRawData (block.getData(), ProgramRecord::numBytes);
}

void SYN_Program::setName (const juce::String& name)
{
    // Padding to 256 comes first, because fitName writes through a raw pointer at byte 184 and
    // needs bytes 184..199 to exist.
    if (programData.size() < ProgramRecord::numBytes)
        programData.insertMultiple (programData.size(), 0, ProgramRecord::numBytes - programData.size());

    programName = ProgramRecord::fitName (name, programData.getRawDataPointer() + ProgramRecord::nameStart);
}

juce::String SYN_Program::getName()
{
    juce::uint8 nameBytes[ProgramRecord::nameLength];

    for (int j = 0; j < ProgramRecord::nameLength; ++j)
        nameBytes[j] = ProgramRecord::readByte (programData, ProgramRecord::nameStart + j);

    programName = ProgramRecord::readName (nameBytes);
    return programName;
}

bool SYN_Program::isSameProgram (const SYN_Program& other) const noexcept
{
    return ProgramRecord::sameRecord (programData, other.programData);
}
