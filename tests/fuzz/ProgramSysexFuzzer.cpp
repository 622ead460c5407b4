// SYN_Program::loadFromSysex: any bytes, any size. A size it refuses changes nothing; what it
// takes yields a whole record whose dumps, written by the product, read back unchanged.

#include "FuzzSupport.h"
#include "model/SYN_Program.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();

    SYN_Program program;
    const auto before = program.programData;
    const auto nameBefore = program.programName;

    const bool taken = program.loadFromSysex (data, (int) size);
    const bool sizeKnown = size == (size_t) ProgramRecord::programDumpSize
                        || size == (size_t) ProgramRecord::editBufferDumpSize
                        || size == (size_t) ProgramRecord::numBytes;

    FUZZ_CHECK (taken == sizeKnown);
    FUZZ_CHECK (program.programData.size() == ProgramRecord::numBytes);

    if (! taken)
    {
        FUZZ_CHECK (program.programData == before);
        FUZZ_CHECK (program.programName == nameBefore);
        return 0;
    }

    if (size == (size_t) ProgramRecord::numBytes)
        FUZZ_CHECK (std::equal (data, data + size, program.programData.begin()));

    // The name is the one the record holds.
    FUZZ_CHECK (program.programName == ProgramRecord::readName (program.programData.begin() + ProgramRecord::nameStart));

    // Both dump forms written by the product read back to the same record.
    const int bank = data[size / 2] % 3, slot = data[size - 1] & 0x7f;
    const auto dump = program.createProgramDump (bank, slot);
    const auto editDump = program.createEditBufferDump();

    FUZZ_CHECK (dump.getSize() == (size_t) ProgramRecord::programDumpSize);
    FUZZ_CHECK (editDump.getSize() == (size_t) ProgramRecord::editBufferDumpSize);

    const auto* dumpBytes = static_cast<const juce::uint8*> (dump.getData());
    FUZZ_CHECK (dumpBytes[0] == 0xf0 && dumpBytes[4] == bank && dumpBytes[5] == slot && dumpBytes[299] == 0xf7);

    for (const auto* block : { &dump, &editDump })
    {
        // Everything between F0 and F7 is 7-bit, so the dump can travel over MIDI.
        const auto* bytes = static_cast<const juce::uint8*> (block->getData());

        for (size_t i = 1; i + 1 < block->getSize(); ++i)
            FUZZ_CHECK (bytes[i] < 0x80);

        SYN_Program again;
        FUZZ_CHECK (again.loadFromSysex (block->getData(), (int) block->getSize()));
        FUZZ_CHECK (again.isSameProgram (program));
        FUZZ_CHECK (again.programName == program.programName);
    }

    return 0;
}
