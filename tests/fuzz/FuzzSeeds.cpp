// Writes the seed corpus of every fuzz target with the product's own writers:
//   tavrel_fuzz_seeds <folder>     (the folder is tests/fuzz/corpus)
// Each file is named after its content's hash, so running it again adds nothing twice.

#include "FuzzSupport.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "library/QonsFile.h"
#include "model/FactoryBank.h"
#include "model/SYN_Program.h"
#include "sim/FakePortDriver.h"

#include <iostream>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    juce::File corpusRoot;

    void addSeed (const juce::String& target, const void* data, size_t size)
    {
        // The bytes are copied into a block only to hash them; the file itself is written from the
        // original pointer.
        const juce::MemoryBlock block (data, size);
        const auto folder = corpusRoot.getChildFile (target);
        // The target's folder is created on each call; the call also succeeds when the folder
        // already exists.
        folder.createDirectory();
        const auto file = folder.getChildFile ("seed-" + juce::String::toHexString ((juce::int64) block.toBase64Encoding().hashCode64()));
        // When the same content is written again, replaceWithData overwrites its file with
        // identical bytes, so rerunning leaves the folder as it was.
        file.replaceWithData (data, size);
    }

    void addSeed (const juce::String& target, const juce::MemoryBlock& block)   { addSeed (target, block.getData(), block.getSize()); }
    void addSeed (const juce::String& target, const juce::String& text)         { addSeed (target, text.toRawUTF8(), text.getNumBytesAsUTF8()); }

    // Copies the record at offset slot * numBytes within the factory bank into a fresh program.
    std::unique_ptr<SYN_Program> factoryProgram (int bank, int slot)
    {
        auto program = std::make_unique<SYN_Program>();
        program->setRawData (FactoryBank::getBank (bank) + slot * ProgramRecord::numBytes, ProgramRecord::numBytes);
        program->getName();
        return program;
    }

    void append (Bytes& stream, const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        stream.insert (stream.end(), p, p + block.getSize());
    }

    void programSeeds()
    {
        const auto program = factoryProgram (0, 5);
        addSeed ("ProgramSysex", program->createProgramDump (0, 5));
        addSeed ("ProgramSysex", program->createEditBufferDump());
        // The bare record bytes, with no SysEx framing around them.
        addSeed ("ProgramSysex", program->programData.begin(), (size_t) program->programData.size());

        Bank_Program bank ("seed");
        bank.loadFactoryBank (1);
        addSeed ("SysexBank", bank.createSysexBank (1));

        const auto whole = bank.createSysexBank (2);
        // Only the first 3 * programDumpSize + 17 bytes of bank 2's SysEx bank are kept, so the
        // seed ends partway through the data.
        addSeed ("SysexBank", whole.getData(), 3 * (size_t) ProgramRecord::programDumpSize + 17);
    }

    void engineSeeds (MidiCntrState& engine)
    {
        // An empty block is below the minimum size, so every record comes from the factory and the
        // written file holds the factory banks.
        engine.loadBanksFromData ({});
        const auto bankData = engine.createBankDataBlock();
        addSeed ("BankData", bankData);
        // Both lines take prefixes of the full file, so the reader also gets data that stops
        // before the end.
        addSeed ("BankData", bankData.getData(), (size_t) MidiCntrState::minimumBankDataSize + 300);
        addSeed ("BankData", bankData.getData(), 14 + 32768 + 3 * 256);

        auto list = MidiCntrState::getDefaultSettings();
        addSeed ("Settings", MidiCntrState::joinSettings (list));

        // The list is lengthened by thirty-two "0" entries; a few entries are then given other
        // values, so this seed differs from the defaults.
        for (int i = 0; i < 32; ++i)
            list.add ("0");

        list.set (10, "333");
        list.set (17, "402");
        list.set (42, "7");
        list.set (6, "1240");
        list.set (7, "780");
        addSeed ("Settings", MidiCntrState::joinSettings (list));
        // A hand-written string gives the parser separators in an arrangement that joinSettings
        // did not produce.
        addSeed ("Settings", juce::String ("^|a|^^|b|^^|c|^"));

        // The port-settings seeds carry four fields each: names that pick no port, named ports,
        // and one with an empty field and a negative last value.
        addSeed ("PortSettings", MidiCntrState::makePortSettingsBytes ({ "NONE", "NONE", "NONE", "0" }));
        addSeed ("PortSettings", MidiCntrState::makePortSettingsBytes ({ "Sim Synth Out", "Sim Synth In", "NONE", "2048" }));
        addSeed ("PortSettings", MidiCntrState::makePortSettingsBytes ({ "USB MIDI 1", "NONE", "", "-5" }));
    }

    void midiSeeds()
    {
        // The stream comes first; the tail is eaten by the chunk sizes and the mode flag.
        auto addStream = [] (Bytes stream, bool rawMessages)
        {
            // stream is taken by value, so each call adds its tail to its own copy.
            stream.insert (stream.end(), 15, 0x91);
            stream.push_back (rawMessages ? 1 : 0);
            addSeed ("MidiInput", stream.data(), stream.size());
        };

        const auto program = factoryProgram (2, 77);
        Bytes dumps;
        append (dumps, program->createProgramDump (2, 77));
        append (dumps, program->createEditBufferDump());
        // The same dumps are added twice, once with each value of the mode flag.
        addStream (dumps, false);
        addStream (dumps, true);

        // The global dump: values as low and high nibbles.
        Bytes globals { 0xf0, 0x01, 0x25, 0x0f };

        for (int i = 0; i < 100; ++i)
        {
            // The low nibble comes first, then the high one: for i = 20, 140 is 0x8C, which gives
            // 0x0C and then 0x08.
            globals.push_back ((juce::uint8) ((i * 7) & 0x0f));
            globals.push_back ((juce::uint8) ((i * 7) >> 4 & 0x0f));
        }

        globals.push_back (0xf7);
        addStream (globals, false);

        // NRPN for a program byte and a global, notes, controllers, bank and program change,
        // clock bytes inside a dump.
        Bytes channel { 0xb0, 99, 0, 0xb0, 98, 29, 0xb0, 6, 0, 0xb0, 38, 77,
                        0xb0, 99, 3, 0xb0, 98, 4, 0xb0, 6, 0, 0xb0, 38, 12,
                        0x90, 60, 100, 62, 90, 0x80, 60, 0, 0xe0, 0, 64, 0xb0, 1, 33,
                        0xb0, 32, 1, 0xc0, 12, 0xd0, 40, 0xa0, 60, 20, 0xf8, 0xfe };
        addStream (channel, false);

        Bytes clocked;
        const auto dump = program->createProgramDump (1, 3);
        const auto* p = static_cast<const juce::uint8*> (dump.getData());

        for (size_t i = 0; i < dump.getSize(); ++i)
        {
            // A clock byte follows the bytes at index 25, 75, 125 and so on, which puts it inside
            // the dump.
            clocked.push_back (p[i]);

            if (i % 50 == 25)
                clocked.push_back (0xf8);
        }

        addStream (clocked, false);
    }

    void fileSeeds()
    {
        Bank_Program bank ("seed");
        bank.loadFactoryBank (2);

        // SysEx files: a program file, a bank file, and a bank file behind a few stray bytes.
        addSeed ("SysexFiles", factoryProgram (2, 40)->createProgramDump (2, 40));
        addSeed ("SysexFiles", factoryProgram (0, 1)->createEditBufferDump());

        const auto bankFile = bank.createSysexBank (2);
        addSeed ("SysexFiles", bankFile);

        juce::MemoryBlock strayed ("\xf0\x01\x25\x02junk\xf7", 10);
        // Only the first 5 * programDumpSize bytes of the bank file follow the stray message.
        strayed.append (bankFile.getData(), 5 * (size_t) ProgramRecord::programDumpSize);
        addSeed ("SysexFiles", strayed);

        // Library files: a whole bank of records, and two records.
        const juce::MemoryBlock records (bank.bankData.begin(), (size_t) bank.bankData.size());
        addSeed ("LibraryFile", QonsFile::makeLibraryFile (records));
        // Only the first 512 bytes of the bank's records go into this library file.
        addSeed ("LibraryFile", QonsFile::makeLibraryFile (juce::MemoryBlock (records.getData(), 512)));
    }

    void processorSeeds()
    {
        // The processor is built with the same arguments that getResetProcessor uses.
        TavrelAudioProcessor processor (false, std::make_shared<FakePortDriver>(), 0);
        auto& engine = processor.getEngine();

        {
            const juce::ScopedLock sl (engine.getBankLock());
            auto* bank = engine.getPresetBank();
            bank->loadFactoryBank (0);
            // The bank is changed under the bank lock, as the other code that touches the preset
            // bank does.
            bank->setEditBuffer (bank->getProgram (9));
        }

        juce::MemoryBlock bankBlock, presetBlock;
        processor.getStateInformation (bankBlock);
        // The index is set to 42 before the current-program block is written, and after the full
        // state block.
        engine.currentPresetIndex = 42;
        processor.getCurrentProgramStateInformation (presetBlock);

        // The same blocks are the preset-bank and preset files.
        for (auto* target : { "StateBlocks", "PresetFiles" })
        {
            // Each block goes to both targets, so the two corpora start from the same bytes.
            addSeed (target, bankBlock);
            addSeed (target, presetBlock);
        }
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tavrel_fuzz_seeds <corpus folder>\n";
        // A wrong argument count ends the run with status 2 and writes nothing.
        return 2;
    }

    // getChildFile keeps an absolute argument as it is; a relative one is resolved from the
    // working directory.
    corpusRoot = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    // This runs before any product code is used, so the framework is started and HOME points at
    // the temporary folder when the seed writers run.
    FuzzSupport::initialise();

    programSeeds();
    engineSeeds (FuzzSupport::getEngine());
    midiSeeds();
    fileSeeds();
    processorSeeds();

    std::cout << "Seeds written to " << corpusRoot.getFullPathName() << "\n";
    return 0;
}
