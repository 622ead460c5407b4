/*
 * Drives bank receives and transmissions between the engine's mirror of the synthesizer's banks
 * and a simulated synthesizer, through the bank page's MIDI menu and the transfer overlay's CANCEL
 * button. The fixture detaches the main component from the engine, so deliverEvents hands it each
 * queued event word in turn and records the overlay's progress text after every receive-progress
 * event. runUntil pumps the message loop and delivers events until a condition holds. The tests
 * then compare those texts with slotTexts, the requests logged by the synthesizer, the dumps the
 * port driver sent, and the mirrored and the synthesizer's programs. Parameterised suites repeat
 * receives that are cancelled or restarted while answers are held back or paced.
 */
#include "BankTestHelpers.h"
#include "mainwindow/KeyBrd.h"

using namespace BankTest;

namespace
{
    // Status line texts the waits compare with ==, so they must match the top bar's wording
    // exactly.
    const juce::String noOutputText ("NO MIDI OUTPUT PORT OPEN: NOTHING SENT");
    const juce::String noAnswerText ("NO ANSWER FROM THE SYNTHESIZER");
    const juce::String onlineText ("SYN:  RIZED DSK ON-LINE");
    const juce::String offlineText ("OFF-LINE");

    // Progress texts expected for banks firstBank to lastBank, with the letter 'A' plus the bank
    // index and programs counted from 1: slotTexts (1, 1) gives "B:1" to "B:128", and slotTexts
    // (0, 2) gives 384 texts from "A:1" to "C:128".
    juce::StringArray slotTexts (int firstBank, int lastBank)
    {
        juce::StringArray texts;

        for (int bank = firstBank; bank <= lastBank; ++bank)
            for (int program = 1; program <= 128; ++program)
                texts.add (juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + ":" + juce::String (program));

        return texts;
    }

    // Declared here so the fixture can name its late-answer helper before the cases are defined
    // further down.
    struct LateAnswerCase;

    /** The main component gets the engine's events one at a time from the test, so the
        overlay's text can be read after each of them.
    */
    class BankTransferTest : public BankFixture
    {
    protected:
        // Once main stops listening, engine events no longer reach it by themselves. The events
        // queued during the fixture's setup are delivered before the bank page opens.
        void SetUp() override
        {
            BankFixture::SetUp();
            engine().removeCntrStateListener (main);
            deliverEvents();
            openBankPage();
        }

        // Takes all queued words at once and passes them on in queue order. After each
        // receive-progress event the overlay's label is read, so texts gets one entry per such
        // event while an overlay exists and none when there is no overlay.
        void deliverEvents()
        {
            for (auto word : engine().eventList.takeAll())
            {
                main->handleCntrEvent (word);

                if (CntrEventWord::getType (word) == EventType::bankReceiveProgress)
                    if (auto* overlay = main->getTransferOverlay())
                        texts.add (overlay->label->getText());
            }
        }

        // Delivers events before each check, so conditions on texts, the overlay or the status
        // line can become true. It returns false if timeoutMs passes first.
        bool runUntil (std::function<bool()> condition, int timeoutMs)
        {
            return pumpUntil ([this, condition] { deliverEvents(); return condition(); }, timeoutMs);
        }

        bool runUntilOverlayCloses (int timeoutMs)
        {
            return runUntil ([this] { return main->getTransferOverlay() == nullptr; }, timeoutMs);
        }

        // The scripted menu answers only the first menu that opens with itemId; any later menu
        // gets 0 and is dismissed.
        void startFromMidiMenu (int itemId)
        {
            scriptMenuChoices ({ itemId });
            pressPageButton (main->getBankPage()->midiButton);
        }

        // The ASSERT returns only from this helper, so a test that calls it goes on even when no
        // overlay is open.
        void pressCancel()
        {
            auto* overlay = main->getTransferOverlay();
            ASSERT_NE (overlay, nullptr);
            pressButton (*overlay->cancelButton);
        }

        /** Starts a transfer from the MIDI menu and presses CANCEL at once, times times. */
        void startAndCancel (int itemId, int times)
        {
            // The pump after each CANCEL lets the deferred close finish before the next start.
            for (int i = 0; i < times; ++i)
            {
                startFromMidiMenu (itemId);
                pressCancel();
                pump();
            }
        }

        // Several tests call this straight after pressCancel with no pump, so CANCEL must clear
        // the overlay pointer and every engine transfer flag at once.
        void expectIdle()
        {
            EXPECT_EQ (main->getTransferOverlay(), nullptr);
            EXPECT_FALSE (engine().transferBusy.load());
            EXPECT_FALSE (engine().bankReceiving.load());
            EXPECT_EQ (engine().transferMode.load(), (int) TransferMode::idle);
            EXPECT_FALSE (engine().isTransmittingBank());
        }

        juce::String statusText() const    { return main->getTopBar().getStatusLine().text; }

        /** Starts a receive whose answer comes after the no-answer warning, presses CANCEL
            once the warning shows, and expects the answer to land nowhere.
        */
        void cancelWhileAnAnswerIsLate (const LateAnswerCase& c);

        juce::StringArray texts;
    };
}

TEST_F (BankTransferTest, ReceivingBankBMirrorsTheSynthesizersBankAndShowsEverySlot)
{
    // A slot outside the received bank, kept to show that the receive writes only bank 1.
    const auto bankA = mirror (0, 5);
    startFromMidiMenu (2);

    ASSERT_NE (main->getTransferOverlay(), nullptr);
    EXPECT_TRUE (main->getTransferOverlay()->isCurrentlyModal());
    EXPECT_EQ (engine().transferMode.load(), (int) TransferMode::receiveOneBank);
    // The list keeps showing the synthesizer's current bank until the first program arrives.
    EXPECT_EQ (main->getBankPage()->programList.listArg, engine().synthBank.load()) << "until the first program arrives";

    ASSERT_TRUE (runUntilOverlayCloses (10000));
    expectIdle();

    // One progress text per received program, from B:1 to B:128 in order.
    EXPECT_EQ (texts, slotTexts (1, 1));

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (mirror (1, p), theirs (1, p)) << "program " << p;

    EXPECT_EQ (mirror (0, 5), bankA) << "other banks stay as they were";
    EXPECT_EQ (main->getBankPage()->programList.listArg, 1) << "the page shows the bank that arrived";
    // Row 99 must carry the name the mirror holds for bank 1, program 99, so the list was rebuilt
    // from the received bank.
    EXPECT_EQ (listName (99), engine().getBank (1)->getProgramName (99));
}

TEST_F (BankTransferTest, ReceivingAllBanksRunsFromAThroughC)
{
    startFromMidiMenu (200);

    ASSERT_TRUE (runUntil ([this] { return ! programRequests().empty(); }, 2000));
    // Bytes 4 and 5 of the first request are 0 and 0, so receiving all banks begins at the first
    // program of the first bank.
    EXPECT_EQ (programRequests().front(), (std::vector<juce::uint8> { 0xf0, 0x01, 0x25, 0x05, 0x00, 0x00, 0xf7 }));

    ASSERT_TRUE (runUntilOverlayCloses (20000));
    expectIdle();
    EXPECT_EQ (texts, slotTexts (0, 2));

    for (int bank = 0; bank < 3; ++bank)
        for (int p = 0; p < 128; ++p)
            ASSERT_EQ (mirror (bank, p), theirs (bank, p)) << "bank " << bank << " program " << p;
}

TEST_F (BankTransferTest, ReceivingAllBanksFromCEndsAfterC)
{
    // Started directly at bank index 2, a receive of all banks covers only that last bank: 128
    // requests, with texts C:1 to C:128.
    main->startTransfer (TransferMode::receiveAllBanks, 2);

    ASSERT_TRUE (runUntilOverlayCloses (10000));
    expectIdle();
    EXPECT_EQ (texts, slotTexts (2, 2));
    EXPECT_EQ (programRequests().size(), 128u);
}

TEST_F (BankTransferTest, TransmittingBankAWritesTheSynthesizersBankAtACablesPace)
{
    {
        // Bank A of the mirror differs from the synthesizer's until it is sent.
        const juce::ScopedLock sl (engine().getBankLock());
        engine().getBank (0)->loadFactoryBank (2);
    }

    // Clearing the log first leaves only this transmission's dumps to count.
    driver->clearSent();
    startFromMidiMenu (100);

    ASSERT_NE (main->getTransferOverlay(), nullptr);
    EXPECT_EQ (engine().transferMode.load(), (int) TransferMode::transmitOneBank);

    ASSERT_TRUE (runUntilOverlayCloses (30000));
    expectIdle();
    EXPECT_EQ (texts, slotTexts (0, 0));

    const auto dumps = sentProgramDumps();
    ASSERT_EQ (dumps.size(), 128u);

    // Consecutive dumps are due at least 150 ms apart, so 128 dumps span at least 127 × 150 =
    // 19050 ms, inside the 30 s wait.
    for (size_t i = 1; i < dumps.size(); ++i)
        ASSERT_GE (dumps[i].dueMs - dumps[i - 1].dueMs, 150.0) << "dump " << i;

    // The synthesizer may still be storing dumps when the overlay closes, so its banks are
    // compared only once it is idle.
    ASSERT_TRUE (synth->waitUntilIdle());

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (theirs (0, p), mirror (0, p)) << "program " << p;

    EXPECT_TRUE (programRequests().empty()) << "a transmission asks nothing";
}

TEST_F (BankTransferTest, CancelHalfWayThroughAReceiveStopsTheRequests)
{
    // A 15 ms delay per answer keeps the receive running long enough to cancel after 20 programs.
    synth->setReplyDelayMs (15);
    startFromMidiMenu (2);

    ASSERT_TRUE (runUntil ([this] { return texts.size() >= 20; }, 10000));
    pressCancel();
    expectIdle();

    const auto requestsAtCancel = programRequests().size();
    settle (300);
    deliverEvents();

    // A request sent just before CANCEL may still reach the log, so one more is allowed. After
    // that the count must hold steady for another 300 ms and stay below 128, so the bank was never
    // completed.
    EXPECT_LE (programRequests().size(), requestsAtCancel + 1) << "only a request already on its way";
    const auto afterSettling = programRequests().size();
    settle (300);
    EXPECT_EQ (programRequests().size(), afterSettling);
    EXPECT_LT (afterSettling, 128u);
    expectIdle();
}

TEST_F (BankTransferTest, CancelHalfWayThroughATransmissionSendsNothingMore)
{
    driver->clearSent();
    startFromMidiMenu (300);
    EXPECT_EQ (engine().transferMode.load(), (int) TransferMode::transmitAllBanks);

    ASSERT_TRUE (runUntil ([this] { return texts.size() >= 4; }, 5000));
    pressCancel();
    expectIdle();

    const auto sentAtCancel = sentProgramDumps().size();
    pump (600);
    deliverEvents();

    EXPECT_EQ (sentProgramDumps().size(), sentAtCancel);
    // Byte 4 of the first dump is 0: a transmission of all banks starts with the first bank.
    EXPECT_EQ (sentProgramDumps().front().message.getRawData()[4], 0) << "all banks start with A";
    // Every dump sent before CANCEL produced exactly one progress text.
    EXPECT_EQ (texts.size(), (int) sentAtCancel);
}

TEST_F (BankTransferTest, WithoutAnAnswerTheOverlayWaitsForCancelAndTheStatusLineSaysWhy)
{
    struct Case
    {
        const char* what;
        int menuItem;
        bool closeOutput;
        bool silentSynth;
        juce::String status;
    };

    const Case cases[]
    {
        { "receive, no output port",   1,   true,  false, noOutputText },
        { "transmit, no output port",  101, true,  false, noOutputText },
        { "receive, silent synth",     3,   false, true,  noAnswerText },
    };

    ASSERT_EQ (statusText(), onlineText);

    // In each case no answer can come, either because the output is closed or because the
    // synthesizer is silent. The status line must give the reason within 4 s, no time-out may
    // close the overlay during 300 ms more, and no progress text may appear.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        texts.clear();

        if (c.closeOutput)
            engine().getPorts().closeOutput();

        synth->setSilent (c.silentSynth);
        startFromMidiMenu (c.menuItem);

        ASSERT_NE (main->getTransferOverlay(), nullptr);
        EXPECT_TRUE (runUntil ([&] { return statusText() == c.status; }, 4000)) << statusText();

        pump (300);
        deliverEvents();
        EXPECT_NE (main->getTransferOverlay(), nullptr) << "no time-out closes it";
        EXPECT_TRUE (texts.isEmpty());

        pressCancel();
        expectIdle();
        // After CANCEL the status line reports the connection as it stands: still no output in the
        // first two cases, on-line with the silent synthesizer.
        EXPECT_EQ (statusText(), c.closeOutput ? noOutputText : onlineText) << "the connection as it is";

        synth->setSilent (false);

        // Refreshes the device list and reopens the simulated synthesizer's port by name, so the
        // next case starts on-line.
        if (c.closeOutput)
        {
            auto& ports = engine().getPorts();
            ports.updateDeviceList (false);
            engine().openPort (false, ports.getDeviceNames (false).indexOf (SimulatedSynth::defaultToSynthName));
        }
    }
}

TEST_F (BankTransferTest, AfterTheNoAnswerWarningTheStatusLineTellsTheConnectionAsItIsThen)
{
    struct Case
    {
        const char* what;
        bool offLineAtStart;        // a global request waits when the overlay opens, answered during the transfer
        bool askedDuringTransfer;   // a global request during the transfer, still unanswered
        bool cancel;                // else the late answer comes and the receive runs to its end
        juce::String status;
    };

    const Case cases[]
    {
        { "off-line at the start, answered, then CANCEL",     true,  false, true,  onlineText },
        { "on-line at the start, asked again, then CANCEL",   false, true,  true,  offlineText },
        { "off-line at the start, answered, then an answer",  true,  false, false, onlineText },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        texts.clear();
        synth->clearLog();
        // While answers are held, the synthesizer logs each request but does not reply until
        // released.
        synth->holdAnswers (true);

        // An unanswered global request shows as off-line until its answer comes; without one the
        // status stays on-line.
        if (c.offLineAtStart)
            engine().requestGlobalDump();

        ASSERT_TRUE (runUntil ([&] { return statusText() == (c.offLineAtStart ? offlineText : onlineText); }, 2000));
        startFromMidiMenu (2);
        ASSERT_TRUE (runUntil ([this] { return programRequests().size() == 1; }, 2000));
        // The receive's first request is logged and the synthesizer is idle before the held
        // answers are released.
        ASSERT_TRUE (synth->waitUntilIdle());

        // What was asked is answered; the next request of the receive waits.
        synth->holdAnswers (false);
        synth->holdAnswers (true);
        ASSERT_TRUE (runUntil ([this] { return texts.size() == 1; }, 2000));

        // A global request made now stays held, so after CANCEL the status must report off-line.
        if (c.askedDuringTransfer)
            engine().requestGlobalDump();

        // With the next program request held, the no-answer warning has to appear within 5 s.
        ASSERT_TRUE (runUntil ([this] { return statusText() == noAnswerText; }, 5000));

        if (c.cancel)
        {
            pressCancel();
            expectIdle();
            EXPECT_EQ (statusText(), c.status);
        }
        else
        {
            // Answers paced at 20 ms let texts reach 2 while the overlay is still open, so the
            // cleared warning is checked mid-transfer.
            synth->setAnswerPaceMs (20);
            synth->holdAnswers (false);
            ASSERT_TRUE (runUntil ([this] { return texts.size() >= 2; }, 2000));
            EXPECT_NE (main->getTransferOverlay(), nullptr);
            EXPECT_EQ (statusText(), c.status) << "the warning clears";
            ASSERT_TRUE (runUntilOverlayCloses (10000));
            expectIdle();
            EXPECT_EQ (statusText(), c.status) << "at the end";
            synth->setAnswerPaceMs (0);
        }

        // Releasing whatever is still held and letting it settle brings the status back to on-line
        // before the next case.
        synth->holdAnswers (false);
        ASSERT_TRUE (synth->waitUntilIdle());
        settle();
        deliverEvents();
        ASSERT_EQ (statusText(), onlineText);
    }
}

TEST_F (BankTransferTest, CancelIsDeferredSoTheOverlayOutlivesItsButtonsCall)
{
    // A silent synthesizer keeps the overlay open until CANCEL is pressed.
    synth->setSilent (true);
    startFromMidiMenu (1);

    // The SafePointer becomes null once the component is deleted, so it shows whether the overlay
    // still exists after CANCEL.
    juce::Component::SafePointer<juce::Component> overlay (main->getTransferOverlay());
    ASSERT_NE (overlay, nullptr);
    pressCancel();

    EXPECT_NE (overlay, nullptr) << "still alive right after its CANCEL";
    EXPECT_FALSE (overlay->isVisible());
    pump();
    EXPECT_EQ (overlay, nullptr);

    // CANCEL of an overlay that is gone, and event 25 or 37 without one, change nothing.
    main->handleCntrEvent (CntrEventWord::make (EventType::bankReceiveProgress, 0, 1, 5));
    main->handleCntrEvent (CntrEventWord::make (EventType::bankTransferEnded, 0, 0, 0));
    expectIdle();
}

TEST_F (BankTransferTest, CancelKeepsTheSoundBeingEditedAndALaterDumpIsTakenAsUsual)
{
    engine().selectProgram (0, 5, false, false);
    engine().setEditBufferByte (30, (engine().getEditBufferCopy()[30] + 1) & 0x7f);   // an unsaved edit
    deliverEvents();
    const auto edited = toBytes (engine().getEditBufferCopy());

    // Each answer comes late, so a request is on its way when CANCEL is pressed.
    synth->setReplyDelayMs (80);
    startFromMidiMenu (2);
    // Waits for at least three programs and for more requests than texts, so one request is
    // outstanding when CANCEL is pressed.
    ASSERT_TRUE (runUntil ([this] { return texts.size() >= 3 && programRequests().size() > (size_t) texts.size(); }, 10000))
        << "a request unanswered at CANCEL";
    pressCancel();

    // 500 ms is enough for the 80 ms late answer to arrive. It must change neither the edit buffer
    // nor the current program, bank 0 slot 5.
    settle (500);
    deliverEvents();
    EXPECT_EQ (toBytes (engine().getEditBufferCopy()), edited) << "the late answer is not the sound being edited";
    EXPECT_EQ (std::make_pair (engine().synthBank.load(), engine().synthProgram.load()), std::make_pair (0, 5));
    expectIdle();

    // What the user asks for afterwards, and what the synthesizer sends by itself, is taken.
    synth->setReplyDelayMs (0);
    main->qonsbutClicked (71);
    ASSERT_TRUE (synth->waitUntilIdle());
    settle();
    deliverEvents();
    EXPECT_EQ (toBytes (engine().getEditBufferCopy()), toBytes (synth->getEditBuffer()));

    synth->sendProgramDump (2, 9);
    settle();
    deliverEvents();
    EXPECT_EQ (toBytes (engine().getEditBufferCopy()), theirs (2, 9));
    EXPECT_EQ (std::make_pair (engine().synthBank.load(), engine().synthProgram.load()), std::make_pair (2, 9));
}

namespace
{
    /** With a reply window shorter than the wait for the no-answer warning: the receive's
        request is older than the window when CANCEL is pressed.
    */
    class ShortReplyWindowTest : public BankTransferTest
    {
    protected:
        void SetUp() override
        {
            // Set before the base SetUp so that the shorter window is already in place while the
            // fixture's setup runs.
            bankReplyWindowMs = 1500;
            BankTransferTest::SetUp();
        }
    };

    struct LateAnswerCase
    {
        const char* what;
        int menuItem;
        int answersInTime;      // before the synthesizer starts answering late
        int editedSlot;         // of bank A
    };

    // In the first case even the first request of bank B is answered late. In the second, at least
    // four programs of all banks arrive in 10 ms before the next request is answered late.
    const LateAnswerCase lateAnswerCases[]
    {
        { "Receive Program Bank B, its first answer late", 2,   0, 5 },
        { "Receive All Banks, an answer half-way late",    200, 4, 9 },
    };
}

void BankTransferTest::cancelWhileAnAnswerIsLate (const LateAnswerCase& c)
{
    // Later than the warning, which comes 2 s after the last answer.
    constexpr int lateMs = 3000;

    texts.clear();
    synth->setReplyDelayMs (10);
    const auto sound = editProgramFromList (c.editedSlot, [this] { deliverEvents(); });
    // Clearing the log leaves only this receive's requests for the counts below.
    synth->clearLog();

    // With no answers due in time, the very first request is already late. Otherwise answers come
    // in 10 ms until answersInTime texts have shown, and then turn late.
    synth->setReplyDelayMs (c.answersInTime > 0 ? 10 : lateMs);
    startFromMidiMenu (c.menuItem);
    ASSERT_TRUE (runUntil ([&] { return texts.size() >= c.answersInTime; }, 5000));
    synth->setReplyDelayMs (lateMs);

    ASSERT_TRUE (runUntil ([this] { return statusText() == noAnswerText; }, 5000));
    const auto requests = programRequests();
    // Exactly one request beyond the shown texts is unanswered. Its bytes 4 and 5 are the bank and
    // slot it asked for, and that slot is watched.
    ASSERT_EQ (requests.size(), (size_t) texts.size() + 1) << "one request unanswered";
    const auto lateBank = (int) requests.back()[4], lateSlot = (int) requests.back()[5];
    const auto slotBefore = mirror (lateBank, lateSlot);
    pressCancel();

    // Waiting past the 3000 ms delay plus 3 s means the late answer has really been sent before
    // the test checks that it landed nowhere.
    ASSERT_TRUE (synth->waitUntilIdle (lateMs + 3000));
    settle (200);
    deliverEvents();

    expectIdle();
    expectSoundKept (sound);
    EXPECT_EQ (mirror (lateBank, lateSlot), slotBefore) << "the late answer is stored nowhere";
    EXPECT_EQ (programRequests().size(), requests.size()) << "nothing more is asked for";

    // Later cases start with answers coming at once.
    synth->setReplyDelayMs (0);
}

TEST_F (BankTransferTest, ACancelledReceivesAnswerAfterTheNoAnswerWarningNeverLands)
{
    for (auto& c : lateAnswerCases)
    {
        SCOPED_TRACE (c.what);
        cancelWhileAnAnswerIsLate (c);
    }
}

// The same cases, with the 1500 ms reply window of ShortReplyWindowTest.
TEST_F (ShortReplyWindowTest, ACancelledReceivesAnswerNeverLandsThoughTheReceiveWaitedPastTheReplyWindow)
{
    for (auto& c : lateAnswerCases)
    {
        SCOPED_TRACE (c.what);
        cancelWhileAnAnswerIsLate (c);
    }
}

namespace
{
    struct RetryCase
    {
        const char* name;
        int menuItem;
        int firstBank, lastBank;
    };

    // gtest uses PrintTo when it prints a parameter, so failures name the case instead of dumping
    // its bytes.
    void PrintTo (const RetryCase& c, std::ostream* os)    { *os << c.name; }

    /** A receive that the synthesizer leaves unanswered, cancelled and started again at
        once; then the synthesizer answers every request it holds, in order, one dump at
        a time as over a cable.
    */
    class ReceiveRetriedAfterCancelTest : public BankTransferTest,
                                          public ::testing::WithParamInterface<RetryCase>
    {
    };

    const RetryCase retryCases[]
    {
        { "ReceiveBankB",    2,   1, 1 },
        { "ReceiveAllBanks", 200, 0, 2 },
    };
}

// Each instance is named after its case, for example ReceiveBankB.
INSTANTIATE_TEST_SUITE_P (BothReceives, ReceiveRetriedAfterCancelTest, ::testing::ValuesIn (retryCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_P (ReceiveRetriedAfterCancelTest, AsksForEachProgramOnceAndKeepsTheSoundBeingEdited)
{
    const auto& c = GetParam();
    constexpr int cableMsPerDump = 100;

    // After this, A:6 (bank 0, slot 5) is being edited, is current, and holds an unsaved change.
    const auto sound = editProgramFromList (5, [this] { deliverEvents(); });
    ASSERT_EQ (sound.current, std::make_pair (0, 5)) << "A:6";
    synth->clearLog();

    // With answers held, the first receive's request waits until the warning shows and is then
    // cancelled. The restarted receive asks again at once, so two requests are logged before any
    // answer.
    synth->holdAnswers (true);
    startFromMidiMenu (c.menuItem);
    ASSERT_TRUE (runUntil ([this] { return statusText() == noAnswerText; }, 5000));
    pressCancel();
    startFromMidiMenu (c.menuItem);
    ASSERT_NE (main->getTransferOverlay(), nullptr);
    ASSERT_TRUE (runUntil ([this] { return programRequests().size() == 2; }, 2000))
        << "the cancelled receive's first request and the new one's";

    // Released at 100 ms a dump, the held answers arrive in order: the cancelled request's answer
    // first, then the new receive's.
    synth->setAnswerPaceMs (cableMsPerDump);
    synth->holdAnswers (false);

    const auto programs = slotTexts (c.firstBank, c.lastBank);
    // Twice the cable time for every program, plus 10 s. For all banks this is 2 × 384 × 100 +
    // 10000 = 86800 ms.
    ASSERT_TRUE (runUntilOverlayCloses (2 * programs.size() * cableMsPerDump + 10000));
    ASSERT_TRUE (synth->waitUntilIdle());
    settle (200);
    deliverEvents();

    EXPECT_EQ (programRequests().size(), (size_t) programs.size() + 1) << "each program once, and the cancelled request";
    EXPECT_EQ (texts.size(), programs.size()) << "one progress text for each program received";
    EXPECT_EQ (texts, programs);
    expectIdle();
    expectSoundKept (sound);

    for (int bank = c.firstBank; bank <= c.lastBank; ++bank)
        for (int p = 0; p < 128; ++p)
            ASSERT_EQ (mirror (bank, p), theirs (bank, p)) << "bank " << bank << " program " << p;
}

namespace
{
    struct CancelCyclesCase
    {
        const char* name;
        int cycles;           // receives of cancelledBank started and cancelled unanswered
        int cancelledBank;
        int finalBank;        // received at the end, -1 for none
    };

    void PrintTo (const CancelCyclesCase& c, std::ostream* os)    { *os << c.name; }

    /** With B:6 being edited, the user starts a receive and presses CANCEL again and
        again while the synthesizer keeps its answers, and maybe starts one more receive;
        then the synthesizer sends every answer it kept, in order, at a cable's pace.
    */
    class ManyCancelledReceivesTest : public BankTransferTest,
                                      public ::testing::WithParamInterface<CancelCyclesCase>
    {
    };

    const CancelCyclesCase cancelCyclesCases[]
    {
        { "BankB_1_Cancelled",              1,  1, -1 },
        { "BankB_8_Cancelled",              8,  1, -1 },
        { "BankB_9_Cancelled",              9,  1, -1 },
        { "BankB_12_Cancelled",             12, 1, -1 },
        { "BankA_1_Cancelled_ThenBankB",    1,  0, 1 },
        { "BankA_8_Cancelled_ThenBankB",    8,  0, 1 },
        { "BankA_9_Cancelled_ThenBankB",    9,  0, 1 },
        { "BankA_12_Cancelled_ThenBankB",   12, 0, 1 },
        { "BankB_1_Cancelled_ThenBankB",    1,  1, 1 },
        { "BankB_8_Cancelled_ThenBankB",    8,  1, 1 },
        { "BankB_9_Cancelled_ThenBankB",    9,  1, 1 },
        { "BankB_12_Cancelled_ThenBankB",   12, 1, 1 },
    };
}

INSTANTIATE_TEST_SUITE_P (CyclesAndBanks, ManyCancelledReceivesTest, ::testing::ValuesIn (cancelCyclesCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_P (ManyCancelledReceivesTest, EveryCancelledAnswerLandsNowhereAndTheLastReceiveGetsItsOwn)
{
    const auto& c = GetParam();
    constexpr int cableMsPerDump = 20;

    // Showing bank B first makes the edited slot 5 B:6.
    pressPageButton (openBankPage().bankB);
    const auto sound = editProgramFromList (5, [this] { deliverEvents(); });
    ASSERT_EQ (sound.current, std::make_pair (1, 5)) << "B:6";
    synth->clearLog();
    texts.clear();

    // Slot 0 of the cancelled bank must differ between mirror and synthesizer, or a stored
    // cancelled answer would leave no trace.
    const auto cancelledSlot = mirror (c.cancelledBank, 0);
    ASSERT_NE (cancelledSlot, theirs (c.cancelledBank, 0)) << "a stored answer would show";

    synth->holdAnswers (true);

    // Item 1 plus the bank index starts a one-bank receive of that bank: 1 for bank A, 2 for bank
    // B.
    startAndCancel (1 + c.cancelledBank, c.cycles);

    if (c.finalBank >= 0)
        startFromMidiMenu (1 + c.finalBank);

    // Each cancelled receive leaves its first request held, plus one for a final receive. For
    // example, 12 cycles and a final bank give 13.
    const auto numHeld = (size_t) c.cycles + (c.finalBank >= 0 ? 1 : 0);
    ASSERT_TRUE (runUntil ([&] { return programRequests().size() == numHeld; }, 3000));

    synth->setAnswerPaceMs (cableMsPerDump);
    synth->holdAnswers (false);

    if (c.finalBank >= 0)
    {
        // Time for every held answer and 128 programs at 20 ms each, four times over, plus 10 s.
        // With 13 held: (13 + 128) × 80 + 10000 = 21280 ms.
        ASSERT_TRUE (runUntilOverlayCloses ((int) (numHeld + 128) * cableMsPerDump * 4 + 10000));
    }

    ASSERT_TRUE (synth->waitUntilIdle (10000));
    settle (200);
    deliverEvents();

    expectIdle();
    expectSoundKept (sound);

    if (c.finalBank < 0)
    {
        EXPECT_EQ (programRequests().size(), numHeld) << "nothing more is asked for";
        EXPECT_TRUE (texts.isEmpty());
        EXPECT_EQ (mirror (c.cancelledBank, 0), cancelledSlot) << "no cancelled answer is stored";
        return;
    }

    // The final receive's first request is already among the held ones, so only 127 more follow
    // it.
    EXPECT_EQ (programRequests().size(), numHeld - 1 + 128) << "each program of the last receive once";
    EXPECT_EQ (texts, slotTexts (c.finalBank, c.finalBank));

    // When the final bank is the cancelled one, the final receive overwrites its slot 0, so the
    // slot is compared only when the banks differ.
    if (c.cancelledBank != c.finalBank)
    {
        EXPECT_EQ (mirror (c.cancelledBank, 0), cancelledSlot) << "no cancelled answer is stored";
    }

    for (int p = 0; p < 128; ++p)
        ASSERT_EQ (mirror (c.finalBank, p), theirs (c.finalBank, p)) << "program " << p;
}

TEST_F (BankTransferTest, RequestsTheSynthesizerIgnoredEndWithTheNextReceivesAnswers)
{
    struct Case
    {
        const char* what;
        int cycles;           // receives of cancelledBank the synthesizer ignores, each cancelled
        int cancelledBank;
    };

    const Case cases[]
    {
        { "bank A ignored once, then bank B",          1,  0 },
        { "bank B ignored twelve times, then bank B",  12, 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        texts.clear();
        synth->clearLog();
        // A silent synthesizer logs each request but never answers.
        synth->setSilent (true);

        startAndCancel (1 + c.cancelledBank, c.cycles);

        // One request per ignored receive, each the first program of the cancelled bank.
        ASSERT_TRUE (runUntil ([&] { return programRequests().size() == (size_t) c.cycles; }, 3000));
        ASSERT_TRUE (synth->waitUntilIdle());

        // The synthesizer answers again: the receive runs through at once.
        synth->setSilent (false);
        startFromMidiMenu (2);
        ASSERT_TRUE (runUntilOverlayCloses (10000));
        expectIdle();
        EXPECT_EQ (texts, slotTexts (1, 1));
        // The ignored requests plus exactly 128 from the new receive; none of them is asked again.
        EXPECT_EQ (programRequests().size(), (size_t) c.cycles + 128);

        for (int p = 0; p < 128; ++p)
            ASSERT_EQ (mirror (1, p), theirs (1, p)) << "program " << p;

        // Nothing waits for the ignored requests any more: the synthesizer's own dump of the
        // program they asked for is taken as usual.
        synth->sendProgramDump (c.cancelledBank, 0);
        settle();
        deliverEvents();
        EXPECT_EQ (toBytes (engine().getEditBufferCopy()), theirs (c.cancelledBank, 0));
        EXPECT_EQ (std::make_pair (engine().synthBank.load(), engine().synthProgram.load()), std::make_pair (c.cancelledBank, 0));
    }
}

TEST_F (BankTransferTest, ATransferLeftRunningByAClosedEditorFinishesBehindTheNextEditorsOverlay)
{
    struct Case
    {
        const char* what;
        int menuItem;
        int bank;
        bool isReceive;
    };

    const Case cases[]
    {
        { "transmit bank A", 100, 0, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        {
            // The mirror and the synthesizer differ until the transfer is through.
            const juce::ScopedLock sl (engine().getBankLock());
            engine().getBank (c.bank)->loadFactoryBank (2);
        }

        const auto edited = toBytes (engine().getEditBufferCopy());
        // A receive gets a 40 ms delay to keep it running past the editor's closing; a
        // transmission needs none.
        synth->setReplyDelayMs (c.isReceive ? 40 : 0);
        startFromMidiMenu (c.menuItem);
        ASSERT_TRUE (runUntil ([this] { return texts.size() >= 3; }, 10000));

        // With the editor closed, the engine's transfer runs on for 400 ms with no overlay.
        closeEditor();
        pump (400);

        // The new main component finds the busy transfer and shows a modal overlay again. It
        // listens to the engine itself, so pumpUntil alone drives it to the end without
        // deliverEvents.
        openEditor();
        ASSERT_NE (main->getTransferOverlay(), nullptr) << "the transfer is shown again";
        EXPECT_TRUE (main->getTransferOverlay()->isCurrentlyModal());
        EXPECT_TRUE (engine().transferBusy.load());

        ASSERT_TRUE (pumpUntil ([this] { return main->getTransferOverlay() == nullptr; }, 40000));
        expectIdle();
        ASSERT_TRUE (synth->waitUntilIdle());

        for (int p = 0; p < 128; ++p)
            ASSERT_EQ (theirs (c.bank, p), mirror (c.bank, p)) << "program " << p;

        // The transfer left the sound being edited as it was.
        EXPECT_EQ (toBytes (engine().getEditBufferCopy()), edited);
        texts.clear();
    }
}

TEST_F (BankTransferTest, ATransmissionNotRunningWhenTheNextEditorOpensLeavesItIdle)
{
    engine().getPorts().closeOutput();
    startFromMidiMenu (100);    // nothing can leave: the overlay waits for CANCEL
    ASSERT_NE (main->getTransferOverlay(), nullptr);

    // A transmission stuck waiting for CANCEL is not carried into the next editor: after
    // reopening, the engine is idle and no overlay shows.
    closeEditor();
    openEditor();
    pump (200);

    expectIdle();
}

TEST_F (BankTransferTest, ResizedDuringATransferTheOverlayStaysInFrontAndDimsTheKeyboardDrawer)
{
    struct Case
    {
        const char* what;
        int menuItem;
        bool reopenEditor;
    };

    const Case cases[]
    {
        { "receive bank B from the bank page", 2,   false },
        { "transmit bank A behind a reopened editor", 100, true },
    };

    // The colour the overlay is expected to lay over the keyboard drawer.
    const juce::Colour dimming (0x55000000);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        synth->setReplyDelayMs (40);
        startFromMidiMenu (c.menuItem);
        ASSERT_TRUE (runUntil ([this] { return texts.size() >= 2; }, 10000));

        if (c.reopenEditor)
        {
            closeEditor();
            openEditor();
            // The reopened main component listens to the engine again. Removing it keeps event
            // delivery in the test's hands.
            engine().removeCntrStateListener (main);
            ASSERT_TRUE (runUntil ([this] { return main->getTransferOverlay() != nullptr; }, 2000));
        }

        for (const int width : { 452, 975, 1377, 1148 })
        {
            SCOPED_TRACE (width);
            // Keeps the 1148 × 700 shape: 975 gives 595, 452 gives 276, and 1377 gives 840.
            editor->setSize (width, juce::roundToInt (width * 700.0 / 1148.0));
            deliverEvents();
            pump();

            auto* overlay = main->getTransferOverlay();
            ASSERT_NE (overlay, nullptr);
            EXPECT_EQ (main->getChildren().getLast(), overlay) << "the overlay is the front-most child";

            // A point of the drawer's strip, as the drawer draws it and as the window shows it.
            auto& drawer = *main->getKeyboardDrawer();
            // A point a fifth of the way across the drawer and halfway down its strip.
            const juce::Point<int> inStrip (drawer.getWidth() / 5, drawer.getStripHeight() / 2);
            const auto own = drawer.createComponentSnapshot ({ inStrip.x, inStrip.y, 1, 1 }).getPixelAt (0, 0);
            const auto shown = main->createComponentSnapshot ({ drawer.getX() + inStrip.x, drawer.getY() + inStrip.y, 1, 1 }).getPixelAt (0, 0);
            // The expected colour on screen is the drawer's own pixel with the dimming laid over
            // it. Each channel may differ by 2 for rounding.
            const auto dimmed = own.overlaidWith (dimming);

            for (auto [got, expected] : { std::pair { shown.getRed(), dimmed.getRed() },
                                          std::pair { shown.getGreen(), dimmed.getGreen() },
                                          std::pair { shown.getBlue(), dimmed.getBlue() } })
                EXPECT_NEAR ((int) got, (int) expected, 2) << "shown " << shown.toString() << ", undimmed " << own.toString();
        }

        pressCancel();
        pump();
        expectIdle();
        synth->setReplyDelayMs (0);
        texts.clear();

        // The next case relies on the test delivering events and on the bank page being open, as
        // SetUp leaves them.
        if (c.reopenEditor)
        {
            engine().removeCntrStateListener (main);
            openBankPage();
        }
    }
}
