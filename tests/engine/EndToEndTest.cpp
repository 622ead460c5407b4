/*
 * Runs the engine against a simulated synthesizer connected through the test driver. The tests
 * cover bank and single-program receives, cancels and restarts, late and spoiled answers, global
 * dumps, edits and notes coming from the synthesizer, and NRPN edits going to it. The fixture
 * fills the synthesizer with seeded test programs, and settle waits until the synthesizer has
 * handled all traffic before results are read. Requests are compared as the synthesizer logged
 * them: seven bytes, with the bank in byte 4 and the program in byte 5. Engine events and
 * parameter changes are drained with takeEvents and takeChanges. A second fixture lets the port
 * manager's output thread time each write, for tests that depend on what is still queued when an
 * answer arrives.
 */
#include "EngineTestHelpers.h"
#include "sim/SimulatedSynth.h"

#include <algorithm>

using namespace EngineTest;

namespace
{
    class EndToEndTest : public EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            synth = std::make_unique<SimulatedSynth> (*driver, toSynth, fromSynth);
            // Seed 77 fixes the synthesizer's programs, so every run compares against the same
            // data.
            synth->fillWithTestPrograms (77);
        }

        void TearDown() override
        {
            synth.reset();
            EngineFixture::TearDown();
        }

        void settle()
        {
            // A failed ASSERT here leaves only this helper, and the calling test carries on after
            // it. Places that must stop the test call ASSERT_TRUE (synth->waitUntilIdle())
            // directly.
            ASSERT_TRUE (synth->waitUntilIdle());
        }

        juce::Array<juce::uint8> arrayOf (const SimulatedSynth::Record& r) const
        {
            return juce::Array<juce::uint8> (r.data(), (int) r.size());
        }

        std::vector<Bytes> requestsReceived() const
        {
            std::vector<Bytes> requests;

            for (auto& sysex : synth->getReceivedSysex())
                requests.push_back (sysex);

            return requests;
        }

        /** Waits until the synthesizer has taken at least this many requests off the wire. */
        void waitForRequests (size_t count) const
        {
            // Polls every millisecond for up to 5 s and does not fail on timeout; callers check
            // the count themselves.
            const auto deadline = juce::Time::getMillisecondCounter() + 5000;

            while (requestsReceived().size() < count && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (1);
        }

        std::unique_ptr<SimulatedSynth> synth;
    };
}

TEST_F (EndToEndTest, ReceivingBankBMirrorsItExactly)
{
    const auto bankA = engine->getProgramCopy (0, 0);

    engine->transferBusy = true;
    engine->transferMode = TransferMode::receiveOneBank;
    ASSERT_TRUE (engine->startBankReceive (1));
    settle();

    std::vector<Bytes> expected;

    // One request for each program of bank B, with the bank in byte 4 and the program in byte 5,
    // in slot order.
    for (int p = 0; p < 128; ++p)
        expected.push_back ({ 0xf0, 0x01, 0x25, 0x05, 0x01, (juce::uint8) p, 0xf7 });

    EXPECT_EQ (requestsReceived(), expected);

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (engine->getProgramCopy (1, p), arrayOf (synth->getProgram (1, p))) << "program " << p;

    // Receiving bank B must leave bank A's mirror untouched.
    EXPECT_EQ (engine->getProgramCopy (0, 0), bankA);

    const auto events = takeEvents (*engine);
    // 128 progress events, one per program of bank 1, then the two closing events.
    ASSERT_EQ (events.size(), 130u);

    for (int p = 0; p < 128; ++p)
        EXPECT_EQ (events[(size_t) p], ev (37, 0, 1, p));

    EXPECT_EQ (events[128], ev (39));
    EXPECT_EQ (events[129], ev (25));
}

TEST_F (EndToEndTest, ReceivingAllBanks)
{
    engine->transferBusy = true;
    engine->transferMode = TransferMode::receiveAllBanks;
    ASSERT_TRUE (engine->startBankReceive (0));
    settle();

    // One request at a time, bank after bank, and the end announced only after bank C.
    std::vector<Bytes> expectedRequests;
    std::vector<CntrEvent> expectedEvents;

    // b runs from 0 to 2, so there are 3 * 128 = 384 requests and 384 progress events, then the
    // two closing events, 386 events in all.
    for (int b = 0; b < 3; ++b)
    {
        for (int p = 0; p < 128; ++p)
        {
            expectedRequests.push_back ({ 0xf0, 0x01, 0x25, 0x05, (juce::uint8) b, (juce::uint8) p, 0xf7 });
            expectedEvents.push_back (ev (37, 0, b, p));
        }
    }

    expectedEvents.push_back (ev (39));
    expectedEvents.push_back (ev (25));

    EXPECT_EQ (requestsReceived(), expectedRequests);
    EXPECT_EQ (takeEvents (*engine), expectedEvents);

    for (int b = 0; b < 3; ++b)
        for (int p = 0; p < 128; ++p)
            ASSERT_EQ (engine->getProgramCopy (b, p), arrayOf (synth->getProgram (b, p))) << b << "/" << p;
}

TEST_F (EndToEndTest, ASilentSynthesizerLeavesTheReceiveWaiting)
{
    synth->setSilent (true);
    // No receive is started and transferBusy stays false. Only these two flags are set, and a
    // single type 5 request for 2:0 is sent by hand.
    engine->transferMode = TransferMode::receiveOneBank;
    engine->bankReceiving = true;
    const auto before = engine->getProgramCopy (2, 0);

    engine->requestProgramDump (5, 2, 0);
    settle();
    // The extra 20 ms gives any retry time to appear; none may, since the request count must stay
    // at one.
    juce::Thread::sleep (20);

    EXPECT_EQ (requestsReceived().size(), 1u);
    EXPECT_EQ (engine->getProgramCopy (2, 0), before);
    // With no answer, nothing is stored and no event is raised.
    EXPECT_TRUE (takeEvents (*engine).empty());
}

TEST_F (EndToEndTest, ACancelledReceivesLateAnswerIsDroppedAndWhatIsAskedForAfterwardsIsTaken)
{
    // Program 5 of bank A becomes both the edit buffer and the engine's record of what the
    // synthesizer plays, so a late answer wrongly taken as a dump would change one of them.
    engine->selectProgram (0, 5, false, false);
    const auto editBuffer = engine->getEditBufferCopy();

    // Every answer comes late, so a request is on its way when the receive is cancelled.
    synth->setReplyDelayMs (30);
    engine->transferBusy = true;
    engine->transferMode = TransferMode::receiveOneBank;
    ASSERT_TRUE (engine->startBankReceive (1));

    // At 30 ms per answer, three requests sent means the receive is well under way when it is
    // cancelled.
    waitForRequests (3);

    // CANCEL, as the editor does it.
    engine->transferBusy = false;
    engine->bankReceiving = false;
    engine->transferMode = TransferMode::idle;
    settle();

    const auto requests = requestsReceived();
    ASSERT_GE (requests.size(), 3u);
    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
    // The synthesizer is still recorded as playing bank 0, program 5, so the late answer was not
    // loaded as a dump.
    EXPECT_EQ (engine->synthBank.load(), 0);
    EXPECT_EQ (engine->synthProgram.load(), 5);

    // The same program asked for again is an ordinary answer.
    const auto lastAsked = (int) requests.back()[5];
    synth->setReplyDelayMs (0);
    engine->requestProgramDump (5, 1, lastAsked);
    settle();

    // Exactly one more request must arrive: the answer to the new request does not restart the
    // cancelled chain.
    EXPECT_EQ (requestsReceived().size(), requests.size() + 1) << "the chain of requests stopped";
    // This time the answer is loaded into the edit buffer and recorded as bank 1 with that
    // program.
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (synth->getProgram (1, lastAsked)));
    EXPECT_EQ (engine->synthBank.load(), 1);
    EXPECT_EQ (engine->synthProgram.load(), lastAsked);
}

TEST_F (EndToEndTest, ACancelledReceivesLateAnswerIsDroppedAlsoWhileTheNextReceiveRuns)
{
    engine->selectProgram (0, 5, false, false);
    const auto editBuffer = engine->getEditBufferCopy();
    // mirrorBytes snapshots all of bank B, so the test can show later that the late answer landed
    // in no slot.
    const auto bankB = mirrorBytes (*engine, 1);

    // Bank B's first answer comes late; the answers behind it wait for it.
    synth->setReplyDelayMs (300);
    engine->transferBusy = true;
    engine->transferMode = TransferMode::receiveOneBank;
    ASSERT_TRUE (engine->startBankReceive (1));

    waitForRequests (1);

    // CANCEL, and at once a receive of bank C.
    engine->bankReceiving = false;
    synth->setReplyDelayMs (0);
    // Events from bank B's receive are drained, so the count below covers bank C only.
    takeEvents (*engine);
    ASSERT_TRUE (engine->startBankReceive (2));
    settle();

    const auto requests = requestsReceived();
    ASSERT_EQ (requests.size(), 129u) << "bank B's first program, then bank C's, nothing else";

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (requests[(size_t) p + 1], (Bytes { 0xf0, 0x01, 0x25, 0x05, 0x02, (juce::uint8) p, 0xf7 })) << p;

    EXPECT_EQ (mirrorBytes (*engine, 1), bankB) << "the late answer is stored nowhere";
    EXPECT_EQ (engine->getProgramCopy (2, 127), arrayOf (synth->getProgram (2, 127)));
    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
    EXPECT_EQ (std::make_pair (engine->synthBank.load(), engine->synthProgram.load()), std::make_pair (0, 5));

    const auto events = takeEvents (*engine);
    // 128 progress events plus the two closing ones. The first is for C:0, so the late B:0 answer
    // added no event.
    ASSERT_EQ (events.size(), 130u);
    EXPECT_EQ (events.front(), ev (37, 0, 2, 0));
}

TEST_F (EndToEndTest, AReceiveStartedAgainAfterCancelAsksForEachProgramOnce)
{
    struct Case
    {
        const char* what;
        int mode;
        std::vector<int> starts;    // the bank of each start; all but the last are cancelled unanswered
        int banksReceived;
    };

    // Worked counts: twelve cancels give 13 starts, so 12 first requests plus 128 make 140
    // requests and 130 events. All banks after bank A give 1 + 384 = 385 requests and 386 events.
    const Case cases[]
    {
        { "bank B, cancelled once",  TransferMode::receiveOneBank,  { 1, 1 },    1 },
        { "bank B, cancelled twice", TransferMode::receiveOneBank,  { 1, 1, 1 }, 1 },
        { "all banks after bank A",  TransferMode::receiveAllBanks, { 0, 0 },    3 },
        { "bank B, cancelled twelve times", TransferMode::receiveOneBank, std::vector<int> (13, 1), 1 },
        { "bank B after bank A cancelled nine times", TransferMode::receiveOneBank, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }, 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        engine->selectProgram (0, 5, false, false);
        const auto editBuffer = engine->getEditBufferCopy();
        // Settles before clearing the log, so the traffic from selecting the program is not
        // counted.
        settle();
        synth->clearLog();
        takeEvents (*engine);

        // The synthesizer keeps its answers while the user cancels and starts again.
        synth->holdAnswers (true);

        for (auto bank : c.starts)
        {
            // Clearing bankReceiving before each start stands for the CANCEL of the previous
            // start.
            engine->bankReceiving = false;
            engine->transferBusy = true;
            engine->transferMode = c.mode;
            ASSERT_TRUE (engine->startBankReceive (bank));
        }

        ASSERT_TRUE (synth->waitUntilIdle());
        // With answers held, each start has sent exactly its first request.
        ASSERT_EQ (requestsReceived().size(), c.starts.size());
        synth->holdAnswers (false);
        settle();

        const auto numPrograms = (size_t) c.banksReceived * 128;
        // The last start's first request is one of its 128, so each earlier start adds only the
        // one request it already sent. The held answers to those earlier starts trigger no further
        // requests.
        EXPECT_EQ (requestsReceived().size(), c.starts.size() - 1 + numPrograms) << "each program once";

        const auto events = takeEvents (*engine);
        ASSERT_EQ (events.size(), numPrograms + 2);

        // Event i belongs to bank starts.back() + i / 128 and program i % 128. In the all-banks
        // case, i = 130 is bank 1, program 2.
        for (size_t i = 0; i < numPrograms; ++i)
            ASSERT_EQ (events[i], ev (37, 0, c.starts.back() + (int) i / 128, (int) i % 128)) << i;

        EXPECT_EQ (events[numPrograms], ev (39));
        EXPECT_EQ (events[numPrograms + 1], ev (25));

        for (int b = c.starts.back(); b < c.starts.back() + c.banksReceived; ++b)
            for (int p = 0; p < 128; ++p)
                ASSERT_EQ (engine->getProgramCopy (b, p), arrayOf (synth->getProgram (b, p))) << b << "/" << p;

        EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
        EXPECT_EQ (std::make_pair (engine->synthBank.load(), engine->synthProgram.load()), std::make_pair (0, 5));

        // Resets the flags so the next case starts idle.
        engine->bankReceiving = false;
        engine->transferBusy = false;
        engine->transferMode = TransferMode::idle;
    }
}

TEST_F (EndToEndTest, AnAnswerLaterThanTheReplyWindowIsAnOrdinaryDump)
{
    MidiCntrState::Options options;
    // A 150 ms reply window, well below the 400 ms the answer takes.
    options.bankReplyWindowMs = 150;
    // The engine is rebuilt with these options, so its ports must be opened again.
    engine = makeEngine (driver, true, options);
    openSimPorts (*engine);

    synth->setReplyDelayMs (400);
    engine->transferBusy = true;
    engine->transferMode = TransferMode::receiveOneBank;
    ASSERT_TRUE (engine->startBankReceive (1));
    // The receive is cancelled at once, and its answer comes 400 ms later, outside the window.
    engine->bankReceiving = false;
    engine->transferBusy = false;
    settle();

    // Past the window the answer is an ordinary dump: it fills the edit buffer and moves synthBank
    // and synthProgram to 1 and 0.
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (synth->getProgram (1, 0)));
    EXPECT_EQ (std::make_pair (engine->synthBank.load(), engine->synthProgram.load()), std::make_pair (1, 0));
}

TEST_F (EndToEndTest, TheRunningReceiveWaitsForItsAnswerPastTheReplyWindow)
{
    MidiCntrState::Options options;
    options.bankReplyWindowMs = 150;
    engine = makeEngine (driver, true, options);
    openSimPorts (*engine);
    const auto editBuffer = engine->getEditBufferCopy();

    // Only the first answer is late.
    synth->setReplyDelayMs (400);
    engine->transferBusy = true;
    engine->transferMode = TransferMode::receiveOneBank;
    ASSERT_TRUE (engine->startBankReceive (1));

    waitForRequests (1);

    // The first answer is already delayed by 400 ms, past the 150 ms window; the later answers
    // come at once.
    synth->setReplyDelayMs (0);
    settle();

    // Exactly one request per program, so waiting past the window caused no resend.
    EXPECT_EQ (requestsReceived().size(), 128u);

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (engine->getProgramCopy (1, p), arrayOf (synth->getProgram (1, p))) << "program " << p;

    // A running receive stores its answers in the bank only and leaves the edit buffer alone.
    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
}

TEST_F (EndToEndTest, AReceiveStoppedAfterWaitingPastTheReplyWindowDropsTheAnswerThatFollows)
{
    // The receive of bank B waits past the reply window (its no-answer warning showing);
    // then it stops, and the synthesizer's answer comes right after, or a window later.
    constexpr int windowMs = 300;

    struct Case
    {
        const char* what;
        bool startsBankC;     // stopped by starting a receive of bank C; else by CANCEL
        int answerAfterMs;    // from the stop
        bool dropped;
    };

    const Case cases[]
    {
        { "CANCEL, the answer just after",                         false, 0,                true },
        { "a receive of bank C started, the answer just after",    true,  0,                true },
        { "CANCEL, the answer a reply window later",               false, 2 * windowMs,     false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MidiCntrState::Options options;
        options.bankReplyWindowMs = windowMs;
        // Synthesizer and engine are rebuilt in each case. The old synthesizer goes first, and the
        // new one is made only after the new engine's ports are open.
        synth.reset();
        engine = makeEngine (driver, true, options);
        openSimPorts (*engine);
        synth = std::make_unique<SimulatedSynth> (*driver, toSynth, fromSynth);
        synth->fillWithTestPrograms (77);

        engine->selectProgram (0, 5, false, false);
        const auto editBuffer = engine->getEditBufferCopy();
        const auto slotB0 = engine->getProgramCopy (1, 0);
        ASSERT_NE (slotB0, arrayOf (synth->getProgram (1, 0))) << "a stored answer would show";

        synth->holdAnswers (true);
        engine->transferBusy = true;
        engine->transferMode = TransferMode::receiveOneBank;
        ASSERT_TRUE (engine->startBankReceive (1));
        waitForRequests (1);
        // Holding the answer for two windows makes the receive wait past its reply window before
        // it is stopped.
        juce::Thread::sleep (2 * windowMs);

        if (c.startsBankC)
        {
            ASSERT_TRUE (engine->startBankReceive (2));
        }
        else
        {
            engine->transferBusy = false;
            engine->cancelBankReceive();
            engine->transferMode = TransferMode::idle;
        }

        // Zero for an answer right after the stop, 600 ms for one that comes two windows later.
        juce::Thread::sleep (c.answerAfterMs);
        synth->holdAnswers (false);
        settle();

        // The bank and program the engine believes the synthesizer plays; they stay 0 and 5 when
        // the answer is dropped.
        const auto loaded = std::make_pair (engine->synthBank.load(), engine->synthProgram.load());

        if (c.dropped)
        {
            EXPECT_EQ (engine->getProgramCopy (1, 0), slotB0) << "stored in a bank slot";
            EXPECT_EQ (engine->getEditBufferCopy(), editBuffer) << "loaded as a dump";
            EXPECT_EQ (loaded, std::make_pair (0, 5));
        }
        else
        {
            EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (synth->getProgram (1, 0)));
            EXPECT_EQ (loaded, std::make_pair (1, 0));
        }

        if (c.startsBankC)
        {
            // B:0, then each program of bank C once.
            EXPECT_EQ (requestsReceived().size(), 129u);

            for (int p = 0; p < 128; ++p)
                ASSERT_EQ (engine->getProgramCopy (2, p), arrayOf (synth->getProgram (2, p))) << "program " << p;
        }

        // Leaves the engine idle before the next case rebuilds it.
        engine->cancelBankReceive();
        engine->transferBusy = false;
        engine->transferMode = TransferMode::idle;
    }
}

TEST_F (EndToEndTest, RequestsAreRememberedInWireOrderWhileTheMidiThreadIsHeldUp)
{
    // The answer to A:1 arrives while the bank lock is busy, which holds up the MIDI input
    // thread; meanwhile the user cancels and starts a receive of bank C.
    engine->selectProgram (0, 5, false, false);
    const auto editBuffer = engine->getEditBufferCopy();
    const auto slotA2 = engine->getProgramCopy (0, 1);
    ASSERT_NE (slotA2, arrayOf (synth->getProgram (0, 1))) << "a stored answer would show";

    engine->transferBusy = true;
    engine->transferMode = TransferMode::receiveOneBank;

    {
        // While this lock is held, the MIDI thread waits when it comes to store an answer, so the
        // cancel and the new start below happen before that answer is handled.
        const juce::ScopedLock heldUp (engine->getBankLock());
        ASSERT_TRUE (engine->startBankReceive (0));

        // Whether or not the request for A:2 gets out, the MIDI thread then waits for the lock.
        auto requestsSent = [this]
        {
            const auto sent = driver->getSentBytes();
            // A request is a 7-byte message with 0x05 in byte 3, like the expected requests below.
            return std::count_if (sent.begin(), sent.end(), [] (const Bytes& b) { return b.size() == 7 && b[3] == 0x05; });
        };

        const auto deadline = juce::Time::getMillisecondCounter() + 1000;

        // Waits up to 1 s for the first two requests.
        while (requestsSent() < 2 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);

        engine->cancelBankReceive();
        ASSERT_TRUE (engine->startBankReceive (2));
    }

    settle();

    const auto requests = requestsReceived();
    ASSERT_EQ (requests.size(), 130u) << "A:1, A:2, then each program of bank C once";
    EXPECT_EQ (requests[0], (Bytes { 0xf0, 0x01, 0x25, 0x05, 0x00, 0x00, 0xf7 }));
    EXPECT_EQ (requests[1], (Bytes { 0xf0, 0x01, 0x25, 0x05, 0x00, 0x01, 0xf7 }));

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (requests[(size_t) p + 2], (Bytes { 0xf0, 0x01, 0x25, 0x05, 0x02, (juce::uint8) p, 0xf7 })) << p;

    // Program 0's request went out while its receive ran, and its answer is stored even though it
    // is handled after the cancel. Program 1's slot must stay unchanged.
    EXPECT_EQ (engine->getProgramCopy (0, 0), arrayOf (synth->getProgram (0, 0))) << "answered while its receive ran";
    EXPECT_EQ (engine->getProgramCopy (0, 1), slotA2) << "the cancelled receive's answer is stored";

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (engine->getProgramCopy (2, p), arrayOf (synth->getProgram (2, p))) << "program " << p;

    EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
    // Neither answer was loaded as a dump.
    EXPECT_EQ (std::make_pair (engine->synthBank.load(), engine->synthProgram.load()), std::make_pair (0, 5));
}

TEST_F (EndToEndTest, AnAnswerWithAnotherProgramIsStoredWhereItSays)
{
    // A request for 2:3 is answered with program 40 of bank 0.
    synth->setAnswerWithProgram (0, 40);
    engine->requestProgramDump (5, 2, 3);
    settle();

    // The dump's own bank and program decide where it goes: slot 0:40, the edit buffer, and
    // synthBank and synthProgram.
    EXPECT_EQ (engine->getProgramCopy (0, 40), arrayOf (synth->getProgram (0, 40)));
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (synth->getProgram (0, 40)));
    EXPECT_EQ (engine->synthBank.load(), 0);
    EXPECT_EQ (engine->synthProgram.load(), 40);
}

TEST_F (EndToEndTest, SpoiledAnswersChangeNothing)
{
    using Fault = SimulatedSynth::Fault;

    // Each Fault value spoils every answer while it is set. The same engine serves all of them, so
    // one spoiled answer must not upset the handling of the next.
    for (auto fault : { Fault::wrongMaker, Fault::wrongModel, Fault::truncated, Fault::unterminated, Fault::identityReply })
    {
        SCOPED_TRACE ((int) fault);
        synth->setAnswerFault (fault);
        const auto editBuffer = engine->getEditBufferCopy();
        const auto slot = engine->getProgramCopy (1, 1);

        engine->requestProgramDump (5, 1, 1);
        // A stored-program request for 1:1, and a type 6 request for the sound being played.
        engine->requestProgramDump (6, 0, 0);

        // A global dump of any length counts, so only a foreign one may be refused.
        const bool foreign = fault == Fault::wrongMaker || fault == Fault::wrongModel || fault == Fault::identityReply;

        if (foreign)
            engine->requestGlobalDump();

        settle();

        EXPECT_EQ (engine->getEditBufferCopy(), editBuffer);
        EXPECT_EQ (engine->getProgramCopy (1, 1), slot);
        EXPECT_FALSE (engine->globalsReceived.load());
        // ev (35) is what the global request produces by itself; GlobalRequestGoesOnLine shows it
        // before ev (34). A refused global answer adds nothing after it.
        EXPECT_EQ (takeEvents (*engine), foreign ? std::vector<CntrEvent> { ev (35) } : std::vector<CntrEvent>());
    }

    // A good answer after an unterminated one is still understood.
    synth->setAnswerFault (Fault::none);
    engine->requestProgramDump (6, 0, 0);
    settle();
    // The engine must find the next message after an answer that never ended.
    EXPECT_EQ (engine->getEditBufferCopy(), arrayOf (synth->getEditBuffer()));
}

TEST_F (EndToEndTest, GlobalRequestGoesOnLine)
{
    // Sets global 0 to 12, global 2 to 5 and global 21 to 1; each must be read back after the
    // dump.
    synth->setGlobal (0, 12);
    synth->setGlobal (2, 5);
    synth->setGlobal (21, 1);
    engine->requestGlobalDump();
    settle();

    EXPECT_TRUE (engine->globalsReceived.load());
    EXPECT_EQ (engine->getSynthGlobal (0), 12);
    EXPECT_EQ (engine->getSynthGlobal (2), 5);
    EXPECT_EQ (engine->getSynthGlobal (21), 1);
    // ev (35) from the request, then ev (34) once the dump is taken.
    EXPECT_EQ (takeEvents (*engine), (std::vector<CntrEvent> { ev (35), ev (34) }));
}

TEST_F (EndToEndTest, AnEditOnTheSynthesizerBecomesAParameterChange)
{
    // The synthesizer sends on channel 9.
    synth->setSendChannel (9);
    synth->editParameter (29, 77);         // volume: program byte 40
    synth->editParameter (114, 3);         // oscillator 1 sub level: program byte 5
    synth->editParameter (385, 60);        // global fine tune
    settle();

    // Program parameters come out as changes to their program bytes, 29 to byte 40 and 114 to byte
    // 5. The global goes to synthGlobal (1) instead and yields no change.
    EXPECT_EQ (takeChanges (*engine), (std::vector<ParamChange> { ParamChangeWord::make (40, 77), ParamChangeWord::make (5, 3) }));
    // Exactly one event, ev (24, 0, 0, 1), for all three edits.
    EXPECT_EQ (takeEvents (*engine), std::vector<CntrEvent> { ev (24, 0, 0, 1) });
    EXPECT_EQ (engine->getSynthGlobal (1), 60);
}

TEST_F (EndToEndTest, NotesBendAndProgramChangesFromTheSynthesizer)
{
    synth->playNote (60, 100);
    synth->bend (8192);
    synth->releaseNote (60);
    synth->changeProgram (2, 17);
    settle();

    // Note 60 at velocity 100 gives ev (16, 1, 60, 100). The bend of 8192 arrives as 64, which is
    // 8192 / 128. The release gives velocity 0, and the program change gives ev (33).
    EXPECT_EQ (takeEvents (*engine), (std::vector<CntrEvent> { ev (16, 1, 60, 100), ev (19, 1, 0, 64), ev (17, 1, 60, 0), ev (33) }));
    // The bend keeps its full 8192 at index 441; then come bank 2 at 217 and program 17 at 184.
    EXPECT_EQ (takeChanges (*engine), (std::vector<ParamChange> { ParamChangeWord::make (441, 8192),
                                                                  ParamChangeWord::make (217, 2),
                                                                  ParamChangeWord::make (184, 17) }));
    EXPECT_EQ (engine->getEditBufferCopy(), engine->getProgramCopy (2, 17));

    // The note buffer is read under the MIDI lock and holds the note-on and the note-off, 2
    // events.
    const juce::ScopedLock sl (engine->getMidiLock());
    EXPECT_EQ (engine->synthNoteBuffer.getNumEvents(), 2);
}

TEST_F (EndToEndTest, EditsInTheEngineLandOnTheRightParameter)
{
    // A knob drag, a global setting in between, a change of channel and of port, and host
    // automation arriving late: every value must land on the parameter that was edited.
    const auto& table = engine->paramInfo;
    std::vector<SimulatedSynth::AppliedNrpn> expected;

    // Sends one cached NRPN for a program byte and records, in send order, the number and value
    // the synthesizer must apply.
    auto edit = [&] (int byteIndex, int value, int delayMs = 0)
    {
        engine->sendNrpnCached (table.getNrpnNumber (byteIndex), value, delayMs, 44100.0);
        expected.push_back ({ table.getNrpnNumber (byteIndex), value });
    };

    // Forty values on one byte, as a knob drag produces.
    for (int v = 100; v < 140; ++v)
        edit (20, v);

    edit (25, 200);
    // An uncached global NRPN in the middle of the edits. 386 lands on global 2, which is checked
    // at the end, just as 385 landed on global 1 above.
    engine->sendNrpn (386, 3);
    expected.push_back ({ 386, 3 });
    edit (25, 201);
    engine->setMidiChannel (1);
    edit (25, 202);
    settle();   // reopening the output drops what it still had queued, as a real port does
    engine->openPort (false, engine->getPorts().selectedOutput.load());
    settle();
    edit (5, 64);

    // Automation delayed by 40 ms mixed with edits sent at once: the undelayed edits arrive
    // first, and each value still lands on the parameter that was edited.
    edit (0, 60, 40);
    edit (0, 61, 0);
    edit (0, 190, 40);
    edit (1, 7, 0);
    // The last four edits were recorded in send order. They are replaced by wire order: the two
    // undelayed values, 61 and 7, then the delayed 60 and 190.
    expected.resize (expected.size() - 4);
    const auto nrpn0 = table.getNrpnNumber (0), nrpn1 = table.getNrpnNumber (1);
    expected.insert (expected.end(), { { nrpn0, 61 }, { nrpn1, 7 }, { nrpn0, 60 }, { nrpn0, 190 } });
    settle();
    edit (1, 8, 0);    // after the wait the cache describes the last delayed group
    edit (0, 191, 0);
    settle();

    // The synthesizer's applied list must match in every value, number and position.
    EXPECT_EQ (synth->getAppliedNrpns(), expected);
    EXPECT_EQ (synth->getGlobals()[2], 3);
}

TEST_F (EndToEndTest, SelectingAProgramSwitchesTheSynthesizer)
{
    engine->selectProgram (2, 99, true, false);
    settle();

    EXPECT_EQ (synth->getCurrentBank(), 2);
    EXPECT_EQ (synth->getCurrentProgram(), 99);
}

namespace
{
    /** The end-to-end set-up with the output as the product's: the port manager's output
        thread writes each message when it falls due, only the device write replaced.
    */
    class ProductOutputEndToEndTest : public EndToEndTest
    {
    protected:
        void SetUp() override
        {
            EndToEndTest::SetUp();
            // From here the port manager's output thread times the writes. The port is reopened on
            // the synthesizer's device name so that path is in use.
            driver->setTimedByPortManager (true);
            engine->openPort (false, engine->getPorts().getDeviceNames (false).indexOf (toSynth));
            ASSERT_TRUE (engine->getPorts().isOutputOpen());
        }

        // Messages still queued in the output thread.
        int waitingInTheOutput() const   { return engine->getPorts().getOutputThread().getNumWaiting(); }

        void untilTheOutputIsWritten()
        {
            // Polls for up to 10 s for the queue to empty, fails if it does not, then lets the
            // synthesizer finish.
            const auto deadline = juce::Time::getMillisecondCounter() + 10000;

            while (waitingInTheOutput() > 0 && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (1);

            ASSERT_EQ (waitingInTheOutput(), 0);
            settle();
        }
    };
}

TEST_F (ProductOutputEndToEndTest, AnEditWrittenLongAgoIsNeverLaidOnAProgramFromTheSynthesizer)
{
    // A long session is made by letting the send counter skip: the edit's NRPN is written,
    // the session sends that many more, and the synthesizer then plays another program.
    // Only an edit still on its way when the program arrives lands on it.
    constexpr juce::uint64 oldEnd = 1ull << 32;

    struct Case
    {
        const char* what;
        juce::uint64 sentBefore;   // sends made before the edit
        juce::uint64 sentAfter;    // sends made after it, before the program
        bool stillOnItsWay;
    };

    // Worked example: the third case writes the edit at send 2^32 - 16, and the program comes 2^31
    // + 1 sends later, past 2^32. The fifth case leaves the edit queued for 400 ms just as the
    // count reaches 2^32 - 2.
    const Case cases[]
    {
        { "the edit written, 2^31 sends later",              0,              (1ull << 31) + 1, false },
        { "the edit written, 2^32 - 2 sends later",          0,              oldEnd - 2,       false },
        { "the edit written near the 32-bit end, 2^31 later", oldEnd - 16,   (1ull << 31) + 1, false },
        { "the edit written past the 32-bit end",            oldEnd + 5,     (1ull << 31) + 1, false },
        { "the edit on its way at the 32-bit end",           oldEnd - 2,     0,                true },
        { "the edit on its way past 2^31 sends",             (1ull << 31) + 7, 0,              true },
    };

    constexpr int bank = 1, slot = 9, editedByte = 20, otherByte = 25;
    const auto& table = engine->paramInfo;

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        untilTheOutputIsWritten();
        const auto program = engine->getProgramCopy (bank, slot);
        // An edit value that differs from the stored byte: 6 when the program holds 5, and 5
        // otherwise.
        const int editValue = program[editedByte] == 5 ? 6 : 5;

        // Advances the output's send counter by sentBefore before the edit.
        engine->getPorts().skipTicketsForTests (c.sentBefore);
        // A 400 ms delay keeps the edit queued when it must still be on its way.
        engine->sendNrpnCached (table.getNrpnNumber (editedByte), editValue, c.stillOnItsWay ? 400 : 0, 1000.0);

        if (! c.stillOnItsWay)
        {
            untilTheOutputIsWritten();
            engine->getPorts().skipTicketsForTests (c.sentAfter);
            // Flipping the lowest bit gives a value the program does not hold, so a real send
            // follows the skip of sentAfter.
            engine->sendNrpnCached (table.getNrpnNumber (otherByte), program[otherByte] ^ 1, 0, 1000.0);
            untilTheOutputIsWritten();
        }

        synth->changeProgram (bank, slot);
        settle();

        if (c.stillOnItsWay)
        {
            // Confirms the case's premise: the edit must still be queued when the program arrives.
            ASSERT_GT (waitingInTheOutput(), 0) << "the edit left before the program arrived";
        }

        // Only a queued edit is laid on the arriving program; an edit written long ago leaves the
        // program's own byte.
        EXPECT_EQ ((int) engine->getEditBufferCopy()[editedByte], c.stillOnItsWay ? editValue : (int) program[editedByte]);
        // Drains the delayed edit so the next case starts with an empty output.
        untilTheOutputIsWritten();
    }
}

TEST_F (ProductOutputEndToEndTest, WhatARequestBringsFollowsTheOrderOnTheWire)
{
    // The synthesizer answers a request with what it had when the request reached it, a
    // cable's time later; whatever reaches it after the request lands on top there: a
    // program change replaces the answer, an edit changes it. However the user's actions
    // and the answer cross, the engine's sound ends as the synthesizer's.
    constexpr int answerTravelMs = 96;     // a 298-byte message at 3,125 bytes a second
    constexpr int automatedByte = 20, knobByte = 25;
    constexpr int startBank = 0, startSlot = 3, chosenBank = 1, chosenSlot = 6, askedSlot = 9;

    const auto& table = engine->paramInfo;

    for (auto byte : { automatedByte, knobByte })
    {
        // Both bytes must be NRPNs the output follows and must map back to themselves, or the
        // cases would test nothing.
        ASSERT_LT (table.getNrpnNumber (byte), MIDI_PORTS_Control::numFollowedNrpns);
        ASSERT_EQ (table.getProgramByteForNrpn (table.getNrpnNumber (byte)), byte);
    }

    std::vector<int> targets;

    // Gives the synthesizer the engine's own byte for each NRPN, so an edit lands on the same byte
    // on both sides.
    for (int number = 0; number < ParamInfoTable::numNrpns; ++number)
        targets.push_back (table.getProgramByteForNrpn (number));

    synth->setNrpnTargets (targets);

    enum class Action { none, chooseProgram, turnKnob };

    struct Case
    {
        const char* what;
        int requestType;            // 6: the sound being played (RECEIVE); 5: a stored program
        int automationDelayMs;      // host automation of one byte waits this long in the output; 0: none
        Action before;              // just before the request
        Action after;               // msAfter after the request
        int msAfter;
    };

    const Case cases[]
    {
        { "a program chosen 30 ms into the answer to RECEIVE",               6, 0,   Action::none, Action::chooseProgram, 30 },
        { "a program chosen 60 ms into the answer to RECEIVE",               6, 0,   Action::none, Action::chooseProgram, 60 },
        { "a program chosen 30 ms into the answer to a program request",     5, 0,   Action::none, Action::chooseProgram, 30 },
        { "a program chosen behind delayed automation, then RECEIVE",        6, 300, Action::chooseProgram, Action::none, 0 },
        { "a knob turned at once after RECEIVE behind delayed automation",   6, 300, Action::none, Action::turnKnob, 0 },
        { "a knob turned 30 ms after RECEIVE behind delayed automation",     6, 300, Action::none, Action::turnKnob, 30 },
        { "a knob turned 60 ms after RECEIVE behind delayed automation",     6, 300, Action::none, Action::turnKnob, 60 },
        { "a program chosen, then RECEIVE",                                  6, 0,   Action::chooseProgram, Action::none, 0 },
        { "a program chosen once the answer to RECEIVE is in",               6, 0,   Action::none, Action::chooseProgram, 300 },
        { "a knob turned 30 ms into the answer to RECEIVE",                  6, 0,   Action::none, Action::turnKnob, 30 },
        { "delayed automation crossing the answer to RECEIVE",               6, 300, Action::none, Action::none, 0 },
    };

    // round changes the chosen values from one case to the next.
    int round = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ++round;
        synth->setReplyDelayMs (0);
        untilTheOutputIsWritten();

        // Mirror and synthesizer agree on the programs, and both play the starting one.
        for (auto slot : { startBank * 128 + startSlot, chosenBank * 128 + chosenSlot })
        {
            // Copies both programs from the synthesizer into the engine's mirror so the two agree;
            // slot encodes bank * 128 + program.
            const auto record = synth->getProgram (slot / 128, slot % 128);
            engine->storeProgram (true, slot / 128, slot % 128, record.data(), (int) record.size());
        }

        // Both sides play the starting program, which is checked byte for byte below.
        engine->selectProgram (startBank, startSlot, true, false);
        untilTheOutputIsWritten();
        ASSERT_EQ (engine->getEditBufferCopy(), arrayOf (synth->getEditBuffer()));

        // Values neither program holds, new in every round.
        auto newValue = [&] (int byte, int offset)
        {
            const auto maximum = table.getMaximum (byte);
            // Worked example: round 2 with offset 3 gives 17 % (maximum + 1). If either program
            // holds 17 the value steps to 18, wrapping to 0 past maximum.
            auto value = (round * 7 + offset) % (maximum + 1);

            while (value == synth->getProgram (startBank, startSlot)[(size_t) byte]
                   || value == synth->getProgram (chosenBank, chosenSlot)[(size_t) byte])
                value = (value + 1) % (maximum + 1);

            return value;
        };

        auto edit = [&] (int byte, int value, int delayMs)
        {
            engine->sendNrpnCached (table.getNrpnNumber (byte), value, delayMs, 1000.0);
            // The edit goes both to the output and into the engine's edit buffer, as a user's edit
            // would.
            engine->setEditBufferByte (byte, value);
        };

        auto act = [&] (Action action)
        {
            if (action == Action::chooseProgram)
                engine->selectProgram (chosenBank, chosenSlot, true, true);
            else if (action == Action::turnKnob)
                edit (knobByte, newValue (knobByte, 3), 0);
        };

        if (c.automationDelayMs > 0)
            edit (automatedByte, newValue (automatedByte, 1), c.automationDelayMs);

        act (c.before);
        // Set after the before action, so only the answer to the request travels for 96 ms.
        synth->setReplyDelayMs (answerTravelMs);
        const auto requestedMs = juce::Time::getMillisecondCounterHiRes();

        if (c.requestType == 5)
            engine->requestProgramDump (5, chosenBank, askedSlot);
        else
            engine->requestProgramDump (6, 0, 0);

        if (c.after != Action::none)
        {
            // Sleeps until msAfter past the request, or not at all if that time has already
            // passed.
            juce::Thread::sleep (juce::jmax (0, (int) (requestedMs + c.msAfter - juce::Time::getMillisecondCounterHiRes())));
            act (c.after);
        }

        // Once the output is empty and the synthesizer idle, both sides must have settled.
        untilTheOutputIsWritten();

        const auto played = arrayOf (synth->getEditBuffer());
        const auto shown = engine->getEditBufferCopy();
        int bytesDiffering = 0;

        for (int i = 0; i < shown.size(); ++i)
            bytesDiffering += shown[i] != played[i] ? 1 : 0;

        // Counting the differing bytes shows how far apart the two sounds are when the check
        // fails.
        EXPECT_EQ (bytesDiffering, 0) << "the engine's sound is not the synthesizer's";
        EXPECT_EQ (shown[automatedByte], played[automatedByte]) << "the automated byte";
        EXPECT_EQ (shown[knobByte], played[knobByte]) << "the knob's byte";
        // The engine's bank and program must follow the synthesizer's.
        EXPECT_EQ (std::make_pair (engine->synthBank.load(), engine->synthProgram.load()),
                   std::make_pair (synth->getCurrentBank(), synth->getCurrentProgram()));

        if (c.requestType == 5)
        {
            EXPECT_EQ (engine->getProgramCopy (chosenBank, askedSlot), arrayOf (synth->getProgram (chosenBank, askedSlot)))
                << "the answer is stored where it says";
        }
    }
}
