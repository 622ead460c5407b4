// The SysEx program and bank file readers: any file content. The program reader takes the
// first F0..F7 message and nothing else; the bank reader finds 300-byte dumps in file
// order without overlap; the files the product writes read back whole, also after junk.

#include "FuzzSupport.h"
#include "library/FileMan.h"
#include "model/Bank_Program.h"
#include "model/FactoryBank.h"
#include "model/SYN_Program.h"

#include <algorithm>
#include <array>

namespace
{
    /** The product's SysEx bank file of factory bank k, written once: every input reads it. */
    const juce::MemoryBlock& getFactoryBankFile (int k)
    {
        static const auto files = []
        {
            std::array<juce::MemoryBlock, FactoryBank::numBanks> result;

            for (int bank = 0; bank < FactoryBank::numBanks; ++bank)
            {
                Bank_Program programs ("bank");
                programs.loadFactoryBank (bank);
                result[(size_t) bank] = programs.createSysexBank (bank);
            }

            return result;
        }();

        return files[(size_t) k];
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    FuzzSupport::initialise();
    const auto file = FuzzSupport::toBlock (data, size);

    // A program file.
    juce::MemoryBlock message;
    const bool found = FileMan::findProgramMessage (file, message);
    const auto* end = data + size;
    const auto* first = size > 0 ? std::find (data, end, (uint8_t) 0xf0) : end;
    const bool hasMessage = size >= (size_t) FileMan::minimumFileSize && first != end && std::find (first, end, (uint8_t) 0xf7) != end;

    FUZZ_CHECK (found == hasMessage);

    if (found)
    {
        const auto* m = static_cast<const uint8_t*> (message.getData());
        FUZZ_CHECK (message.getSize() >= 2 && m[0] == 0xf0 && m[message.getSize() - 1] == 0xf7);
        FUZZ_CHECK (std::find (m, m + message.getSize() - 1, (uint8_t) 0xf7) == m + message.getSize() - 1);
        FUZZ_CHECK (std::equal (m, m + message.getSize(), first));

        SYN_Program program;
        program.loadFromSysex (message.getData(), (int) message.getSize());
        FUZZ_CHECK (program.programData.size() == ProgramRecord::numBytes);
    }
    else
    {
        FUZZ_CHECK (message.getSize() == 0);
    }

    // A bank file: whole dumps only, each a piece of the file, in order, never overlapping.
    juce::MemoryBlock dumps;
    const int count = FileMan::collectProgramDumps (file, dumps);
    FUZZ_CHECK (dumps.getSize() == (size_t) count * (size_t) FileMan::dumpSize);

    const auto* searchFrom = data;

    for (int k = 0; k < count; ++k)
    {
        const auto* dump = static_cast<const uint8_t*> (dumps.getData()) + k * FileMan::dumpSize;
        FUZZ_CHECK (dump[0] == 0xf0 && dump[FileMan::dumpSize - 1] == 0xf7);

        const auto* at = std::search (searchFrom, end, dump, dump + FileMan::dumpSize);
        FUZZ_CHECK (at != end);
        searchFrom = at + FileMan::dumpSize;
    }

    // The product's own files: a bank file after the junk adds exactly its 128 dumps.
    const int k = (int) (size % 3);
    const auto& bankFile = getFactoryBankFile (k);

    juce::MemoryBlock joined (file);
    joined.append (bankFile.getData(), bankFile.getSize());
    juce::MemoryBlock joinedDumps;
    FUZZ_CHECK (FileMan::collectProgramDumps (joined, joinedDumps) == count + ProgramRecord::numSlots);
    FUZZ_CHECK (std::memcmp (static_cast<const char*> (joinedDumps.getData()) + dumps.getSize(),
                             bankFile.getData(), bankFile.getSize()) == 0);

    // A program file written by the product is found whole and decodes to its record.
    const int slot = (int) (size % 128);
    SYN_Program written;
    written.setRawData (FactoryBank::getBank (k) + slot * ProgramRecord::numBytes, ProgramRecord::numBytes);
    const auto programFile = written.createProgramDump (k, slot);
    juce::MemoryBlock programMessage;
    FUZZ_CHECK (FileMan::findProgramMessage (programFile, programMessage));
    FUZZ_CHECK (FuzzSupport::sameBytes (programMessage, programFile));

    SYN_Program readBack;
    FUZZ_CHECK (readBack.loadFromSysex (programMessage.getData(), (int) programMessage.getSize()));
    FUZZ_CHECK (readBack.isSameProgram (written));

    return 0;
}
