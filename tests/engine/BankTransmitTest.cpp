/*
 * Tests sending a bank of programs from the engine's mirror to the simulated synthesizer. Each
 * test sets the transfer flags the editor would set and calls startBankTransmit. It then drives
 * the message loop so the paced dumps go out through the driver, whose sent log records each
 * message with its due time. The simulated synthesizer stores what it receives, so its slots can
 * be compared with the mirror.
 */
#include "EngineTestHelpers.h"
#include "model/ProgramRecord.h"
#include "sim/SimulatedSynth.h"

using namespace EngineTest;

namespace
{
    class BankTransmitTest : public EngineFixture
    {
    protected:
        void SetUp() override
        {
            EngineFixture::SetUp();
            // The synthesizer is built on the fixture's driver and port names, so it is made after
            // the base SetUp and destroyed before the base TearDown.
            synth = std::make_unique<SimulatedSynth> (*driver, toSynth, fromSynth);
        }

        void TearDown() override
        {
            synth.reset();
            EngineFixture::TearDown();
        }

        void beginTransmit (int mode)
        {
            engine->transferBusy = true;
            engine->transferMode = mode;
        }

        /** Pumps the message loop until count dumps have left or the time is up. */
        void pumpUntilSent (int count, int timeoutMs)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

            // Runs the dispatch loop in 5 ms slices, since the dumps leave from message-thread
            // callbacks. It returns on reaching the count or the deadline without failing, and
            // leaves the check to the caller.
            while ((int) driver->getSentMessages().size() < count && juce::Time::getMillisecondCounter() < end)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        std::unique_ptr<SimulatedSynth> synth;
    };
}

TEST_F (BankTransmitTest, DumpsLeaveInSlotOrderPacedAndWriteTheSynthesizersSlots)
{
    for (int p = 0; p < 4; ++p)
    {
        // Seeds p + 1 give each of the four slots a different but repeatable record.
        juce::Random random (p + 1);
        const auto record = SimulatedSynth::makeTestRecord (random, "Slot " + juce::String (p));
        const juce::ScopedLock sl (engine->getBankLock());
        engine->getBank (2)->setProgram (p, juce::Array<juce::uint8> (record.data(), (int) record.size()));
    }

    beginTransmit (TransferMode::transmitOneBank);
    ASSERT_TRUE (engine->startBankTransmit (2, false));
    pumpUntilSent (4, 3000);
    engine->transferBusy = false;     // as CANCEL does
    // Another 200 ms of dispatching gives a fifth dump time to leave, so the count below shows
    // that clearing the flag ended the transmission.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    const auto sent = driver->getSentMessages();
    ASSERT_EQ (sent.size(), 4u) << "nothing more after the flag is cleared";
    EXPECT_FALSE (engine->isTransmittingBank());

    for (int p = 0; p < 4; ++p)
    {
        const auto record = engine->getProgramCopy (2, p);
        EXPECT_EQ (bytesOf (sent[(size_t) p].message),
                   bytesOf (ProgramRecord::createProgramDump (record.getRawDataPointer(), 2, p)));

        if (p > 0)
        {
            // Each dump must be due at least 150 ms after the one before it.
            EXPECT_GE (sent[(size_t) p].dueMs - sent[(size_t) p - 1].dueMs, 150.0) << "dump " << p;
        }
    }

    ASSERT_TRUE (synth->waitUntilIdle());

    for (int p = 0; p < 4; ++p)
    {
        const auto theirs = synth->getProgram (2, p);
        EXPECT_EQ (juce::Array<juce::uint8> (theirs.data(), (int) theirs.size()), engine->getProgramCopy (2, p));
    }

    const auto events = takeEvents (*engine);
    ASSERT_EQ (events.size(), 4u);

    // Each dump sent adds one progress event carrying bank 2 and its slot.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ (events[(size_t) p], ev (EventType::bankReceiveProgress, 0, 2, p));
}

TEST_F (BankTransmitTest, StopEndsAtOnceAndARefusedStartSendsNothing)
{
    struct Case
    {
        const char* what;
        int bank;
        bool closeOutput;
        bool expectStarted;
    };

    const Case cases[]
    {
        { "bank below A",       -1, false, false },
        { "bank beyond C",       3, false, false },
        { "no output port",      0, true,  false },
        { "bank A, then stop",   0, false, true  }
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.closeOutput)
            engine->getPorts().closeOutput();

        // Each case starts with an empty sent log and with the flags set as for a transmit of all
        // banks.
        driver->clearSent();
        beginTransmit (TransferMode::transmitAllBanks);
        EXPECT_EQ (engine->startBankTransmit (c.bank, true), c.expectStarted);

        engine->stopBankTransmit();
        // After the stop, 400 ms of dispatching shows whether anything more leaves. A started
        // transmit has sent only its first dump, and a refused one has sent nothing.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (400);

        EXPECT_EQ (driver->getSentMessages().size(), c.expectStarted ? 1u : 0u);
        EXPECT_FALSE (engine->isTransmittingBank());

        // The port is reopened so the cases that follow have an output again.
        if (c.closeOutput)
            openSimPorts (*engine);
    }
}

TEST_F (BankTransmitTest, DestroyingTheEngineDuringATransmissionStopsIt)
{
    beginTransmit (TransferMode::transmitOneBank);
    ASSERT_TRUE (engine->startBankTransmit (0, false));
    synth.reset();
    engine.reset();
    // The test passes if 300 ms of dispatching completes after both the synthesizer and the engine
    // are destroyed mid-transmission.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    SUCCEED();
}
