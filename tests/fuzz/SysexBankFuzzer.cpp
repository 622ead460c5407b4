// Bank_Program::importSysexBank: any bytes. Only whole 300-byte dumps replace slots, each
// the one its position names; the rest of the bank and the edit buffer stay. A bank the
// product writes as a SysEx bank file reads back unchanged.

#include "FuzzSupport.h"
#include "model/Bank_Program.h"

namespace
{
    /** The bank emptied as a new one is: the banks live for the whole process. */
    Bank_Program& emptied (Bank_Program& bank)
    {
        bank.bankData.clearQuick();
        bank.editBuffer.clearQuick();
        return bank;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    static auto* fuzzBank = new Bank_Program ("fuzz");
    static auto* againBank = new Bank_Program ("again");

    // Its bank and edit buffer are replaced whole: nothing of the last input stays.
    auto& bank = *fuzzBank;
    bank.loadFactoryBank ((int) (size % 3));
    bank.setEditBuffer (data, (int) juce::jmin (size, (size_t) 256));

    const auto bankBefore = FuzzSupport::toBytes (bank.bankData);
    const auto editBefore = FuzzSupport::toBytes (bank.editBuffer);

    bank.importSysexBank (data, size);

    FUZZ_CHECK (bank.bankData.size() == ProgramRecord::bankSize);
    FUZZ_CHECK (FuzzSupport::sameBytes (bank.editBuffer, editBefore));

    const int numDumps = (int) juce::jmin (size / (size_t) ProgramRecord::programDumpSize, (size_t) ProgramRecord::numSlots);

    for (int slot = 0; slot < ProgramRecord::numSlots; ++slot)
    {
        juce::uint8 record[ProgramRecord::numBytes];
        bank.copyProgram (slot, record);

        if (slot < numDumps)
        {
            juce::uint8 expected[ProgramRecord::numBytes];
            ProgramRecord::unpack (data + slot * ProgramRecord::programDumpSize + ProgramRecord::programDumpDataStart, expected);
            FUZZ_CHECK (std::equal (std::begin (record), std::end (record), expected));
        }
        else
        {
            FUZZ_CHECK (std::equal (std::begin (record), std::end (record), bankBefore.begin() + slot * ProgramRecord::numBytes));
        }
    }

    // The product's own bank file: read back into another bank, every slot the same.
    const auto file = bank.createSysexBank ((int) (size % 3));
    FUZZ_CHECK (file.getSize() == (size_t) (ProgramRecord::numSlots * ProgramRecord::programDumpSize));

    auto& again = emptied (*againBank);
    again.importSysexBank (file);
    FUZZ_CHECK (FuzzSupport::sameBytes (again.bankData, bank.bankData));

    return 0;
}
