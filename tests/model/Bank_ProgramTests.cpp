/*
 * Tests a bank of 128 program slots of 256 bytes, 32768 in all, with a separate 256-byte edit
 * buffer. Helpers build records whose bytes depend on a mark, fill every slot with consecutive
 * marks and pack records into 300-byte program dumps, so a record landing in the wrong slot or
 * shifted by a byte fails its comparison. The tests pin down that reads past a short bank give
 * zeros, writes grow an empty bank and ignore slots outside it, the edit buffer remembers the slot
 * it came from and merges that slot's name and category when stored back, and dumps, data blocks
 * and the factory bank are read at their offsets.
 */
#include <gtest/gtest.h>

#include "model/Bank_Program.h"
#include "model/FactoryBank.h"
#include "model/SYN_Program.h"

#include <functional>

namespace
{
    using Bytes = juce::Array<juce::uint8>;

    // A record whose every byte tells which dump it came from.
    Bytes markedRecord (int mark)
    {
        Bytes record;
        // Byte i is (mark * 7 + i) & 0xff. Mark 0 starts 0, 1, 2 and mark 1 starts 7, 8, 9, so two
        // marks whose sevenfold values differ modulo 256 differ at every byte.
        for (int i = 0; i < ProgramRecord::numBytes; ++i)
            record.add ((juce::uint8) ((mark * 7 + i) & 0xff));
        return record;
    }

    Bytes dumpsOf (int count, int firstMark, int extraBytes = 0)
    {
        Bytes dumps;
        for (int k = 0; k < count; ++k)
        {
            SYN_Program program;
            program.setRawData (markedRecord (firstMark + k));
            const auto dump = program.createProgramDump (1, 7);   // header numbers never choose the slot
            // Dumps are appended whole; at 300 bytes each, 128 of them make 38400.
            dumps.addArray (static_cast<const juce::uint8*> (dump.getData()), (int) dump.getSize());
        }

        // Trailing 0xee bytes form a tail too short to be a dump, which import has to ignore.
        dumps.insertMultiple (dumps.size(), 0xee, extraBytes);
        return dumps;
    }

    void fillMarked (Bank_Program& bank, int firstMark)
    {
        // Slot s gets mark firstMark + s, so neighbouring slots never hold the same bytes.
        for (int slot = 0; slot < 128; ++slot)
            bank.setProgram (slot, markedRecord (firstMark + slot));
    }
}

TEST (Bank_Program, StartsEmptyAndReadsZeros)
{
    Bank_Program bank ("Program Bank");
    EXPECT_EQ (bank.bankName, "Program Bank");
    EXPECT_TRUE (bank.bankData.isEmpty());
    EXPECT_TRUE (bank.editBuffer.isEmpty());
    // A new bank holds no bytes; names read empty rather than blank-padded, and programs read as
    // the empty record of zeros.
    EXPECT_EQ (bank.getProgramName (0), juce::String());
    EXPECT_EQ (bank.getEditBufferName(), juce::String());
    EXPECT_EQ (bank.getProgram (5), ProgramRecord::readRecord ({}, 0));
}

TEST (Bank_Program, ShortBanksReadAsZerosPastTheirEnd)
{
    struct Case { int bankSize, slot; };

    // Bank sizes that end inside, at the start and at the end of a slot; slots outside the bank.
    const Case cases[] =
    {
        { 0, 0 }, { 100, 0 }, { 256, 0 }, { 256, 1 }, { 600, 1 }, { 600, 2 }, { 767, 2 },
        { 32767, 127 }, { 32768, 127 }, { 32768, -1 }, { 32768, 128 }, { 600, 1000 }
    };

    for (const auto& c : cases)
    {
        Bank_Program bank ("");
        // Byte i is i * 13 + 1 cut to 8 bits, so each position carries its own value.
        for (int i = 0; i < c.bankSize; ++i)
            bank.bankData.add ((juce::uint8) (i * 13 + 1));

        Bytes expected;
        for (int i = 0; i < ProgramRecord::numBytes; ++i)
        {
            const int at = c.slot * ProgramRecord::numBytes + i;
            // Slot s covers bytes s * 256 to s * 256 + 255. In a 600-byte bank slot 2 starts at
            // 512, so its first 88 bytes are real and the other 168 read as zeros; slots outside
            // 0..127 read as all zeros.
            expected.add (juce::isPositiveAndBelow (c.slot, 128) && at < c.bankSize ? (juce::uint8) (at * 13 + 1) : (juce::uint8) 0);
        }

        juce::uint8 copied[ProgramRecord::numBytes];
        // Prefilling with 0xee shows that copyProgram writes all 256 bytes, zeros included, not
        // only those the bank holds.
        std::fill (std::begin (copied), std::end (copied), (juce::uint8) 0xee);
        bank.copyProgram (c.slot, copied);

        const auto where = "bank of " + juce::String (c.bankSize) + " bytes, slot " + juce::String (c.slot);
        EXPECT_EQ (bank.getProgram (c.slot), expected) << where;
        EXPECT_EQ (Bytes (copied, ProgramRecord::numBytes), expected) << where;

        // Reading the raw array at the slot's offset must agree with the bank's own read.
        if (juce::isPositiveAndBelow (c.slot, 128))
        {
            EXPECT_EQ (ProgramRecord::readRecord (bank.bankData, c.slot * ProgramRecord::numBytes), expected) << where;
        }
    }

    // A negative offset reads as zeros even from a full record.
    EXPECT_EQ (ProgramRecord::readRecord (markedRecord (3), -1), ProgramRecord::readRecord ({}, 0));
}

TEST (Bank_Program, DefaultProgramsEverywhere)
{
    Bank_Program bank ("Program Bank");
    // Defaults fill all 128 slots and the edit buffer with the default program record, named
    // Untitled and padded to 16.
    bank.initialiseWithDefaultPrograms();

    ASSERT_EQ (bank.bankData.size(), 32768);
    ASSERT_EQ (bank.editBuffer.size(), 256);

    const SYN_Program defaultProgram;
    for (int slot = 0; slot < 128; ++slot)
    {
        EXPECT_EQ (bank.getProgramName (slot), "Untitled        ");
        EXPECT_EQ (bank.getProgramCategory (slot), 0);
        EXPECT_EQ (bank.getProgram (slot), defaultProgram.programData);
    }

    EXPECT_EQ (bank.getEditBufferName(), "Untitled        ");
}

TEST (Bank_Program, WritesLandInTheirSlotEvenInAnEmptyBank)
{
    Bank_Program bank ("");
    // Writing one slot of an empty bank grows it to the full 32768 bytes, leaving every other slot
    // zero.
    bank.setProgram (5, markedRecord (1));

    ASSERT_EQ (bank.bankData.size(), 32768);
    EXPECT_EQ (bank.getProgram (5), markedRecord (1));
    EXPECT_EQ (bank.getProgram (4), ProgramRecord::readRecord ({}, 0));

    Bank_Program other ("");
    // The category lands in byte 885, which is 3 * 256 + 117, and 300 is stored as 44, its value
    // modulo 256.
    other.setProgramCategory (3, 300);
    ASSERT_EQ (other.bankData.size(), 32768);
    EXPECT_EQ (other.bankData[885], 44);
    EXPECT_EQ (other.getProgramCategory (3), 44);

    Bank_Program named ("");
    // Names are padded with blanks to 16 characters.
    named.setProgramName (127, "Last");
    EXPECT_EQ (named.getProgramName (127), "Last            ");
    EXPECT_EQ (named.bankData.size(), 32768);
}

TEST (Bank_Program, WritesOutsideTheBankAreIgnored)
{
    Bank_Program bank ("Program Bank A");
    fillMarked (bank, 0);
    const auto before = bank.bankData;

    // Each write below names a slot outside 0..127, a factory bank 3 or -1, or data bank 3, and
    // none of them may touch the bank.
    bank.setProgram (-1, markedRecord (9));
    bank.setProgram (128, markedRecord (9));
    bank.setProgramCategory (-1, 3);
    bank.setProgramCategory (128, 3);
    bank.setProgramName (-1, "x");
    bank.setProgramName (200, "x");
    bank.storeEditBufferTo (-3);
    bank.storeEditBufferTo (128);
    bank.loadFactoryBank (3);
    bank.loadFactoryBank (-1);
    bank.loadBankFromData (3, juce::MemoryBlock (200000, true));

    EXPECT_EQ (bank.bankData, before);
    // Names of slots outside the bank read empty.
    EXPECT_EQ (bank.getProgramName (-1), juce::String());
    EXPECT_EQ (bank.getProgramName (128), juce::String());

    // A longer array continues into the next slot but never past the bank's end.
    Bytes twoRecords (markedRecord (20));
    twoRecords.addArray (markedRecord (21));
    // 512 bytes written at slot 126 fill slots 126 and 127; written at slot 127 only the first
    // record fits, the rest is dropped and the bank stays at 32768 bytes.
    bank.setProgram (126, twoRecords);
    EXPECT_EQ (bank.getProgram (127), markedRecord (21));

    bank.setProgram (127, twoRecords);
    EXPECT_EQ (bank.bankData.size(), 32768);
    EXPECT_EQ (bank.getProgram (127), markedRecord (20));
}

TEST (Bank_Program, EditBufferIsAlways256Bytes)
{
    Bank_Program bank ("Program Bank");

    // 100 bytes are padded with zeros to 256.
    bank.setEditBuffer (Bytes (markedRecord (3).begin(), 100));
    ASSERT_EQ (bank.editBuffer.size(), 256);
    EXPECT_EQ (bank.editBuffer[99], markedRecord (3)[99]);
    EXPECT_EQ (bank.editBuffer[100], 0);

    Bytes longer (markedRecord (4));
    longer.addArray (markedRecord (5));
    // 512 bytes are cut to their first 256.
    bank.setEditBuffer (longer);
    EXPECT_EQ (bank.editBuffer, markedRecord (4));

    Bank_Program empty ("");
    // Setting a byte of an empty edit buffer grows it to 256 first; indices 256 and -1 are ignored
    // on write and read as 0.
    empty.setEditBufferByte (117, 12);
    ASSERT_EQ (empty.editBuffer.size(), 256);
    EXPECT_EQ (empty.getEditBufferByte (117), 12);
    empty.setEditBufferByte (256, 1);
    empty.setEditBufferByte (-1, 1);
    EXPECT_EQ (empty.editBuffer.size(), 256);
    EXPECT_EQ (empty.getEditBufferByte (256), 0);
}

TEST (Bank_Program, StoreEditBufferCopiesIntoTheSlot)
{
    Bank_Program bank ("Program Bank");
    bank.initialiseWithDefaultPrograms();

    SYN_Program program;
    program.setRawData (markedRecord (11));
    program.setName ("Stored Sound");
    bank.setEditBuffer (program.programData);

    // The returned block holds the 256 bytes stored, and the slot takes the edit's name with them.
    const auto block = bank.storeEditBufferTo (5);
    ASSERT_EQ (block.getSize(), 256u);
    EXPECT_EQ (bank.getProgramName (5), bank.getEditBufferName());
    EXPECT_EQ (bank.getProgramName (5), "Stored Sound    ");
    EXPECT_TRUE (ProgramRecord::sameRecord (block.getData(), block.getSize(),
                                            program.programData.begin(), 256));

    Bank_Program empty ("");
    // From an empty edit buffer the store hands back 256 zeros, and slot 0 reads as the empty
    // record.
    const auto zeros = empty.storeEditBufferTo (0);
    ASSERT_EQ (zeros.getSize(), 256u);
    EXPECT_TRUE (ProgramRecord::sameRecord (zeros.getData(), zeros.getSize(), nullptr, 0));
    EXPECT_EQ (empty.getProgram (0), ProgramRecord::readRecord ({}, 0));
}

TEST (Bank_Program, EditBufferKnowsTheSlotItsProgramCameFrom)
{
    Bank_Program other ("Program Bank A");
    // A second bank with marks from 500 on, so its slot 5 differs from the tested bank's slot 5.
    fillMarked (other, 500);

    // After slot 5 is loaded, each step either keeps slot 5 as the edit buffer's origin or
    // forgets it; the same name in another program counts for nothing.
    struct Case { const char* what; std::function<void (Bank_Program&)> step; int slotAfter; };
    const Case cases[] =
    {
        { "a byte edited",                   [] (Bank_Program& b) { b.setEditBufferByte (20, 99); },                    5 },
        { "the same program written again",  [] (Bank_Program& b) { b.setEditBuffer (b.getProgram (5)); },             5 },
        { "another slot given a program",    [] (Bank_Program& b) { b.setProgram (6, markedRecord (1)); },              5 },
        { "the slot given the same bytes",   [] (Bank_Program& b) { b.setProgram (5, b.getProgram (5)); },              5 },
        { "another program, same name",      [] (Bank_Program& b)
            {
                // A different record given slot 5's name: a matching name alone is not enough to
                // keep the origin.
                auto record = markedRecord (2);
                std::copy_n (b.getProgram (5).begin() + ProgramRecord::nameStart, ProgramRecord::nameLength,
                             record.begin() + ProgramRecord::nameStart);
                b.setEditBuffer (record);
            },                                                                                                         -1 },
        { "a program of another bank",       [&] (Bank_Program& b) { b.loadEditBufferFrom (other, 5); },               -1 },
        { "the slot given another program",  [] (Bank_Program& b) { b.setProgram (5, markedRecord (3)); },              -1 },
        { "the slot renamed",                [] (Bank_Program& b) { b.setProgramName (5, "Renamed"); },                  5 },
        { "the slot's category changed",     [] (Bank_Program& b) { b.setProgramCategory (5, 9); },                      5 },
        { "another slot renamed",            [] (Bank_Program& b) { b.setProgramName (6, "Renamed"); },                  5 },
        { "renamed, then another program",   [] (Bank_Program& b)
            {
                // A rename keeps the origin, but a different program put into the slot afterwards
                // drops it.
                b.setProgramName (5, "Renamed");
                b.setProgram (5, markedRecord (4));
            },                                                                                                         -1 },
        { "another slot renamed as this",    [] (Bank_Program& b)
            {
                // Slot 6 gets slot 5's name and is then loaded, so the origin becomes 6, the slot
                // actually loaded.
                b.setProgramName (6, b.getProgramName (5));
                b.loadEditBufferFrom (b, 6);
            },                                                                                                          6 },
        { "a bank import over the slot",     [] (Bank_Program& b) { b.importSysexBank (dumpsOf (8, 40)); },             -1 },
        { "another slot loaded",             [] (Bank_Program& b) { b.loadEditBufferFrom (b, 7); },                      7 },
        { "stored into another slot",        [] (Bank_Program& b) { b.storeEditBufferTo (9); },                          9 },
        { "all programs reset",              [] (Bank_Program& b) { b.initialiseWithDefaultPrograms(); },               -1 }
    };

    // Each case starts from a fresh bank with no origin, loads slot 5 and then runs its step.
    for (const auto& c : cases)
    {
        Bank_Program bank ("Program Bank");
        fillMarked (bank, 0);
        EXPECT_EQ (bank.getEditBufferSlot(), -1) << c.what;

        // Loading from its own bank sets the origin, and the edit buffer then equals slot 5's
        // bytes.
        bank.loadEditBufferFrom (bank, 5);
        ASSERT_EQ (bank.getEditBufferSlot(), 5) << c.what;
        EXPECT_EQ (bank.editBuffer, bank.getProgram (5)) << c.what;

        c.step (bank);
        EXPECT_EQ (bank.getEditBufferSlot(), c.slotAfter) << c.what;
    }

    // A slot outside the bank is no origin; an edit stored back is the slot's program again.
    Bank_Program bank ("Program Bank");
    fillMarked (bank, 0);
    // Slot 128 lies outside the bank: no origin, and the edit buffer gets the empty record.
    bank.loadEditBufferFrom (bank, 128);
    EXPECT_EQ (bank.getEditBufferSlot(), -1);
    EXPECT_EQ (bank.editBuffer, ProgramRecord::readRecord ({}, 0));

    bank.loadEditBufferFrom (bank, 3);
    bank.setEditBufferByte (30, 1);
    // An edit stored back into its slot stays that slot's program through later edits.
    bank.storeEditBufferTo (3);
    bank.setEditBufferByte (31, 2);
    EXPECT_EQ (bank.getEditBufferSlot(), 3);
}

TEST (Bank_Program, AnEditStoredIntoItsSlotTakesTheNameAndCategoryTheSlotWasGiven)
{
    // Slot 5 "Five", category 5, loaded and edited; then each case's steps. The edit as the
    // slot's program carries the slot's name and category unless the edit was given its own.
    struct Case { const char* what; std::function<void (Bank_Program&)> steps; const char* name; int category; };
    const Case cases[] =
    {
        { "nothing more",                        [] (Bank_Program&) {},                                         "Five",    5 },
        { "the slot renamed",                    [] (Bank_Program& b) { b.setProgramName (5, "Renamed"); },     "Renamed", 5 },
        { "the slot's category changed",         [] (Bank_Program& b) { b.setProgramCategory (5, 9); },         "Five",    9 },
        { "the edit's category chosen",          [] (Bank_Program& b) { b.setEditBufferByte (117, 20); },       "Five",    20 },
        { "the edit's category, the slot's name", [] (Bank_Program& b)
            {
                b.setEditBufferByte (117, 20);
                b.setProgramName (5, "Renamed");
            },                                                                                                  "Renamed", 20 },
        { "both given a category",               [] (Bank_Program& b)
            {
                b.setProgramCategory (5, 9);
                b.setEditBufferByte (117, 20);
            },                                                                                                  "Five",    20 },
        { "the edit renamed, the slot too",      [] (Bank_Program& b)
            {
                // Byte 184 is the name's first character, so Five becomes Zive; once the edit has
                // its own name, the slot's later rename no longer applies to it.
                b.setEditBufferByte (184, 'Z');
                b.setProgramName (5, "Renamed");
            },                                                                                                  "Zive",    5 },
        { "renamed, stored, stored again",       [] (Bank_Program& b)
            {
                b.setProgramName (5, "Renamed");
                b.setProgramCategory (5, 9);
                // After this store the slot's Renamed and 9 are the edit's own, so the later store
                // in the loop carries them again.
                b.storeEditBufferTo (5);
            },                                                                                                  "Renamed", 9 },
        { "renamed, stored, a category chosen",  [] (Bank_Program& b)
            {
                b.setProgramName (5, "Renamed");
                b.setProgramCategory (5, 9);
                b.storeEditBufferTo (5);
                // A category chosen after the store wins over the slot's 9.
                b.setEditBufferByte (117, 20);
            },                                                                                                  "Renamed", 20 },
        { "renamed, then the same bytes again",  [] (Bank_Program& b)
            {
                b.setProgramName (5, "Renamed");
                // Rewriting the same bytes into the slot and the edit buffer is no choice of a
                // name, so the slot's rename still applies.
                b.setProgram (5, b.getProgram (5));
                b.setEditBuffer (b.editBuffer);
            },                                                                                                  "Renamed", 5 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bank_Program bank ("Program Bank");
        fillMarked (bank, 0);
        bank.setProgramName (5, "Five");
        bank.setProgramCategory (5, 5);
        bank.loadEditBufferFrom (bank, 5);
        // Byte 20 makes the edit differ from slot 5 without touching its name at 184 or its
        // category at 117.
        bank.setEditBufferByte (20, 99);

        c.steps (bank);
        const auto edit = bank.editBuffer;
        auto expected = edit;
        // The expected record is the raw edit with the case's name and category put in.
        ProgramRecord::fitName (c.name, expected.getRawDataPointer() + ProgramRecord::nameStart);
        expected.set (ProgramRecord::categoryByte, (juce::uint8) c.category);

        ASSERT_EQ (bank.getEditBufferSlot(), 5);
        EXPECT_EQ (bank.getEditBufferAsSlotProgram(), expected);

        // Storing into the origin slot writes and returns the merged record, yet leaves the edit
        // buffer raw and the origin at 5.
        const auto stored = bank.storeEditBufferTo (5);
        EXPECT_EQ (Bytes (static_cast<const juce::uint8*> (stored.getData()), (int) stored.getSize()), expected);
        EXPECT_EQ (bank.getProgram (5), expected);
        EXPECT_EQ (bank.editBuffer, edit);
        EXPECT_EQ (bank.getEditBufferSlot(), 5);

        // Stored into another slot, the edit is that slot's program as it is.
        bank.storeEditBufferTo (6);
        EXPECT_EQ (bank.getProgram (6), edit);
    }
}

TEST (Bank_Program, AnEditBufferOriginCarriesOverToTheSameSlotsAndEdit)
{
    // Slot 5 loaded, edited, renamed; the origin told to a bank of the same slots and edit.
    Bank_Program bank ("Program Bank");
    fillMarked (bank, 0);
    bank.loadEditBufferFrom (bank, 5);
    bank.setEditBufferByte (20, 99);
    bank.setProgramName (5, "Renamed");
    // The origin holds the slot together with a name and a category, which is enough to reapply
    // the same merge in another bank.
    const auto origin = bank.getEditBufferOrigin();
    EXPECT_EQ (origin.slot, 5);

    Bank_Program restored ("Program Bank");
    restored.bankData = bank.bankData;
    // The same slots and edit bytes alone do not give the copy an origin.
    restored.setEditBuffer (bank.editBuffer);
    EXPECT_EQ (restored.getEditBufferSlot(), -1);

    restored.setEditBufferOrigin (origin);
    EXPECT_EQ (restored.getEditBufferSlot(), 5);
    EXPECT_EQ (restored.getEditBufferOrigin(), origin);
    // With the origin handed over, the copy merges slot 5's new name into the edit just as the
    // source bank does, so the result differs from the raw edit.
    EXPECT_EQ (restored.getEditBufferAsSlotProgram(), bank.getEditBufferAsSlotProgram());
    EXPECT_NE (restored.getEditBufferAsSlotProgram(), restored.editBuffer);

    // The origin of a slot as loaded: its name and category; none outside the bank.
    const auto ofSlot = restored.getOriginOfSlot (5);
    EXPECT_EQ (ofSlot.slot, 5);
    EXPECT_EQ (ProgramRecord::readName (ofSlot.name.data()).trimEnd(), "Renamed");
    EXPECT_EQ (ofSlot.category, restored.getProgramCategory (5));

    // An origin naming any slot outside 0..127 is cleared to the default value, and the edit is
    // then taken as it is.
    for (int outside : { -1, 128, 255 })
    {
        auto other = origin;
        other.slot = outside;
        restored.setEditBufferOrigin (other);
        EXPECT_EQ (restored.getEditBufferSlot(), -1) << outside;
        EXPECT_EQ (restored.getEditBufferOrigin(), Bank_Program::EditBufferOrigin {}) << outside;
        EXPECT_EQ (restored.getEditBufferAsSlotProgram(), restored.editBuffer) << outside;
        EXPECT_EQ (restored.getOriginOfSlot (outside).slot, -1) << outside;
    }
}

TEST (Bank_Program, SetProgramNameReplacesWhatItCannotStore)
{
    Bank_Program bank ("");
    bank.initialiseWithDefaultPrograms();

    // A character a name cannot hold leaves Organ followed by blanks in slot 0, and slot 1 keeps
    // its name.
    bank.setProgramName (0, "Organ " + juce::String::charToString (0xe9));
    EXPECT_EQ (bank.getProgramName (0), "Organ           ");
    EXPECT_EQ (bank.getProgramName (1), "Untitled        ");
}

TEST (Bank_Program, ImportSysexBankBySize)
{
    struct Case
    {
        int numDumps;
        int extraBytes;
        int replacedSlots;
    };

    // The sizes noted are 300 bytes per dump plus the tail: a 299-byte tail never makes a dump,
    // and dumps past 128 are dropped.
    const Case cases[] =
    {
        { 128, 0,   128 },      // 38400
        { 128, 299, 128 },      // 38699
        { 127, 299, 127 },      // 38399
        { 2,   0,   2 },        // 600
        { 0,   299, 0 },        // 299
        { 1,   0,   1 },        // 300
        { 130, 0,   128 },      // more than 128 dumps: the first 128
    };

    for (const auto& c : cases)
    {
        Bank_Program bank ("Program Bank A");
        fillMarked (bank, 1000);
        // The edit buffer is set beforehand to show that an import never touches it.
        bank.setEditBuffer (markedRecord (5000));

        // Dumps fill slots from 0 in order whatever slot their header names; slots past the last
        // dump keep their marks from 1000 on.
        bank.importSysexBank (dumpsOf (c.numDumps, 0, c.extraBytes));

        ASSERT_EQ (bank.bankData.size(), 32768) << c.numDumps;
        EXPECT_EQ (bank.editBuffer, markedRecord (5000));

        for (int slot = 0; slot < 128; ++slot)
            EXPECT_EQ (bank.getProgram (slot), markedRecord (slot < c.replacedSlots ? slot : 1000 + slot))
                << "dumps " << c.numDumps << " slot " << slot;
    }
}

TEST (Bank_Program, ImportIntoAnEmptyBankPadsIt)
{
    Bank_Program bank ("");
    // Importing three dumps into an empty bank pads it to 32768; slots 0 to 2 get marks 40 to 42,
    // and slot 3 stays zero.
    bank.importSysexBank (dumpsOf (3, 40));

    ASSERT_EQ (bank.bankData.size(), 32768);
    EXPECT_EQ (bank.getProgram (2), markedRecord (42));
    EXPECT_EQ (bank.getProgram (3), ProgramRecord::readRecord ({}, 0));

    // A null pointer with a size imports nothing.
    bank.importSysexBank (nullptr, 38400);
    EXPECT_EQ (bank.getProgram (2), markedRecord (42));
}

TEST (Bank_Program, LoadBankFromDataTakesItsOffset)
{
    // 14 bytes followed by three 32768-byte banks, each byte i * 31 + 5 cut to 8 bits.
    juce::MemoryBlock block ((size_t) (14 + 3 * 32768), true);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    for (size_t i = 0; i < block.getSize(); ++i)
        bytes[i] = (juce::uint8) (i * 31 + 5);

    Bank_Program bank ("Program Bank C");
    // Bank 2 starts at 14 + 2 * 32768 = 65550, and its last byte is the block's last.
    bank.loadBankFromData (2, block);

    ASSERT_EQ (bank.bankData.size(), 32768);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (bank.bankData[i], bytes[65550 + i]);
    EXPECT_EQ (bank.bankData[32767], bytes[14 + 3 * 32768 - 1]);

    // A short block replaces what it holds and keeps the rest.
    Bank_Program marked ("Program Bank B");
    fillMarked (marked, 300);
    // setSize may move the data, so the pointer is fetched again. Bank 1 starts at 14 + 32768 and
    // now has only 1000 bytes after it, which replace slots 0 to 2 and the first 232 bytes of slot
    // 3.
    block.setSize (14 + 32768 + 1000);
    bytes = static_cast<juce::uint8*> (block.getData());
    marked.loadBankFromData (1, block);
    ASSERT_EQ (marked.bankData.size(), 32768);
    EXPECT_EQ (marked.bankData[999], bytes[14 + 32768 + 999]);
    // Slot 4 onward keep their marks.
    EXPECT_EQ (marked.getProgram (4), markedRecord (304));
    EXPECT_EQ (marked.getProgram (127), markedRecord (427));

    Bank_Program empty ("");
    // The shortened block holds nothing at bank 2's offset, yet the empty bank is still padded to
    // 32768.
    empty.loadBankFromData (2, block);
    EXPECT_EQ (empty.bankData.size(), 32768);
}

TEST (Bank_Program, LoadFactoryBankTakesItsOffset)
{
    const auto* data = FactoryBank::getData();
    ASSERT_NE (data, nullptr);

    Bank_Program bank ("Program Bank B");
    // Bank 1 of the factory data starts 32781 bytes in.
    bank.loadFactoryBank (1);

    ASSERT_EQ (bank.bankData.size(), 32768);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (bank.bankData[i], data[32781 + i]);
}

TEST (Bank_Program, SysexBankRoundTrip)
{
    Bank_Program source ("Program Bank C");
    fillMarked (source, 77);

    // Bank number 2 goes into every dump's header.
    const auto dumps = source.createSysexBank (2);
    ASSERT_EQ (dumps.getSize(), 38400u);

    const auto* bytes = static_cast<const juce::uint8*> (dumps.getData());
    for (int slot = 0; slot < 128; ++slot)
    {
        // Dump k starts at 300 * k: F0 first, F7 last, byte 4 the bank, byte 5 the slot, and every
        // byte between below 0x80, as MIDI system exclusive data must be.
        const auto* dump = bytes + 300 * slot;
        EXPECT_EQ (dump[0], 0xf0);
        EXPECT_EQ (dump[3], 0x02);
        EXPECT_EQ (dump[4], 2);
        EXPECT_EQ (dump[5], slot);
        EXPECT_EQ (dump[299], 0xf7);

        for (int i = 1; i < 299; ++i)
            ASSERT_LT (dump[i], 0x80);
    }

    Bank_Program copy ("");
    // Importing the dumps rebuilds exactly the source bank's bytes.
    copy.importSysexBank (dumps);
    EXPECT_EQ (copy.bankData, source.bankData);

    // An empty bank writes 128 dumps of zero records.
    Bank_Program empty ("");
    const auto emptyDumps = empty.createSysexBank (0);
    ASSERT_EQ (emptyDumps.getSize(), 38400u);
    // Importing the zero dumps overwrites the marks, so slot 64 reads as the empty record.
    copy.importSysexBank (emptyDumps.getData(), emptyDumps.getSize());
    EXPECT_EQ (copy.getProgram (64), ProgramRecord::readRecord ({}, 0));
}
