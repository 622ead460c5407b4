/*
 * Feeds sysex dumps and stray bytes into the engine through EngineFixture and checks where they
 * land. The places checked are the globals, the edit buffer, three banks of 128 program slots, the
 * current bank and program, the posted events and the requests sent back. During a bank receive
 * started by startReceive, the awaited program dump is answered with a request for the next one,
 * while other dumps are stored without moving the receive on. Snapshot captures everything a dump
 * may touch, so a test can prove that a message changed nothing. SimulatedSynth builds the dumps
 * as the synthesizer would send them.
 */
#include "EngineTestHelpers.h"
#include "sim/SimulatedSynth.h"

using namespace EngineTest;

namespace
{
    using Record = SimulatedSynth::Record;

    class SysexDumpTest : public EngineFixture
    {
    protected:
        // The same seed always yields the same record, so a test can rebuild the record a dump
        // carried.
        static Record testRecord (int seed)
        {
            juce::Random random (seed);
            return SimulatedSynth::makeTestRecord (random, "Dump " + juce::String (seed));
        }

        static juce::Array<juce::uint8> arrayOf (const Record& r)
        {
            return juce::Array<juce::uint8> (r.data(), (int) r.size());
        }

        /** Everything a dump may change, to prove that a message changed nothing. */
        struct Snapshot
        {
            juce::Array<juce::uint8> editBuffer;
            std::vector<juce::Array<juce::uint8>> slots;
            std::vector<int> globals;
            int bank = 0, program = 0;
            bool globalsReceived = false;

            bool operator== (const Snapshot& o) const
            {
                return editBuffer == o.editBuffer && slots == o.slots && globals == o.globals
                    && bank == o.bank && program == o.program && globalsReceived == o.globalsReceived;
            }
        };

        Snapshot snapshot() const
        {
            Snapshot s;
            s.editBuffer = engine->getEditBufferCopy();

            // 3 banks of 128 slots make 384 programs, plus 100 globals.
            for (int b = 0; b < 3; ++b)
                for (int p = 0; p < 128; ++p)
                    s.slots.push_back (engine->getProgramCopy (b, p));

            for (int i = 0; i < 100; ++i)
                s.globals.push_back (engine->getSynthGlobal (i));

            s.bank = engine->synthBank.load();
            s.program = engine->synthProgram.load();
            s.globalsReceived = engine->globalsReceived.load();
            return s;
        }

        static Bytes programRequest (int bank, int program)
        {
            return { 0xf0, 0x01, 0x25, 0x05, (juce::uint8) bank, (juce::uint8) program, 0xf7 };
        }

        /** Starts a receive as the editor does; its first request is taken off the output. */
        void startReceive (int mode, int bank)
        {
            // The flags are set as the editor would set them before startBankReceive sends the
            // request for program 0 of the bank. That request is drained so the tests see only
            // later traffic.
            engine->transferBusy = true;
            engine->transferMode = mode;
            ASSERT_TRUE (engine->startBankReceive (bank));
            ASSERT_EQ (takeSent (*driver), std::vector<Bytes> { programRequest (bank, 0) });
        }

        /** Answers the receive's requests for programs first..last of bank, as the
            synthesizer does; what that sends and posts is taken away.
        */
        void answerPrograms (int bank, int first, int last)
        {
            // Each program is seeded bank * 128 + p, so every slot gets a distinct record; the
            // requests and events the dumps cause are discarded.
            for (int p = first; p <= last; ++p)
                feed (SimulatedSynth::makeProgramDump (bank, p, testRecord (bank * 128 + p)));

            takeSent (*driver);
            takeEvents (*engine);
        }
    };
}

TEST_F (SysexDumpTest, GlobalDumpFillsTheGlobalsAndGoesOnLine)
{
    // Globals come as nibble pairs, low first: 05 01 make 0x15 = 21 and 03 00 make 3. Global 2
    // gets no pair and stays 0.
    feed ({ 0xf0, 0x01, 0x25, 0x0f, 0x05, 0x01, 0x03, 0x00, 0xf7 });

    EXPECT_EQ (engine->getSynthGlobal (0), 21);
    EXPECT_EQ (engine->getSynthGlobal (1), 3);
    EXPECT_EQ (engine->getSynthGlobal (2), 0);
    EXPECT_TRUE (engine->globalsReceived.load());
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (34) });
}

TEST_F (SysexDumpTest, GlobalDumpEdgeLengths)
{
    // An odd count of nibble bytes takes the closing F7 as the last high nibble.
    feed ({ 0xf0, 0x01, 0x25, 0x0f, 0x05, 0x01, 0x03, 0x00, 0x02, 0xf7 });
    // Here 02 is the low nibble and the F7 supplies 7 as the high one, giving 0x72.
    EXPECT_EQ (engine->getSynthGlobal (2), 0x72);

    // Too short for a value, yet the synthesizer answered.
    engine->globalsReceived = false;
    takeEvents (*engine);
    // Even a dump with no values counts as an answer: the flag is set and event 34 posted, while
    // global 0 keeps its earlier 21.
    feed ({ 0xf0, 0x01, 0x25, 0x0f, 0xf7 });
    EXPECT_TRUE (engine->globalsReceived.load());
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (34) });
    EXPECT_EQ (engine->getSynthGlobal (0), 21);

    // More than 100 values: the first 100 are taken, nothing beyond.
    std::array<juce::uint8, 100> values;

    for (int i = 0; i < 100; ++i)
        values[(size_t) i] = (juce::uint8) (200 - i);

    feed (SimulatedSynth::makeGlobalDump (values.data(), 150));

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (engine->getSynthGlobal (i), 200 - i);
}

TEST_F (SysexDumpTest, ForeignAndMalformedMessagesChangeNothing)
{
    const auto record = testRecord (3);
    auto programDump = SimulatedSynth::makeProgramDump (1, 4, record);
    auto editDump = SimulatedSynth::makeEditBufferDump (record);

    auto withByte = [] (Bytes b, size_t index, juce::uint8 value) { b[index] = value; return b; };
    // resized removes or inserts bytes just before the final F7, so the message stays closed but
    // its length no longer fits its type.
    auto resized = [] (Bytes b, int delta)
    {
        if (delta < 0)
            b.erase (b.end() + delta - 1, b.end() - 1);
        else
            b.insert (b.end() - 1, (size_t) delta, (juce::uint8) 0);

        return b;
    };

    const std::vector<Bytes> messages =
    {
        { 0xf0, 0x01, 0x26, 0x0f, 0x05, 0x01, 0xf7 },                         // another model
        { 0xf0, 0x02, 0x25, 0x0f, 0x05, 0x01, 0xf7 },                         // another maker
        { 0xf0, 0x7e, 0x7f, 0x06, 0x02, 0x01, 0x25, 0x00, 0xf7 },             // identity reply
        { 0xf0, 0x01, 0x25, 0x0e, 0xf7 },                                     // a request, not an answer
        { 0xf0, 0x01, 0xf7 },
        { 0xf0, 0xf7 },
        withByte (programDump, 1, 0x00),
        withByte (programDump, 2, 0x24),
        withByte (programDump, 3, 0x03),                                      // type says edit buffer, length says program
        withByte (editDump, 3, 0x02),
        withByte (programDump, 4, 3),                                         // bank D does not exist
        withByte (programDump, 4, 0x7f),
        resized (programDump, -1),
        resized (programDump, 1),
        resized (editDump, -1),
        resized (editDump, 1),
        { programDump.begin(), programDump.end() - 1 }                        // no F7 yet
    };

    // All messages are fed before one comparison, so none may leave state, events or requests
    // behind, including the last one, which never ends.
    const auto before = snapshot();

    for (auto& m : messages)
        feed (m);

    EXPECT_TRUE (snapshot() == before);
    EXPECT_TRUE (takeEvents (*engine).empty());
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (SysexDumpTest, ProgramDumpOutsideAReceiveBecomesTheCurrentProgram)
{
    const auto record = testRecord (7);
    feed (SimulatedSynth::makeProgramDump (2, 10, record));

    // Outside a receive, one program dump updates the slot, the edit buffer and the current bank
    // and program together, and posts two events without sending anything.
    EXPECT_EQ (engine->synthBank.load(), 2);
    EXPECT_EQ (engine->synthProgram.load(), 10);
    EXPECT_EQ (engine->getProgramCopy (2, 10), arrayOf (record));
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (record));
    EXPECT_EQ (takeEvents (*engine), (std::vector<CntrEvent> { ev (39), ev (33) }));
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (SysexDumpTest, EditBufferDumpReplacesOnlyTheEditBuffer)
{
    const auto record = testRecord (8);
    auto before = snapshot();
    feed (SimulatedSynth::makeEditBufferDump (record));

    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (record));
    auto after = snapshot();
    // Only the edit buffer may differ, so copying the old one into the new snapshot must make the
    // two equal.
    after.editBuffer = before.editBuffer;
    EXPECT_TRUE (after == before);
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (33) });
}

TEST_F (SysexDumpTest, OneBankReceiveRequestsTheNextProgramUntilTheLast)
{
    startReceive (TransferMode::receiveOneBank, 1);
    const auto editBuffer = engine->getEditBufferCopy();
    // Programs 0 to 125 each prompt a request for the next; the drain leaves program 126 to show
    // one step in full.
    answerPrograms (1, 0, 125);

    feed (SimulatedSynth::makeProgramDump (1, 126, testRecord (126)));
    EXPECT_EQ (engine->getProgramCopy (1, 126), arrayOf (testRecord (126)));
    // An awaited program posts event 37 with the bank and program as its last two values, and asks
    // for the one after it.
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (37, 0, 1, 126) });
    EXPECT_EQ (takeSent (*driver), std::vector<Bytes> { programRequest (1, 127) });

    feed (SimulatedSynth::makeProgramDump (1, 127, testRecord (127)));
    // The bank's last program sends no further request and posts two more events after its own.
    EXPECT_EQ (takeEvents (*engine), (std::vector<CntrEvent> { ev (37, 0, 1, 127), ev (39), ev (25) }));
    EXPECT_TRUE (takeSent (*driver).empty());

    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
    // A receive leaves the edit buffer and the current bank alone, unlike a dump outside a
    // receive.
    EXPECT_EQ (engine->synthBank.load(), 0);
    // The main window ends the transfer; the engine leaves its flags alone.
    EXPECT_TRUE (engine->bankReceiving.load());
}

TEST_F (SysexDumpTest, AllBanksReceiveMovesOnToTheNextBank)
{
    startReceive (TransferMode::receiveAllBanks, 0);
    answerPrograms (0, 0, 126);

    feed (SimulatedSynth::makeProgramDump (0, 127, testRecord (1)));
    // In all-banks mode the last program of bank 0 asks for program 0 of bank 1 instead of ending;
    // only bank 2's last program ends the receive.
    EXPECT_EQ (takeSent (*driver), std::vector<Bytes> { programRequest (1, 0) });
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (37, 0, 0, 127) });

    answerPrograms (1, 0, 127);
    answerPrograms (2, 0, 126);

    feed (SimulatedSynth::makeProgramDump (2, 127, testRecord (2)));
    EXPECT_TRUE (takeSent (*driver).empty());
    EXPECT_EQ (takeEvents (*engine), (std::vector<CntrEvent> { ev (37, 0, 2, 127), ev (39), ev (25) }));
}

TEST_F (SysexDumpTest, ADumpThatAnswersNoRequestOfTheReceiveIsStoredAndMovesNothingOn)
{
    // The receive waits for A:4. Any other dump is stored where its own bytes say, but it
    // is no progress, asks for nothing and ends nothing; a dump naming no mirror is dropped.
    startReceive (TransferMode::receiveAllBanks, 0);
    answerPrograms (0, 0, 3);
    const auto editBuffer = engine->getEditBufferCopy();

    // The order matters: 0/5 is first fed before it is awaited and counts for nothing. Once 0/4
    // has been answered it is fed again, is now awaited, and asks for 0/6.
    const struct { const char* what; int bank, program; std::vector<Bytes> requests; std::vector<CntrEvent> events; } cases[] =
    {
        { "another bank",                2, 40,  {}, { ev (39) } },
        { "the program after the one awaited", 0, 5, {}, { ev (39) } },
        { "one received before, again",  0, 2,   {}, { ev (39) } },
        { "the last of the last bank",   2, 127, {}, { ev (39) } },
        { "no mirror's",                 3, 4,   {}, {} },
        { "the one awaited",             0, 4,   { programRequest (0, 5) }, { ev (37, 0, 0, 4) } },
        { "the one awaited next",        0, 5,   { programRequest (0, 6) }, { ev (37, 0, 0, 5) } },
    };

    int seed = 30;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto record = testRecord (++seed);
        const auto before = snapshot();

        feed (SimulatedSynth::makeProgramDump (c.bank, c.program, record));

        EXPECT_EQ (takeSent (*driver), c.requests);
        EXPECT_EQ (takeEvents (*engine), c.events);

        // Banks 0 to 2 exist, so those dumps land in their slot; a bank 3 dump has nowhere to go
        // and must leave the whole snapshot unchanged.
        if (c.bank <= 2)
            EXPECT_EQ (engine->getProgramCopy (c.bank, c.program), arrayOf (record));
        else
            EXPECT_TRUE (snapshot() == before);
    }

    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
    EXPECT_EQ (engine->synthBank.load(), 0);
    EXPECT_EQ (engine->synthProgram.load(), 0);
    EXPECT_TRUE (engine->bankReceiving.load());
}

TEST_F (SysexDumpTest, ADumpSplitOverSeveralMessagesIsCollected)
{
    const auto record = testRecord (11);
    const auto dump = SimulatedSynth::makeEditBufferDump (record);

    feed (Bytes (dump.begin(), dump.begin() + 100));
    // The clock tick and note-on arrive between the dump's two halves; the note is posted at once,
    // ahead of the dump's own event.
    feed ({ 0xf8 });                                  // a clock tick inside the dump
    feed ({ 0x90, 60, 100 });                         // notes pass by the collection
    feed (Bytes (dump.begin() + 100, dump.end()));

    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (record));
    EXPECT_EQ (takeEvents (*engine), (std::vector<CntrEvent> { ev (16, 1, 60, 100), ev (33) }));

    // Handled once: nothing is left behind to be handled again.
    feed ({ 0xf7 });
    // A lone F7 after the dump finds no collection left to complete.
    EXPECT_TRUE (takeEvents (*engine).empty());
}

TEST_F (SysexDumpTest, AnUnterminatedDumpIsDiscardedByTheNextOneOrTheCap)
{
    const auto first = testRecord (12), second = testRecord (13);
    const auto firstDump = SimulatedSynth::makeEditBufferDump (first);

    feed (Bytes (firstDump.begin(), firstDump.end() - 1));
    // The second dump's F0 discards the unfinished first one, so the edit buffer holds the second
    // record.
    feed (SimulatedSynth::makeEditBufferDump (second));
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (second));
    takeEvents (*engine);

    // Endless bytes after an F0 never make a message, and memory stays bounded.
    feed ({ 0xf0, 0x01, 0x25, 0x03 });
    const Bytes chunk (1000, 0x11);

    for (int i = 0; i < 10; ++i)
        feed (chunk);

    // 10000 bytes after the header pass the cap, so this F7 completes nothing and the edit buffer
    // keeps the second record.
    feed ({ 0xf7 });
    EXPECT_TRUE (takeEvents (*engine).empty());
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (second));

    // An oversized message in one piece is refused whole.
    Bytes huge (10000, 0x01);
    huge.front() = 0xf0;
    huge.back() = 0xf7;
    feed (huge);
    EXPECT_TRUE (takeEvents (*engine).empty());
}

TEST_F (SysexDumpTest, GlobalDumpDuringTheConnectionCheckSavesTheCounters)
{
    engine->connectionCheckShown = true;
    engine->connectionRound = 4;
    engine->connectionTry = 7;
    // With the file deleted beforehand, the file read below can only have been written by handling
    // the dump.
    MidiCntrState::getSettingsFile().deleteFile();

    feed ({ 0xf0, 0x01, 0x25, 0x0f, 0x05, 0x01, 0xf7 });

    EXPECT_EQ (engine->getSettingsItem (1), "4");
    EXPECT_EQ (engine->getSettingsItem (2), "7");
    const auto saved = MidiCntrState::splitSettings (MidiCntrState::getSettingsFile().loadFileAsString());
    // The file holds the full list of numRunningSettings items, not just the two counters; item 42
    // is written with its value from memory as well.
    ASSERT_EQ (saved.size(), MidiCntrState::numRunningSettings);
    EXPECT_EQ (saved[1], "4");
    EXPECT_EQ (saved[2], "7");
    EXPECT_EQ (saved[42], "1");
}

TEST_F (SysexDumpTest, LoadAndStoreProgramChangeOnlyWhatTheyName)
{
    // loadCurrentProgram turns the index of -1 into 0 and copies preset program 0 into the edit
    // buffer.
    engine->currentPresetIndex = -1;
    {
        // The bank lock is held while the preset bank is written directly.
        const juce::ScopedLock sl (engine->getBankLock());
        engine->getPresetBank()->setProgram (0, arrayOf (testRecord (20)));
        engine->getPresetBank()->setProgram (3, arrayOf (testRecord (21)));
    }

    engine->loadCurrentProgram();
    EXPECT_EQ (engine->currentPresetIndex.load(), 0);
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (testRecord (20)));
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (33) });

    const auto record = testRecord (22);
    engine->storeProgram (true, 1, 9, record.data(), (int) record.size());
    EXPECT_EQ (engine->getProgramCopy (1, 9), arrayOf (record));
    EXPECT_EQ (takeEvents (*engine), (std::vector<CntrEvent> { ev (39), ev (33) }));

    // Longer input never spills into the next slot.
    const auto nextSlot = engine->getProgramCopy (1, 11);
    std::vector<juce::uint8> longer (600, 0x55);
    // The 600 bytes are cut to the slot's 256, so slot 11 stays as it was.
    engine->storeProgram (true, 1, 10, longer.data(), (int) longer.size());
    EXPECT_EQ (engine->getProgramCopy (1, 11), nextSlot);

    const auto before = snapshot();
    // Bank 3 and program 128 lie outside the three banks of 128, so both stores are ignored.
    engine->storeProgram (true, 3, 0, record.data(), (int) record.size());
    engine->storeProgram (true, 0, 128, record.data(), (int) record.size());
    EXPECT_TRUE (snapshot() == before);
    takeEvents (*engine);

    // Storing 100 bytes into the edit buffer fills its first 100 bytes and zeroes the other 156.
    engine->storeProgram (false, 0, 0, record.data(), 100);
    auto expected = arrayOf (record);
    for (int i = 100; i < 256; ++i)
        expected.set (i, 0);
    EXPECT_EQ (engine->getEditBufferCopy(), expected);
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (33) });
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (SysexDumpTest, RandomBytesNeverBreakTheInputAndADumpStillLandsAfterThem)
{
    juce::Random random (2024);
    const juce::uint8 headers[][4] = { { 0xf0, 0x01, 0x25, 0x02 }, { 0xf0, 0x01, 0x25, 0x03 },
                                       { 0xf0, 0x01, 0x25, 0x0f }, { 0xf0, 0x01, 0x25, 0x05 } };

    for (int i = 0; i < 3000; ++i)
    {
        // Every tenth message may run up to 5000 bytes, past the cap; the rest stay under 400.
        Bytes bytes ((size_t) (1 + random.nextInt (i % 10 == 0 ? 5000 : 400)));

        for (auto& b : bytes)
            b = (juce::uint8) random.nextInt (256);

        // Many messages look like the synthesizer's own, so the dump code sees them too.
        if (random.nextBool() && bytes.size() >= 4)
        {
            // Half the messages start with one of the synthesizer's headers and half end in F7, so
            // the dump code both parses and rejects random content.
            const auto& header = headers[random.nextInt (4)];
            std::copy (std::begin (header), std::end (header), bytes.begin());
        }

        if (random.nextBool())
            bytes.back() = 0xf7;

        feed (bytes);
    }

    takeEvents (*engine);
    driver->clearSent();

    const auto record = testRecord (99);
    // Whatever the random bytes left half-collected, the clean dump's F0 starts over, so it lands
    // and posts its one event.
    feed (SimulatedSynth::makeEditBufferDump (record));
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (record));
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (33) });
}
