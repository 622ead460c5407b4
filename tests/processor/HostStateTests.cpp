/*
 * Tests how the processor saves and restores host state. The bank block is a 25-byte header, 128
 * slots of 256 bytes, the current program and an index byte, and it may be followed by a session
 * block and an edit-origin block; there is also a 285-byte single-preset block. The HostStateTest
 * fixture reads and writes slots and the edit buffer through the engine, taking the bank lock for
 * bank access. Tests check byte offsets, feed cut, damaged and oversized blocks, and expect that
 * restoring sends no MIDI. A parameterised suite reopens a saved project in both builds and both
 * restore orders.
 */
#include "AllocationCounter.h"
#include "ProcessorTestHelpers.h"

#include "engine/processor/HostStateBlocks.h"

using namespace ProcessorTest;

namespace
{
// Fixture helpers that give each test direct byte-level access to preset slots and the edit
// buffer, so expectations can compare whole 256-byte programs.
class HostStateTest : public Fixture
{
protected:
    Bytes slot (int index)
    {
        // The preset bank is read under the engine's bank lock, the same lock the other bank
        // accesses in this file take.
        const juce::ScopedLock sl (engine().getBankLock());
        const auto program = engine().getPresetBank()->getProgram (index);
        return Bytes (program.begin(), program.end());
    }

    Bytes editBuffer()
    {
        // Works on a copy of the edit buffer, so later edits do not change a value a test has
        // already captured.
        const auto copy = engine().getEditBufferCopy();
        return Bytes (copy.begin(), copy.end());
    }

    void setSlot (int index, juce::uint8 fill)
    {
        const juce::ScopedLock sl (engine().getBankLock());
        juce::Array<juce::uint8> program;
        // Every slot written here is exactly 256 bytes of one value, which makes a slot's bytes
        // recognisable inside a saved block.
        program.insertMultiple (0, fill, 256);
        engine().getPresetBank()->setProgram (index, program);
    }

    /** A slot filled with one byte, chosen, edited, then renamed. */
    void editAndRename (int index, juce::uint8 fill)
    {
        // The rename comes after the edit, so the slot carries the new name while the edit buffer
        // still holds the old one; tests use this gap to see which name a saved or restored
        // program takes.
        setSlot (index, fill);
        processor->setCurrentProgram (index);
        setEditBufferByte (3, 1);

        const juce::ScopedLock sl (engine().getBankLock());
        engine().getPresetBank()->setProgramName (index, "Renamed");
    }

    static Bytes bytesOf (const juce::MemoryBlock& block, size_t offset, size_t length)
    {
        // No bounds check: offset plus length must lie within the block, which the size assertions
        // in each test establish first.
        const auto* data = static_cast<const juce::uint8*> (block.getData()) + offset;
        return Bytes (data, data + length);
    }
};

TEST_F (HostStateTest, FreshBankBlockHoldsTheEditBufferAsCurrentProgram)
{
    setSlot (0, 0x11);
    setEditBufferByte (20, 99);
    const auto edit = editBuffer();
    // No preset is current yet (-1), so saving has to decide which slot the edit buffer belongs
    // to.
    ASSERT_EQ (engine().currentPresetIndex.load(), -1);

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    // 33050 is the bank part: 25 header bytes, 128 × 256 slot bytes ending at 32792, 256 bytes of
    // current program, and one index byte. The session and origin blocks follow it.
    ASSERT_EQ ((int) block.getSize(), 33050 + HostStateBlocks::sessionSize + HostStateBlocks::originSize);
    EXPECT_EQ (block.toString().substring (0, 25), "RizedPluginBankVersion100");
    EXPECT_EQ (bytesOf (block, 25, 256), Bytes (256, 0x11));       // slot 0 as it was
    // 32793 = 25 + 128 × 256, the first byte after the slots, where the current program is
    // written.
    EXPECT_EQ (bytesOf (block, 32793, 256), edit);
    EXPECT_EQ (static_cast<const juce::uint8*> (block.getData())[33049], 0);

    // Saving with no current preset stores the edit buffer into slot 0 and makes slot 0 current,
    // so the index byte reads 0 and slot 0 now equals the edit.
    EXPECT_EQ (engine().currentPresetIndex.load(), 0);
    EXPECT_EQ (slot (0), edit);
}

TEST_F (HostStateTest, BankBlockWithAChosenPresetRepeatsThatSlot)
{
    setSlot (7, 0x42);
    processor->setCurrentProgram (7);
    setEditBufferByte (3, 1);   // not yet stored: not part of the block

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    // With slot 7 current, the current-program area repeats the stored slot rather than the
    // unsaved edit, and the index byte is 7.
    EXPECT_EQ (bytesOf (block, 32793, 256), Bytes (256, 0x42));
    EXPECT_EQ (static_cast<const juce::uint8*> (block.getData())[33049], 7);
    EXPECT_EQ (slot (7), Bytes (256, 0x42));   // saving changes no preset
}

TEST_F (HostStateTest, ABankBlockWithoutSessionRestoresItsCurrentProgram)
{
    // A block of the bank layout alone, as saved before the session part existed.
    juce::MemoryBlock block;
    TavrelAudioProcessor::appendStringToBlock (TavrelAudioProcessor::getBankHeader(), block);

    for (int i = 0; i < 128; ++i)
    {
        // Slot i is filled with the byte i, so slot 9 restoring as all nines shows the slot data
        // landed at the right offsets.
        const Bytes program (256, (juce::uint8) i);
        block.append (program.data(), program.size());
    }

    const Bytes current (256, 0x5a);
    block.append (current.data(), current.size());
    const juce::uint8 index = 9;
    block.append (&index, 1);
    // Only the 33050-byte bank part is present, with no session tag after it.
    ASSERT_EQ ((int) block.getSize(), 33050);

    // The normalised value 1000/16383 reads back as controller value 1000; it is set before
    // loading to show that a bank-only block leaves controllers alone.
    hostSets (441, 1000.0f / 16383.0f);
    driver->clearSent();

    // Restoring comes from the block's current-program area and index byte. The edit buffer gets
    // the 0x5a program, not slot 9's contents.
    processor->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (slot (9), Bytes (256, 9));
    EXPECT_EQ (editBuffer(), current);
    EXPECT_EQ (processor->getCurrentProgram(), 9);
    EXPECT_EQ (processor->getControllerValue (441), 1000);   // not in such a block: kept
    EXPECT_TRUE (driver->getSentMessages().empty());

    // An index byte out of range leaves the current program alone.
    static_cast<juce::uint8*> (block.getData())[33049] = 200;
    // Index 200 is past the 128 slots, so the program selection made by the previous load stays at
    // 9.
    processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (processor->getCurrentProgram(), 9);
}

TEST_F (HostStateTest, ADamagedSessionTagIsIgnored)
{
    // Controller 442 is saved as 64 and then cleared, so only a session read from the block can
    // bring 64 back.
    hostSets (442, 64.0f / 127.0f);
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    hostSets (442, 0.0f);

    // Byte 33050 is the first byte of the session tag. Flipping it makes the tag unrecognised, so
    // the whole session is skipped and 442 stays 0.
    static_cast<juce::uint8*> (block.getData())[33050] ^= 0xff;
    processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (processor->getControllerValue (442), 0);

    // Cut inside the session: only the bank part is read.
    static_cast<juce::uint8*> (block.getData())[33050] ^= 0xff;
    // One byte short of a full session: the session is not read at all, rather than read in part.
    processor->setStateInformation (block.getData(), 33050 + HostStateBlocks::sessionSize - 1);
    EXPECT_EQ (processor->getControllerValue (442), 0);

    // With the tag restored and the full size passed, the session loads and 442 returns to 64.
    processor->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (processor->getControllerValue (442), 64);
}

TEST_F (HostStateTest, TheProjectStateEndsWithTheSlotItsEditCameFrom)
{
    const auto fresh = editBuffer();
    // Bytes 184 to 199 of a program hold its 16-byte name. The fresh edit buffer's name is what
    // slot 0 gets when a fresh instance saves.
    const Bytes untitled (fresh.begin() + 184, fresh.begin() + 200);
    const Bytes named (16, 0x42);

    // What the state says of the edit buffer's program: its slot (255: none), and its own
    // name and category when it last agreed with that slot.
    struct Case { const char* what; std::function<void()> run; int slot; Bytes name; int category; };
    // The cases run in order and build on each other: each one's run() acts on the state left by
    // the one before.
    const Case cases[] =
    {
        { "a fresh instance, stored into slot 0", [] {},                                             0,   untitled, 0 },
        { "slot 7 chosen and edited",             [&] { processor->setCurrentProgram (7); setEditBufferByte (3, 1); },
                                                                                                      7,   named, 0x42 },
        { "then slot 7 renamed",                  [&]
            {
                const juce::ScopedLock sl (engine().getBankLock());
                engine().getPresetBank()->setProgramName (7, "Renamed");
                engine().getPresetBank()->setProgramCategory (7, 4);
            },                                                                                        7,   named, 0x42 },
        { "then the edit's category chosen",      [&] { setEditBufferByte (117, 9); },               7,   named, 0x42 },
        { "then another program loaded",          [&]
            {
                const juce::ScopedLock sl (engine().getBankLock());
                // Loading an unrelated program into the edit buffer breaks the link to any slot,
                // so the origin reports 255, a zero name and category 0.
                engine().getPresetBank()->setEditBuffer (Bytes (256, 0x13).data(), 256);
            },                                                                                        255, Bytes (16, 0), 0 }
    };

    // Slot 7 holds all 0x42, so its name bytes and category byte are 0x42 in the expected origin
    // data.
    setSlot (7, 0x42);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.run();

        juce::MemoryBlock state, bankBlob;
        processor->getStateInformation (state);
        processor->getPresetBankBlob (bankBlob);

        // The bank and session blocks stay where they were; the origin block follows them.
        ASSERT_EQ ((int) state.getSize(), 33050 + HostStateBlocks::sessionSize + 44);
        // The bank part of the state must match getPresetBankBlob byte for byte, and the origin
        // block's 44 bytes come after the session.
        EXPECT_EQ (bytesOf (state, 0, 33050), bytesOf (bankBlob, 0, 33050));
        EXPECT_EQ (juce::String (static_cast<const char*> (state.getData()) + 33050, 23), "TavrelSessionVersion100");
        // The session holds a copy of the edit buffer right after its 23-byte tag.
        EXPECT_EQ (bytesOf (state, 33050 + 23, 256), editBuffer());

        // The origin block: a 26-byte tag, a slot byte at +26, a 16-byte name at +27 and a
        // category byte at +43, 44 bytes in all.
        const size_t origin = 33050 + (size_t) HostStateBlocks::sessionSize;
        EXPECT_EQ (juce::String (static_cast<const char*> (state.getData()) + origin, 26), "TavrelEditOriginVersion100");
        EXPECT_EQ ((int) bytesOf (state, origin + 26, 1)[0], c.slot);
        EXPECT_EQ (bytesOf (state, origin + 27, 16), c.name);
        EXPECT_EQ ((int) bytesOf (state, origin + 43, 1)[0], c.category);
    }
}

TEST_F (HostStateTest, AnOriginBlockOfAnyLengthOrContentIsReadWithinItsBounds)
{
    // Slot 7 chosen, edited and renamed: only the state can tell that the edit is its.
    editAndRename (7, 0x42);

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    const auto edit = editBuffer();
    // Offset where the origin block starts in the saved state.
    const int origin = 33050 + HostStateBlocks::sessionSize;

    // Without a session block the edit buffer is the current program, which carries slot
    // 7's name: it is that slot's by the name rule, whatever the origin block says.
    struct Case { const char* what; int size; std::vector<std::pair<int, int>> changes; int slotAfter; };
    // Each case changes the saved bytes or cuts them to a size. slotAfter is the edit buffer's
    // slot the bank reports afterwards, where -1 means none. Any cut or damaged origin tag drops
    // the origin, and slot bytes of 255 or 128 name no slot.
    const Case cases[] =
    {
        { "whole",                        origin + 44,  {},                                  7 },
        { "followed by more bytes",       origin + 100, {},                                  7 },
        { "earlier version: none",        origin,       {},                                  -1 },
        { "cut in its tag",               origin + 1,   {},                                  -1 },
        { "cut after its tag",            origin + 26,  {},                                  -1 },
        { "cut before its last byte",     origin + 43,  {},                                  -1 },
        { "tag damaged",                  origin + 44,  { { origin + 3, 'x' } },             -1 },
        { "no slot",                      origin + 44,  { { origin + 26, 255 } },            -1 },
        { "slot byte past the bank",      origin + 44,  { { origin + 26, 128 } },            -1 },
        { "another slot named",           origin + 44,  { { origin + 26, 9 } },              9 },
        { "no session before it",         origin + 44,  { { 33052, 'x' }, { origin + 26, 9 } }, 7 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A heap block of exactly that size, so a sanitizer sees any read beyond it.
        std::vector<juce::uint8> data ((size_t) c.size, 0);
        // Sizes longer than the saved state get a zero-filled tail. This is how "followed by more
        // bytes" shows that extra trailing data is ignored.
        std::copy_n (static_cast<const juce::uint8*> (saved.getData()), juce::jmin ((size_t) c.size, saved.getSize()), data.begin());

        for (const auto& [offset, value] : c.changes)
            data[(size_t) offset] = (juce::uint8) value;

        // A different program is chosen before each load, so a case passes only if the load itself
        // sets the slot.
        processor->setCurrentProgram (2);
        processor->setStateInformation (data.data(), c.size);

        // In the case with a damaged session tag, there is no session edit buffer; the bank part's
        // current program (slot 7's stored bytes) becomes the edit. Every other case restores the
        // session's edit.
        EXPECT_EQ (editBuffer(), c.slotAfter == 7 && ! c.changes.empty() ? slot (7) : edit);
        const juce::ScopedLock sl (engine().getBankLock());
        EXPECT_EQ (engine().getPresetBank()->getEditBufferSlot(), c.slotAfter);
    }

    EXPECT_TRUE (driver->getSentMessages().empty());
}

TEST_F (HostStateTest, BankBlockRoundTripsIntoAnotherInstanceAndSendsNothing)
{
    // Slot i gets i + 1, so no slot matches the zero-filled state of a new instance.
    for (int i = 0; i < 128; ++i)
        setSlot (i, (juce::uint8) (i + 1));

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    auto otherDriver = std::make_shared<FakePortDriver>();
    otherDriver->addDevice (false, toSynth);
    TavrelAudioProcessor other (false, otherDriver, 0);
    other.getEngine().getPorts().updateDeviceList (false);
    other.getEngine().openPort (false, 0);
    // Clears events queued while the second instance was set up, so only those caused by
    // setStateInformation are checked below.
    other.getEngine().eventList.clear();

    other.setStateInformation (block.getData(), (int) block.getSize());

    for (int i = 0; i < 128; ++i)
    {
        const juce::ScopedLock sl (other.getEngine().getBankLock());
        const auto program = other.getEngine().getPresetBank()->getProgram (i);
        // Each slot must equal the 256 bytes at 25 + 256 × i in the block.
        ASSERT_EQ (Bytes (program.begin(), program.end()), bytesOf (block, (size_t) (25 + 256 * i), 256)) << i;
    }

    EXPECT_EQ (bytesOf (block, 25 + 256, 256), Bytes (256, 2));

    // The saved edit buffer and current program come back; the synthesizer hears nothing.
    EXPECT_EQ (other.getEngine().currentPresetIndex.load(), 0);
    EXPECT_EQ (other.getEngine().getEditBufferCopy(), engine().getEditBufferCopy());
    EXPECT_TRUE (otherDriver->getSentMessages().empty());
    // Restoring queues editBufferReloaded and then currentPresetChosen; they reach eventList only
    // when audio-thread events are delivered.
    other.deliverAudioThreadEvents();
    EXPECT_EQ (other.getEngine().eventList.takeAll(),
               (juce::Array<CntrEvent> { CntrEventWord::make (EventType::editBufferReloaded, 0, 0, 0),
                                         CntrEventWord::make (EventType::currentPresetChosen, 0, 0, 0) }));
}

TEST_F (HostStateTest, BlocksOfAnyLengthAreNeverReadPastTheirEnd)
{
    for (int i = 0; i < 128; ++i)
        setSlot (i, 0x55);

    struct Case { int size; int slotsRestored; };
    // Slots restore only when complete. 280 bytes falls one short of slot 0's end (25 + 256 =
    // 281). 25 + 256 × 5 + 3 completes five slots. 32792 completes 127 and 32793 all 128. The
    // current program and index need the full 33050 bytes.
    const Case table[] = { { 0, 0 }, { 10, 0 }, { 25, 0 }, { 280, 0 }, { 281, 1 }, { 25 + 256 * 5 + 3, 5 },
                           { 32792, 127 }, { 32793, 128 }, { 33049, 128 }, { 40000, 128 } };

    for (const auto& c : table)
    {
        // A heap block of exactly that size, so a sanitizer sees any read beyond it.
        std::vector<juce::uint8> data ((size_t) c.size, 0x77);
        // A null pointer is passed with size 0, since an empty vector's data() may be anything.
        processor->setStateInformation (c.size > 0 ? data.data() : nullptr, c.size);

        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (slot (i), Bytes (256, i < c.slotsRestored ? 0x77 : 0x55)) << c.size << " slot " << i;

        processor->setCurrentProgramStateInformation (c.size > 0 ? data.data() : nullptr, c.size);
        // A preset block needs its 29-byte header plus 256 bytes, so the edit buffer takes the
        // 0x77 program only from 285 bytes up.
        EXPECT_EQ (editBuffer() == Bytes (256, 0x77), c.size >= 285) << c.size;

        for (int i = 0; i < 128; ++i)
            setSlot (i, 0x55);

        // Resets the edit buffer so it is no longer all 0x77, keeping the next case's check
        // meaningful.
        setEditBufferByte (0, 0);
    }

    EXPECT_TRUE (driver->getSentMessages().empty());
}

TEST_F (HostStateTest, PresetBlockStoresTheEditBufferIntoTheCurrentSlot)
{
    setEditBufferByte (20, 12);
    const auto edit = editBuffer();

    juce::MemoryBlock block;
    // The preset block is appended after existing bytes, which must stay in place.
    block.append ("xyz", 3);
    processor->getCurrentProgramStateInformation (block);

    ASSERT_EQ ((int) block.getSize(), 3 + 285);
    EXPECT_EQ (block.toString().substring (0, 3), "xyz");
    // The 29-byte preset header starts at offset 3, and the program follows at 32.
    EXPECT_EQ (juce::String (static_cast<const char*> (block.getData()) + 3, 29), "RizivAvurerIdizirurVersion100");
    EXPECT_EQ (bytesOf (block, 32, 256), edit);
    EXPECT_EQ (engine().currentPresetIndex.load(), 0);
    // With no current preset, writing the preset block also stores the edit buffer into slot 0 and
    // makes slot 0 current.
    EXPECT_EQ (slot (0), edit);
}

TEST_F (HostStateTest, PresetBlocksOfARenamedSlotsEdit)
{
    editAndRename (4, 0x21);
    const auto edit = editBuffer();

    // Written, the block holds the edit under the slot's new name, and so does the slot.
    juce::MemoryBlock block;
    processor->getCurrentProgramStateInformation (block);
    auto renamedEdit = edit;
    const juce::String renamed ("Renamed         ");
    // The slot's new name is space-padded to 16 bytes and written over the edit's name bytes at
    // 184.
    std::copy_n (renamed.toRawUTF8(), 16, renamedEdit.begin() + 184);
    EXPECT_EQ (bytesOf (block, 29, 256), renamedEdit);
    EXPECT_EQ (slot (4), renamedEdit);
    // Writing puts the new name only into the block and the slot; the live edit buffer keeps its
    // old name.
    EXPECT_EQ (editBuffer(), edit);

    // Read, a block's program lands as it is, even one that is the edit under its old name.
    juce::MemoryBlock oldName;
    TavrelAudioProcessor::appendStringToBlock (TavrelAudioProcessor::getPresetHeader(), oldName);
    oldName.append (edit.data(), edit.size());
    // A block holding the edit under its old name is stored as it is, overwriting the renamed slot
    // 4.
    processor->setCurrentProgramStateInformation (oldName.getData(), (int) oldName.getSize());
    EXPECT_EQ (slot (4), edit);
    EXPECT_EQ (editBuffer(), edit);
}

TEST_F (HostStateTest, PresetBlockWithADamagedHeaderStillLoads)
{
    processor->setCurrentProgram (4);
    takeEvents();
    driver->clearSent();

    juce::MemoryBlock block;
    // A header of the right length but wrong text; loading does not reject the block for it.
    TavrelAudioProcessor::appendStringToBlock ("XXXXXXXXXXXXXXXXXXXXXXXXXXXXX", block);
    Bytes program (256, 0x21);
    block.append (program.data(), program.size());

    processor->setCurrentProgramStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (slot (4), program);
    EXPECT_EQ (editBuffer(), program);
    EXPECT_TRUE (driver->getSentMessages().empty());

    const auto events = takeEvents();
    // Only the presence of editBufferReloaded is checked, not the full event sequence.
    EXPECT_NE (std::find (events.begin(), events.end(), CntrEventWord::make (EventType::editBufferReloaded, 0, 0, 0)), events.end());
}

TEST_F (HostStateTest, HeadersAndStringAppending)
{
    EXPECT_EQ (TavrelAudioProcessor::getPresetHeader(), "RizivAvurerIdizirurVersion100");
    EXPECT_EQ (TavrelAudioProcessor::getBankHeader(), "RizedPluginBankVersion100");

    juce::MemoryBlock block;
    block.append ("a", 1);
    TavrelAudioProcessor::appendStringToBlock ({}, block);
    EXPECT_EQ ((int) block.getSize(), 1);

    // The character U+01E9 is appended as the single byte 0xe9: only the low byte of each
    // character is kept, and an empty string appends nothing.
    TavrelAudioProcessor::appendStringToBlock (juce::String::charToString ((juce::juce_wchar) 0x1e9) + "B", block);
    EXPECT_EQ (bytesOf (block, 0, 3), (Bytes { 'a', 0xe9, 'B' }));
}

TEST (HostStateWritingTest, EachWriterGrowsTheBlockOnceHoweverManyPiecesItWrites)
{
    // Skipped where the counter cannot see the C-library allocations that grow a MemoryBlock.
    if (! ScopedAllocationCount::countsCLibraryAllocations())
        GTEST_SKIP() << "a block's growth is not counted in this build";

    const HostStateBlocks::Program program {};
    const HostStateBlocks::Session session {};
    const juce::HeapBlock<juce::uint8> slots ((size_t) HostStateBlocks::slotsSize, true);
    const auto longText = juce::String::repeatedString ("Tag", 200);

    struct Case
    {
        const char* writer;
        std::function<void (juce::MemoryBlock&)> write;
    };

    const Case cases[] = {
        { "text",      [&] (juce::MemoryBlock& block) { HostStateBlocks::appendStringToBlock (longText, block); } },
        { "bank blob", [&] (juce::MemoryBlock& block) { HostStateBlocks::appendBankBlob (slots, program, 3, block); } },
        { "session",   [&] (juce::MemoryBlock& block) { HostStateBlocks::appendSession (session, block); } },
        { "origin",    [&] (juce::MemoryBlock& block) { HostStateBlocks::appendOrigin ({}, block); } },
    };

    for (const auto& c : cases)
    {
        // The block starts with one byte, so each writer has to grow an existing block rather than
        // fill a new one.
        juce::MemoryBlock block ("x", 1);
        std::size_t count = 0;

        {
            ScopedAllocationCount counter;
            c.write (block);
            count = counter.getCount();
        }

        // The header text's own allocations and one growth of the block: growing it a
        // byte or a value at a time copies the whole block hundreds of times.
        EXPECT_LE (count, 4u) << c.writer;
        EXPECT_GT (block.getSize(), 1u) << c.writer;
    }
}

//==============================================================================
TEST_F (HostStateTest, ProgramsAreThePresetBank)
{
    // One program per bank slot; a name past the end comes back empty instead of failing.
    EXPECT_EQ (processor->getNumPrograms(), 128);
    EXPECT_EQ (processor->getProgramName (0).trimEnd(), "Untitled");
    EXPECT_EQ (processor->getProgramName (127).trimEnd(), "Untitled");
    EXPECT_EQ (processor->getProgramName (128), "");

    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (engine().currentPresetIndex.load(), 0);
}

TEST_F (HostStateTest, SettingTheProgramShowsTheSlotAndSendsNothing)
{
    setSlot (5, 0x33);
    takeEvents();
    driver->clearSent();

    // Choosing a slot copies it into the edit buffer and queues the two events, but sends nothing
    // to the synthesizer.
    processor->setCurrentProgram (5);

    EXPECT_EQ (processor->getCurrentProgram(), 5);
    EXPECT_EQ (editBuffer(), Bytes (256, 0x33));
    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_EQ (takeEvents(), (std::vector<CntrEvent> { CntrEventWord::make (EventType::editBufferReloaded, 0, 0, 0),
                                                       CntrEventWord::make (EventType::currentPresetChosen, 0, 0, 0) }));

    // Indexes outside 0..127 are ignored, so slot 5 stays current.
    for (int index : { -1, 128, 1000 })
        processor->setCurrentProgram (index);

    EXPECT_EQ (processor->getCurrentProgram(), 5);
}

TEST_F (HostStateTest, RenamingMakesTheSlotCurrentAndReloadsIt)
{
    setSlot (3, 0x20);
    setEditBufferByte (20, 1);

    // Renaming also makes slot 3 current and reloads it, so the unstored edit to byte 20 is lost
    // and the edit buffer equals slot 3.
    processor->changeProgramName (3, "Lead");

    EXPECT_EQ (engine().currentPresetIndex.load(), 3);
    EXPECT_TRUE (processor->getProgramName (3).startsWith ("Lead"));
    EXPECT_EQ (editBuffer(), slot (3));

    // An index past the bank renames nothing and leaves the current slot as it was.
    processor->changeProgramName (200, "Nothing");
    EXPECT_EQ (engine().currentPresetIndex.load(), 3);
}
} // namespace

namespace
{
/** A project saved after edits and reopened the ways DAWs do it, in both builds. */
struct ReloadCase
{
    bool controllerBuild;
    bool parametersFirst;   // the DAW restores its own parameter values before the state
};

// Combines the fixture with a ReloadCase parameter for each build flag and restore order.
class ProjectReloadTest : public HostStateTest,
                          public ::testing::WithParamInterface<ReloadCase>
{
};

TEST_P (ProjectReloadTest, TheEditedSoundAndEveryHostValueComeBack)
{
    // Rebuilds the processor for the build under test before any state is made.
    createProcessor (GetParam().controllerBuild);

    processor->setCurrentProgram (7);
    // The rename makes slot 3 current, so slot 7 is chosen again to leave 7 as the saved current
    // program.
    processor->changeProgramName (3, "Keep Me");
    processor->setCurrentProgram (7);
    hostSets (20, 0.25f);
    processor->setParameterFromEditor (30, 5, true, true);
    // Writes the edit buffer's first name byte directly, bypassing the parameter path.
    engine().setEditBufferByte (184, 'Z');              // the name, as the rename box writes it
    hostSets (441, 1000.0f / 16383.0f);
    hostSets (217, 1.0f);
    hostSets (184, 9.0f / 127.0f);
    hostSets (186, 33.0f / 127.0f);
    hostSets (313 + 60, 77.0f / 127.0f);
    takeEvents();

    std::vector<float> values;

    // Records every host-visible parameter value before saving, so the reopened instance can be
    // compared one by one.
    for (int i = 0; i < 443; ++i)
        values.push_back (hostReads (i));

    const auto edit = editBuffer();
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    auto reopenedDriver = std::make_shared<FakePortDriver>();
    reopenedDriver->addDevice (false, toSynth);
    TavrelAudioProcessor reopened (GetParam().controllerBuild, reopenedDriver, 0);
    reopened.getEngine().getPorts().updateDeviceList (false);
    reopened.getEngine().openPort (false, 0);

    // setParameter and getParameter are deprecated host calls, but they are how the host's restore
    // is simulated here.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    if (GetParam().parametersFirst)
        for (int i = 0; i < 443; ++i)
            reopened.setParameter (i, values[(size_t) i]);

    reopenedDriver->clearSent();
    // Restoring must leave every parameter at its saved value even when the host wrote them first,
    // and it must send nothing.
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (reopenedDriver->getSentMessages().empty());

    const auto reopenedEdit = reopened.getEngine().getEditBufferCopy();
    EXPECT_EQ (Bytes (reopenedEdit.begin(), reopenedEdit.end()), edit);

    for (int i = 0; i < 443; ++i)
        EXPECT_EQ (reopened.getParameter (i), values[(size_t) i]) << "parameter " << i;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    EXPECT_EQ (reopened.getCurrentProgram(), 7);
    EXPECT_TRUE (reopened.getProgramName (3).startsWith ("Keep Me"));

    // The restored bank C and program are the engine's selection: the next program change
    // selects in bank C.
    EXPECT_EQ (reopened.getEngine().synthBank.load(), 2);
    EXPECT_EQ (reopened.getEngine().synthProgram.load(), 9);
    reopenedDriver->clearSent();

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    reopened.setParameter (184, 12.0f / 127.0f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    EXPECT_EQ (reopenedDriver->getSentBytes(), (std::vector<Bytes> { { 0xb0, 32, 2 }, { 0xc0, 12 } }));
}

// Four cases: each build, with the host restoring its parameters either before the state or not at
// all.
INSTANTIATE_TEST_SUITE_P (BothBuildsBothOrders, ProjectReloadTest,
                          ::testing::Values (ReloadCase { false, false }, ReloadCase { false, true },
                                             ReloadCase { true, false }, ReloadCase { true, true }));
} // namespace
