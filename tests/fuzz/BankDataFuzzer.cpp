// The bank-data file's content: the engine's loadBanksFromData and
// Bank_Program::loadBankFromData. Never a read past the data; every bank stays 128 whole
// records; what the product writes reads back unchanged.

#include "FuzzSupport.h"
#include "model/FactoryBank.h"

namespace
{
    // The record the reader must give for slot of bank k: the data's when the data holds
    // it whole (all of it for a full file), else the factory's.
    const juce::uint8* expectedRecord (const uint8_t* data, size_t size, int k, int slot)
    {
        const auto start = (size_t) (MidiCntrState::bankDataHeaderSize + k * ProgramRecord::bankSize
                                     + slot * ProgramRecord::numBytes);

        if (size >= (size_t) MidiCntrState::minimumBankDataSize && start + ProgramRecord::numBytes <= size)
            return data + start;

        return FactoryBank::getBank (k) + slot * ProgramRecord::numBytes;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& engine = FuzzSupport::getEngine();
    const auto block = FuzzSupport::toBlock (data, size);

    engine.loadBanksFromData (block);

    {
        const juce::ScopedLock sl (engine.getBankLock());

        for (int k = 0; k < 3; ++k)
        {
            const auto& bytes = engine.getBank (k)->bankData;
            FUZZ_CHECK (bytes.size() == ProgramRecord::bankSize);

            for (int slot = 0; slot < ProgramRecord::numSlots; ++slot)
                FUZZ_CHECK (std::equal (bytes.begin() + slot * ProgramRecord::numBytes,
                                        bytes.begin() + (slot + 1) * ProgramRecord::numBytes,
                                        expectedRecord (data, size, k, slot)));
        }
    }

    // Written by the product and read again: the same file.
    const auto written = engine.createBankDataBlock();
    FUZZ_CHECK (written.getSize() == (size_t) MidiCntrState::bankDataFileSize);
    FUZZ_CHECK (std::memcmp (written.getData(), "*Rized  Data >", 14) == 0);
    FUZZ_CHECK (std::memcmp (static_cast<const char*> (written.getData()) + 98318, "< Rized  Data", 13) == 0);

    engine.loadBanksFromData (written);
    FUZZ_CHECK (engine.createBankDataBlock() == written);

    // One bank alone: the bytes present replace the start of the bank, the rest stays.
    const int k = size > 0 ? data[0] % 3 : 0;
    Bank_Program bank ("one");
    bank.initialiseWithDefaultPrograms();
    const auto before = bank.bankData;
    bank.loadBankFromData (k, block);
    FUZZ_CHECK (bank.bankData.size() == ProgramRecord::bankSize);

    const auto start = (size_t) (14 + k * ProgramRecord::bankSize);
    const auto present = size > start ? juce::jmin (size - start, (size_t) ProgramRecord::bankSize) : (size_t) 0;

    FUZZ_CHECK (present == 0 || std::equal (data + start, data + start + present, bank.bankData.begin()));
    FUZZ_CHECK (std::equal (before.begin() + (int) present, before.end(), bank.bankData.begin() + (int) present));

    return 0;
}
