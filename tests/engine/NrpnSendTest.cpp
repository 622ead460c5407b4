/*
 * Checks how the engine turns NRPN sends, program selection, notes, dump requests and edit-buffer
 * writes into MIDI bytes on a fake port driver. The main subject is the cached NRPN send. It
 * leaves out the parameter-number and data-MSB controllers that the synthesizer already holds, and
 * it must send in full again whenever something else may have moved them. Delayed sends are
 * checked too: their due times and their order against immediate sends and program changes. Each
 * test drains the driver with takeSent, so an expectation covers only the bytes sent since the
 * last drain.
 */
#include "EngineTestHelpers.h"

using namespace EngineTest;

namespace
{
    using NrpnSendTest = EngineFixture;

    // One cached send, and the exact control-change messages expected on the wire for it, one
    // Bytes per MIDI message; an empty list means nothing may be sent.
    struct CachedStep
    {
        int nrpn, value;
        std::vector<Bytes> expected;
    };

    // The steps run in order on one engine, so each expectation depends on the cache state left by
    // the steps before it.
    void runSteps (MidiCntrState& engine, FakePortDriver& driver, const std::vector<CachedStep>& steps)
    {
        int stepIndex = 0;

        for (auto& step : steps)
        {
            // A delay of 0 makes the group due at once, as the delayed-send tests below show.
            engine.sendNrpnCached (step.nrpn, step.value, 0, 0.0);
            EXPECT_EQ (takeSent (driver), step.expected) << "step " << stepIndex << ": nrpn " << step.nrpn << " value " << step.value;
            ++stepIndex;
        }
    }
}

TEST_F (NrpnSendTest, CachedSendsLeaveOutWhatTheSynthesizerAlreadyHas)
{
    // Trace: the first send is full; 20=110 keeps data MSB 0, so only controller 38 goes; 200 =
    // 1*128+72 changes the MSB; a repeat sends nothing; 130 = 1*128+2 needs a new number; coming
    // back to 20 is full again, so the cache holds only the last number.
    runSteps (*engine, *driver,
    {
        { 20, 100, { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 0 }, { 0xb0, 38, 100 } } },
        { 20, 110, { { 0xb0, 38, 110 } } },
        { 20, 200, { { 0xb0, 6, 1 }, { 0xb0, 38, 72 } } },
        { 20, 200, {} },
        { 130, 5,  { { 0xb0, 99, 1 }, { 0xb0, 98, 2 }, { 0xb0, 6, 0 }, { 0xb0, 38, 5 } } },
        { 130, 5,  {} },
        { 130, 6,  { { 0xb0, 38, 6 } } },
        { 20, 200, { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 1 }, { 0xb0, 38, 72 } } }
    });
}

TEST_F (NrpnSendTest, EachCachedSendIsOneBlock)
{
    engine->sendNrpnCached (20, 100, 0, 0.0);
    const auto sent = driver->getSentMessages();
    // A full group is four messages, and the fake driver must record all of them under the first
    // one's block index.
    ASSERT_EQ (sent.size(), 4u);

    for (auto& m : sent)
        EXPECT_EQ (m.blockIndex, sent[0].blockIndex);
}

TEST_F (NrpnSendTest, TheCacheStartsAfreshWheneverSomethingElseMovesTheSynthesizersNrpn)
{
    const Bytes full[] = { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 0 }, { 0xb0, 38, 101 } };

    // Each case reaches the synthesizer's NRPN state by another path; afterwards, 20=101 must go
    // out in full even though its number and MSB match the cache.
    const struct { const char* what; std::function<void (MidiCntrState&)> disturb; } cases[] =
    {
        { "global NRPN",         [] (MidiCntrState& e) { e.sendNrpn (386, 3); } },
        { "channel change",      [] (MidiCntrState& e) { e.setMidiChannel (2); e.setMidiChannel (1); } },
        { "output reopened",     [] (MidiCntrState& e) { e.openPort (false, e.getPorts().selectedOutput.load()); } },
        { "controller 99",       [] (MidiCntrState& e) { e.getPorts().sendController (1, 99, 5); } },
        { "controller 38",       [] (MidiCntrState& e) { e.getPorts().sendController (1, 38, 5); } }
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        engine->sendNrpnCached (20, 100, 0, 0.0);
        c.disturb (*engine);
        // Cleared after the disturbance, so only the resend is compared with the full group.
        driver->clearSent();

        engine->sendNrpnCached (20, 101, 0, 0.0);
        EXPECT_EQ (takeSent (*driver), std::vector<Bytes> (std::begin (full), std::end (full)));
    }
}

TEST_F (NrpnSendTest, AValueTheSynthesizerChangedItselfIsSentAgain)
{
    // An edit on the synthesizer's front panel comes in as NRPN: a send of the value the
    // cache last sent for that number must reach the synthesizer again.
    auto frontPanel = [this] (int nrpn, int value)
    {
        // Feeds the four controllers from the synthesizer, split as the engine sends them: 99 gets
        // nrpn>>7, 98 gets nrpn&0x7f, 6 gets value>>7, 38 gets value&0x7f; for example 21=7
        // arrives as 0, 21, 0, 7.
        for (const auto& [controller, data] : { std::pair { 99, nrpn >> 7 }, { 98, nrpn & 0x7f }, { 6, value >> 7 }, { 38, value & 0x7f } })
            driver->deliver (fromSynth, juce::MidiMessage::controllerEvent (1, controller, data));
    };

    engine->sendNrpnCached (20, 100, 0, 0.0);
    frontPanel (21, 7);
    driver->clearSent();
    engine->sendNrpnCached (20, 101, 0, 0.0);
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> { { 0xb0, 38, 101 } })) << "another number leaves the cache";

    // An incoming edit of number 20 itself makes the cached 101 stale, so the next send of 101
    // must be full.
    frontPanel (20, 102);
    driver->clearSent();
    engine->sendNrpnCached (20, 101, 0, 0.0);
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 0 }, { 0xb0, 38, 101 } }));
}

TEST_F (NrpnSendTest, OtherControllersLeaveTheCacheAlone)
{
    engine->sendNrpnCached (20, 100, 0, 0.0);
    // Volume controller 7 and a note-on touch none of the NRPN controllers, so only the data LSB
    // follows.
    engine->getPorts().sendController (1, 7, 100);
    engine->sendNoteOn (1, 60, 100);
    driver->clearSent();

    engine->sendNrpnCached (20, 101, 0, 0.0);
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> { { 0xb0, 38, 101 } }));
}

TEST_F (NrpnSendTest, GlobalNrpnGoesOutInFullOnTheChannel)
{
    engine->setMidiChannel (3);
    // The uncached send repeats all four messages each time. 386 = 3*128+2 gives 99=3 and 98=2,
    // and channel 3 gives status 0xb2.
    engine->sendNrpn (386, 3);
    engine->sendNrpn (386, 3);
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> {
        { 0xb2, 99, 3 }, { 0xb2, 98, 2 }, { 0xb2, 6, 0 }, { 0xb2, 38, 3 },
        { 0xb2, 99, 3 }, { 0xb2, 98, 2 }, { 0xb2, 6, 0 }, { 0xb2, 38, 3 } }));
}

TEST_F (NrpnSendTest, ClosedOutputSendsNothing)
{
    engine->getPorts().closeDevice (false, engine->getPorts().selectedOutput.load());

    engine->sendNrpnCached (21, 5, 0, 0.0);
    engine->sendNrpn (386, 1);
    engine->requestGlobalDump();
    engine->sendNoteOn (1, 60, 100);
    engine->selectProgram (0, 1, true, false);
    // None of the five calls of any kind may reach the driver while the output is closed.
    EXPECT_TRUE (takeSent (*driver).empty());
    // A cached send to a closed output records no number, so the cache reports -1.
    EXPECT_EQ (engine->getPorts().getNrpnCacheState().lastNrpnNumber, -1);
}

TEST_F (NrpnSendTest, ADelayedSendFallsDueAfterTheDelay)
{
    const auto before = juce::Time::getMillisecondCounterHiRes();
    engine->sendNrpnCached (20, 100, 60, 48000.0);
    const auto sent = driver->getSentMessages();

    ASSERT_EQ (sent.size(), 4u);

    for (auto& m : sent)
    {
        // The test expects a delay of 60 at this sample rate to put every message at least 60 ms
        // and under 80 ms ahead.
        EXPECT_GE (m.dueMs, before + 60.0);
        EXPECT_LT (m.dueMs, before + 80.0);
    }
}

TEST_F (NrpnSendTest, SendsMadeWhileADelayedGroupWaitsGoAtOnceAndInFull)
{
    // Host automation queues NRPN 20 for later; an editor edit of NRPN 20 follows. It must
    // not wait, and it overtakes the queued group, so neither may rely on the other.
    engine->sendNrpnCached (20, 1, 0, 0.0);
    driver->clearSent();

    const auto before = juce::Time::getMillisecondCounterHiRes();
    engine->sendNrpnCached (20, 100, 200, 44100.0);
    auto sent = driver->getSentMessages();
    ASSERT_EQ (sent.size(), 4u);
    // The delayed group still starts with controller 99, so it goes in full whatever the cache
    // holds.
    EXPECT_EQ (bytesOf (sent[0].message), (Bytes { 0xb0, 99, 0 }));
    EXPECT_GE (sent[0].dueMs, before + 200.0);
    driver->clearSent();

    engine->sendNrpnCached (20, 101, 0, 0.0);
    sent = driver->getSentMessages();
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_EQ (bytesOf (sent[0].message), (Bytes { 0xb0, 99, 0 }));
    EXPECT_EQ (bytesOf (sent[1].message), (Bytes { 0xb0, 98, 20 }));
    EXPECT_EQ (bytesOf (sent[3].message), (Bytes { 0xb0, 38, 101 }));
    // The immediate group is due within 50 ms, well ahead of the group queued 200 ms out.
    EXPECT_LT (sent[0].dueMs, before + 50.0);

    // What the synthesizer will hold once the queue has drained.
    const auto cache = engine->getPorts().getNrpnCacheState();
    EXPECT_EQ (cache.lastNrpnNumber, 20);
    // The cache reports 100 from the delayed group, not 101, because that group reaches the
    // synthesizer last.
    EXPECT_EQ (cache.lastNrpnLsb, 100);
}

TEST_F (NrpnSendTest, AProgramChangeLandsAfterTheValuesSentBeforeItAndBeforeThoseSentAfterIt)
{
    // Host automation queues NRPN 20 = 161 for later; a program is selected meanwhile and
    // the same value is sent again at once. The new program must not overtake the queued
    // value, nor the value sent after it the new program.
    const std::vector<Bytes> group { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 1 }, { 0xb0, 38, 33 } };

    // 161 = 1*128+33, so the group carries 6=1 and 38=33.
    engine->sendNrpnCached (20, 161, 200, 44100.0);
    engine->selectProgram (1, 5, true, false);
    // The same value again, which would be skipped as a repeat; it must be sent in full after the
    // program change.
    engine->sendNrpnCached (20, 161, 0, 0.0);

    std::vector<Bytes> wire;

    // A due time far in the future collects everything queued to the synthesizer, in wire order.
    for (const auto& sent : driver->takeDueMessages (toSynth, juce::Time::getMillisecondCounterHiRes() + 100000.0))
        wire.push_back (bytesOf (sent.message));

    // Bank select and program change go together.
    std::vector<Bytes> expected (group);
    expected.push_back ({ 0xb0, 32, 1 });
    expected.push_back ({ 0xc0, 5 });
    expected.insert (expected.end(), group.begin(), group.end());
    EXPECT_EQ (wire, expected);
}

TEST_F (NrpnSendTest, SelectingAProgramLoadsItAndSendsBankAndProgram)
{
    engine->selectProgram (1, 5, true, true);

    EXPECT_EQ (engine->getEditBufferCopy(), engine->getProgramCopy (1, 5));
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (33) });
    EXPECT_EQ (takeChanges (*engine), (std::vector<ParamChange> { 217 * 65536 + 1, 184 * 65536 + 5 }));
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> { { 0xb0, 32, 1 }, { 0xc0, 5 } }));
    EXPECT_EQ (engine->synthBank.load(), 1);
    EXPECT_EQ (engine->synthProgram.load(), 5);
}

TEST_F (NrpnSendTest, SelectingABankWithoutMirrorTouchesNoMirror)
{
    const auto editBuffer = engine->getEditBufferCopy();
    engine->selectProgram (5, 3, true, false);
    // Program 200 is outside the 0 to 127 program range: as the expected bytes show, bank select 0
    // still goes but no program change follows.
    engine->selectProgram (0, 200, true, false);

    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
    EXPECT_TRUE (takeEvents (*engine).empty());
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> { { 0xb0, 32, 5 }, { 0xc0, 3 }, { 0xb0, 32, 0 } }));
}

TEST_F (NrpnSendTest, NotesAreClampedAndRefusedAsDocumented)
{
    // Velocity 300 is masked to 44 and 200 is clamped to 127. Channel 0 goes out as channel 1,
    // while channel 17, channel -3 and notes above 127 send nothing. A note-off uses status 0x8n
    // with velocity 0.
    const struct { bool on; int channel, note, velocity; Bytes expected; } cases[] =
    {
        { true, 1, 60, 100,   { 0x90, 60, 100 } },
        { true, 1, 60, 300,   { 0x90, 60, 44 } },     // 300 & FF
        { true, 1, 60, 200,   { 0x90, 60, 127 } },
        { true, 16, 60, 1,    { 0x9f, 60, 1 } },
        { true, 0, 60, 1,     { 0x90, 60, 1 } },
        { true, 17, 60, 1,    {} },
        { true, 1, 128, 1,    {} },
        { false, 2, 61, 0,    { 0x81, 61, 0 } },
        { false, 1, 200, 0,   {} },
        { false, -3, 61, 0,   {} }
    };

    for (auto& c : cases)
    {
        if (c.on)
            engine->sendNoteOn (c.channel, c.note, c.velocity);
        else
            engine->sendNoteOff (c.channel, c.note);

        const auto sent = takeSent (*driver);

        // An empty expectation means the call must be refused outright.
        if (c.expected.empty())
            EXPECT_TRUE (sent.empty()) << c.channel << "/" << c.note;
        else
            EXPECT_EQ (sent, std::vector<Bytes> { c.expected }) << c.channel << "/" << c.note;
    }
}

TEST_F (NrpnSendTest, RequestsAreTheDocumentedBytes)
{
    // Type 5 carries bank and program, type 6 sends neither, and type 7 sends nothing.
    const struct { int type, bank, program; Bytes expected; } cases[] =
    {
        { 5, 2, 127, { 0xf0, 0x01, 0x25, 0x05, 0x02, 0x7f, 0xf7 } },
        { 5, 0, 0,   { 0xf0, 0x01, 0x25, 0x05, 0x00, 0x00, 0xf7 } },
        { 6, 9, 9,   { 0xf0, 0x01, 0x25, 0x06, 0xf7 } },
        { 7, 0, 0,   {} }
    };

    for (auto& c : cases)
    {
        engine->requestProgramDump (c.type, c.bank, c.program);
        const auto sent = takeSent (*driver);

        if (c.expected.empty())
            EXPECT_TRUE (sent.empty());
        else
            EXPECT_EQ (sent, std::vector<Bytes> { c.expected });
    }

    // The flag is set first, so the request is seen to clear it.
    engine->globalsReceived = true;
    engine->requestGlobalDump();
    EXPECT_FALSE (engine->globalsReceived.load());
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (35) });
    EXPECT_EQ (takeSent (*driver), (std::vector<Bytes> { { 0xf0, 0x01, 0x25, 0x0e, 0xf7 } }));
}

TEST_F (NrpnSendTest, GlobalRequestWithoutOutputStillGoesOffLine)
{
    // Without an output, the flag is still cleared and the event still raised; only the bytes are
    // missing.
    engine->getPorts().closeOutput();
    engine->globalsReceived = true;
    engine->requestGlobalDump();
    EXPECT_FALSE (engine->globalsReceived.load());
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (35) });
    EXPECT_TRUE (takeSent (*driver).empty());
}

TEST_F (NrpnSendTest, EditBufferByteWritesOnlyInsideTheRecord)
{
    const auto before = engine->getEditBufferCopy();
    // 300 is stored as its low byte, 44 (300-256); writes at 256 and -1 fall outside and are
    // dropped.
    engine->setEditBufferByte (20, 300);
    engine->setEditBufferByte (256, 1);
    engine->setEditBufferByte (-1, 1);

    auto expected = before;
    expected.set (20, (juce::uint8) 44);
    EXPECT_EQ (engine->getEditBufferCopy(), expected);
    // A write to the edit buffer sends nothing and raises no event.
    EXPECT_TRUE (takeSent (*driver).empty());
    EXPECT_TRUE (takeEvents (*engine).empty());
}
