/*
 * Tests how the engine handles MIDI that arrives from the synthesizer. NRPN groups become
 * program-byte changes or global events. Channel messages go on to editor and host, and bank
 * select with program change picks a mirrored program. Short or garbled bytes change nothing. Each
 * test pushes raw bytes in with the fixture's feed, then drains the results with takeChanges,
 * takeEvents and takeSent. Later tests cover MIDI that comes before a preset bank exists, and
 * shutdown while a sender thread keeps delivering.
 */
#include "EngineTestHelpers.h"

#include <thread>

using namespace EngineTest;

namespace
{
    class IncomingMidiTest : public EngineFixture
    {
    protected:
        // Sends controllers 99, 98, 6 and 38 in that order, with number and value split into 7-bit
        // halves. For example, number 250 gives 99=1 and 98=122. The channel is 1-based, so
        // channel 5 gives status 0xb4.
        void feedNrpn (int number, int value, int channel = 1)
        {
            const auto status = (juce::uint8) (0xb0 + channel - 1);
            feed ({ status, 99, (juce::uint8) (number >> 7) });
            feed ({ status, 98, (juce::uint8) (number & 0x7f) });
            feed ({ status, 6, (juce::uint8) (value >> 7) });
            feed ({ status, 38, (juce::uint8) (value & 0x7f) });
        }

        // Expectations ask the engine's parameter table for the program byte, so they do not
        // depend on the map's layout.
        int byteFor (int nrpn) const   { return engine->paramInfo.getProgramByteForNrpn (nrpn); }
    };
}

TEST_F (IncomingMidiTest, NrpnFromTheSynthesizerBecomesAProgramByteChange)
{
    feedNrpn (20, 100, 5);
    EXPECT_EQ (takeChanges (*engine), std::vector<ParamChange> { ParamChangeWord::make (byteFor (20), 100) });

    // The registers are kept: a lone controller 38 applies again to the same number.
    feed ({ 0xb0, 38, 50 });
    // The number was set on channel 5 and the lone 38 comes on channel 1, so the registers are
    // shared across channels.
    EXPECT_EQ (takeChanges (*engine), std::vector<ParamChange> { ParamChangeWord::make (byteFor (20), 50) });

    // Controller 6 alone applies nothing.
    feed ({ 0xb0, 6, 1 });
    EXPECT_TRUE (takeChanges (*engine).empty());
    EXPECT_TRUE (takeEvents (*engine).empty());
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (IncomingMidiTest, AfterAReceiverResetAValueWithoutANumberIsIgnored)
{
    feedNrpn (20, 100);
    takeChanges (*engine);

    // Clears both number halves, so 6 and 38 have nothing to apply to until 99 and 98 both arrive
    // again.
    engine->resetNrpnReceiver();
    feed ({ 0xb0, 6, 0 });
    feed ({ 0xb0, 38, 50 });
    EXPECT_TRUE (takeChanges (*engine).empty());
    EXPECT_TRUE (takeEvents (*engine).empty());

    // Half a number is still no number; a whole one works again.
    feed ({ 0xb0, 98, 20 });
    feed ({ 0xb0, 38, 51 });
    EXPECT_TRUE (takeChanges (*engine).empty());
    // With 98=20 already held, 99=0 completes number 0*128+20=20.
    feed ({ 0xb0, 99, 0 });
    feed ({ 0xb0, 38, 52 });
    EXPECT_EQ (takeChanges (*engine), std::vector<ParamChange> { ParamChangeWord::make (byteFor (20), 52) });
}

TEST_F (IncomingMidiTest, NrpnRanges)
{
    // Numbers map to program bytes, to global events or to nothing. The event cases also update
    // the engine's synth-global store, which is checked after the loop. 16383 is the largest
    // 14-bit number.
    const struct { int number, value; std::vector<ParamChange> changes; std::vector<CntrEvent> events; } cases[] =
    {
        { 27,  9,   { ParamChangeWord::make (32, 9) }, {} },
        { 114, 3,   { ParamChangeWord::make (5, 3) }, {} },
        { 250, 7,   { ParamChangeWord::make (200 + 54, 7) }, {} },   // the map sends 50 to byte 54
        { 200, 1,   { ParamChangeWord::make (200, 1) }, {} },
        { 379, 1,   { ParamChangeWord::make (200 + 179, 1) }, {} },
        { 382, 1,   {}, {} },
        { 385, 50,  {}, { ev (24, 0, 0, 1) } },
        { 392, 1,   {}, { ev (24, 0, 0, 21) } },
        { 406, 1,   {}, { ev (24, 0, 0, 9) } },
        { 387, 1,   {}, {} },
        { 397, 1,   {}, {} },
        { 407, 1,   {}, {} },
        { 16383, 1, {}, {} }
    };

    for (auto& c : cases)
    {
        feedNrpn (c.number, c.value);
        EXPECT_EQ (takeChanges (*engine), c.changes) << "NRPN " << c.number;
        EXPECT_EQ (takeEvents (*engine), c.events) << "NRPN " << c.number;
    }

    // Left by the 385 case with value 50, and by the 392 case with value 1.
    EXPECT_EQ (engine->getSynthGlobal (1), 50);
    EXPECT_EQ (engine->getSynthGlobal (21), 1);
}

TEST_F (IncomingMidiTest, ChannelMessagesReachEditorAndHost)
{
    // Event channels are 1-based: 0x9f reports 16. A note-on with velocity 0 and a note-off with
    // velocity 40 both report type 17 with velocity 0. Pitch bend bytes 0 and 64 combine to
    // 64*128+0=8192. Poly pressure lands at 313 plus the note. Controllers 0 and 7 give nothing.
    const struct { Bytes message; std::vector<CntrEvent> events; std::vector<ParamChange> changes; } cases[] =
    {
        { { 0x9f, 60, 100 }, { ev (16, 16, 60, 100) }, {} },
        { { 0x90, 60, 0 },   { ev (17, 1, 60, 0) }, {} },
        { { 0x83, 61, 40 },  { ev (17, 4, 61, 0) }, {} },
        { { 0xe0, 0, 64 },   { ev (19, 1, 0, 64) }, { ParamChangeWord::make (441, 8192) } },
        { { 0xb0, 1, 90 },   { ev (18, 1, 1, 90) }, { ParamChangeWord::make (186, 90) } },
        { { 0xa0, 60, 33 },  {}, { ParamChangeWord::make (313 + 60, 33) } },
        { { 0xd2, 44 },      {}, { ParamChangeWord::make (442, 44) } },
        { { 0xb0, 0, 1 },    {}, {} },
        { { 0xb0, 7, 100 },  {}, {} }
    };

    for (auto& c : cases)
    {
        feed (c.message);
        EXPECT_EQ (takeEvents (*engine), c.events) << (int) c.message[0];
        EXPECT_EQ (takeChanges (*engine), c.changes) << (int) c.message[0];
    }

    // Nothing received is echoed back to the synthesizer.
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (IncomingMidiTest, BankSelectAndProgramChangeSelectTheMirrorSlotWithoutSending)
{
    feed ({ 0xb0, 32, 1 });
    feed ({ 0xc0, 5 });

    // Controller 32 lands at parameter 217 and the program at 184. The edit buffer then equals the
    // mirrored program at bank 1, program 5.
    EXPECT_EQ (takeChanges (*engine), (std::vector<ParamChange> { ParamChangeWord::make (217, 1), ParamChangeWord::make (184, 5) }));
    EXPECT_EQ (engine->synthBank.load(), 1);
    EXPECT_EQ (engine->synthProgram.load(), 5);
    EXPECT_EQ (engine->getEditBufferCopy(), engine->getProgramCopy (1, 5));
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (33) });
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (IncomingMidiTest, ABankSelectBeyondTheMirrorsLeavesTheEditBufferAlone)
{
    const auto editBuffer = engine->getEditBufferCopy();
    // Bank and program are still recorded, but the test name places bank 3 beyond the mirrors, so
    // the edit buffer and event queue stay untouched.
    feed ({ 0xb0, 32, 3 });
    feed ({ 0xc0, 7 });

    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
    EXPECT_EQ (engine->synthBank.load(), 3);
    EXPECT_EQ (engine->synthProgram.load(), 7);
    EXPECT_TRUE (takeEvents (*engine).empty());
}

TEST_F (IncomingMidiTest, SynthesizerNotesAreKeptForTheHostNoLongerThanHalfASecond)
{
    feed ({ 0x9f, 60, 100 });

    {
        // The note buffer is shared with other threads, so it is read under the engine's MIDI
        // lock.
        const juce::ScopedLock sl (engine->getMidiLock());
        EXPECT_EQ (engine->synthNoteBuffer.getNumEvents(), 1);
    }

    // 520 ms passes the half-second limit, so by the time the note-off arrives the note-on is gone
    // and only the note-off remains.
    juce::Thread::sleep (520);
    feed ({ 0x8f, 60, 0 });

    const juce::ScopedLock sl (engine->getMidiLock());
    ASSERT_EQ (engine->synthNoteBuffer.getNumEvents(), 1);
    EXPECT_EQ (bytesOf ((*engine->synthNoteBuffer.begin()).getMessage()), (Bytes { 0x8f, 60, 0 }));
}

TEST_F (IncomingMidiTest, CutShortOrGarbledMessagesChangeNothing)
{
    const auto editBuffer = engine->getEditBufferCopy();

    // Truncated messages, status bytes in data positions, bare data bytes, realtime bytes, a stray
    // 0xf7 and song position.
    const Bytes garbage[] =
    {
        { 0x90 }, { 0x90, 60 }, { 0xb0, 38 }, { 0xe0, 1 }, { 0xc0 }, { 0xd0 }, { 0xa0, 1 },
        { 0x90, 0x80, 1 }, { 0xb0, 38, 0xf7 }, { 0xc0, 0x90 },
        { 0x45 }, { 0x12, 0x34, 0x56 }, { 0xf8 }, { 0xfe }, { 0xf7 }, { 0xf2, 1, 2 }
    };

    for (auto& bytes : garbage)
        feed (bytes);

    EXPECT_TRUE (takeEvents (*engine).empty());
    EXPECT_TRUE (takeChanges (*engine).empty());
    EXPECT_TRUE (takeSent (*driver).empty());
    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
    EXPECT_EQ (engine->synthBank.load(), 0);
    EXPECT_EQ (engine->synthProgram.load(), 0);
}

TEST_F (IncomingMidiTest, MidiBeforeThePresetBankExistsIsDropped)
{
    // The engine is destroyed before the settings folder is cleared, and then rebuilt with no
    // preset bank.
    engine.reset();
    clearSettingsFolder();
    engine = makeEngine (driver, false);
    openSimPorts (*engine);
    takeEvents (*engine);

    feed ({ 0xc0, 5 });
    feed ({ 0x90, 60, 100 });
    EXPECT_TRUE (takeEvents (*engine).empty());
    EXPECT_TRUE (takeChanges (*engine).empty());
    EXPECT_EQ (engine->synthProgram.load(), 0);

    auto bank = std::make_unique<Bank_Program> ("Program Bank");
    bank->initialiseWithDefaultPrograms();
    engine->setPresetBank (std::move (bank));

    feed ({ 0xc0, 5 });
    EXPECT_EQ (engine->synthProgram.load(), 5);
}

TEST_F (IncomingMidiTest, ShutDownStopsTheInputBeforeSavingWhileMidiKeepsArriving)
{
    std::atomic<bool> stop { false };
    std::thread sender ([&]
    {
        int i = 0;

        while (! stop.load())
        {
            driver->deliver (fromSynth, juce::MidiMessage (0xb0, 38, (i++) & 0x7f));
            driver->deliver (fromSynth, juce::MidiMessage (0xc0, i & 0x7f));
        }
    });

    juce::Thread::sleep (20);
    // Destroyed while the sender keeps delivering. Afterwards no input may remain open, and the
    // bank file must have its full size.
    engine.reset();
    stop = true;
    sender.join();

    EXPECT_EQ (driver->getNumOpenInputs(), 0);
    EXPECT_EQ (MidiCntrState::getBankDataFile().getSize(), (juce::int64) MidiCntrState::bankDataFileSize);
}
