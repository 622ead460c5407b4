// What a host hands back of the values it was told: a hand-back of a value the processor has
// replaced since changes nothing, however late it comes; the host's own edits, a change back
// to a value it was told included, are always taken; plug-in, host and synthesizer end on one
// value; and no restore waits for a report the host holds.

#include "ProcessorTestHelpers.h"
#include "QueueingHost.h"

#include "engine/processor/HostParameters.h"
#include "sim/SimulatedSynth.h"

#include <optional>

using namespace ProcessorTest;

namespace
{
constexpr int byte = 20;

enum class Road
{
    automationStepsBack,            // an editor click, the host's automation away and back to it
    hostValueDuringADrag,           // the host sends a value while the editor's drag holds its gesture
    undoThenRedo,                   // an editor edit, the host's undo of it and its redo
    pitchBendBack,                  // the synthesizer's wheel springs back, the host bends and returns
    pitchBendBackFromTheWheelsValue,    // the same, the host bending to where the wheel was
    programBack,                    // the editor chooses a program, the host another and back again
    reportsHandedBack,              // two synthesizer edits, handed back as the host does
    handBackLaterThanARestore,      // the host restores while busy, then hands back what it kept
    synthesizerProgramChange,       // a host edit reaches the synthesizer after its own program change
    synthesizerProgramChangeDuringTheTimer,     // the same while the processor's timer holds the bank lock
};

struct HandBackCase
{
    const char* name;
    Road road;
    QueueingHost::HandBack handBack;
};

class HandBackTest : public Fixture,
                     public ::testing::WithParamInterface<HandBackCase>
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        synth = std::make_unique<SimulatedSynth> (*driver);
        synth->setNrpnTargets (nrpnTargets (engine().paramInfo));
        ASSERT_TRUE (nrpnReachesItsByte (engine().paramInfo, byte));
        processor->addListener (&host);
    }

    void TearDown() override
    {
        processor->removeListener (&host);
        synth.reset();
        Fixture::TearDown();
    }

    float normalised (int index, int value)
    {
        return HostParameters::toNormalised (value, HostParameters::getDivisor (engine().paramInfo, index));
    }

    /** The host's own edit: automation, undo or redo, on its thread. */
    void hostEdits (int index, int value)
    {
        hostThread.call ([&] { host.edit (*processor, index, normalised (index, value)); });
    }

    /** The processor's timer: the synthesizer's edits, then the values changed elsewhere. */
    void processorTimer()
    {
        processor->takeParameterChanges();
        processor->deliverAudioThreadEvents();
    }

    /** The processor's message loop runs on until the change gestures it opened have ended. */
    void letTheGesturesEnd()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (HostReporter::gestureTimerMs + 100);
    }

    /** Something the synthesizer sends, once the engine has queued it for the host. */
    void fromTheSynthesizer (const std::function<void()>& send)
    {
        send();
        ASSERT_TRUE (synth->waitUntilIdle());
        const auto deadline = juce::Time::getMillisecondCounter() + 2000;

        while (engine().paramChangeList.size() == 0 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);

        processor->takeParameterChanges();
    }

    /** The synthesizer's messages handled, the processor's timer, the host's push, twice. */
    void settle()
    {
        for (int round = 0; round < 2; ++round)
        {
            ASSERT_TRUE (synth->waitUntilIdle());
            processorTimer();
            hostThread.call ([this] { host.push (*processor); });
        }

        processorTimer();
        ASSERT_TRUE (synth->waitUntilIdle());
    }

    int processorHolds (int index)
    {
        return index < HostParameterIndex::numProgramBytes ? editBufferByte (index) : processor->getControllerValue (index);
    }

    /** Plug-in, host and synthesizer on one value once everything has settled. */
    void expectOneValue (int index, int expected)
    {
        settle();
        EXPECT_EQ (processorHolds (index), expected) << "the plug-in";
        EXPECT_FLOAT_EQ (host.shownValue (index), normalised (index, expected)) << "the host";

        if (index < HostParameterIndex::numProgramBytes)
        {
            EXPECT_EQ ((int) synth->getEditBuffer()[(size_t) index], expected) << "the synthesizer";
        }
        else if (index == HostParameterIndex::pitchBend)
        {
            EXPECT_EQ (synth->getPitchBend(), expected) << "the synthesizer";
        }
    }

    HostThread hostThread;
    QueueingHost host { hostThread.getId(), GetParam().handBack };
    std::unique_ptr<SimulatedSynth> synth;
};

TEST_P (HandBackTest, PlugInHostAndSynthesizerEndOnTheNewestValue)
{
    const auto nrpn = engine().paramInfo.getNrpnNumber (byte);

    switch (GetParam().road)
    {
        case Road::automationStepsBack:
        {
            processor->setParameterFromEditor (byte, 30, true, true);
            processorTimer();
            hostEdits (byte, 60);
            hostEdits (byte, 30);
            expectOneValue (byte, 30);
            break;
        }

        case Road::hostValueDuringADrag:
        {
            processor->setParameterFromEditor (byte, 30, false, true);
            processorTimer();
            hostEdits (byte, 60);
            ASSERT_EQ (editBufferByte (byte), 30) << "taken while the gesture was open";
            letTheGesturesEnd();
            expectOneValue (byte, 30);
            break;
        }

        case Road::undoThenRedo:
        {
            const auto before = editBufferByte (byte);
            const auto edited = before == 30 ? 31 : 30;
            processor->setParameterFromEditor (byte, edited, true, true);
            processorTimer();

            hostEdits (byte, before);
            ASSERT_EQ (editBufferByte (byte), before) << "undo";
            hostEdits (byte, edited);
            expectOneValue (byte, edited);
            break;
        }

        case Road::pitchBendBack:
        case Road::pitchBendBackFromTheWheelsValue:
        {
            constexpr int bent = 12000, centre = TavrelAudioProcessor::pitchBendCentre;
            const auto wheel = GetParam().road == Road::pitchBendBack ? 10000 : bent;
            fromTheSynthesizer ([&] { synth->bend (wheel); });
            fromTheSynthesizer ([&] { synth->bend (centre); });
            letTheGesturesEnd();

            hostEdits (HostParameterIndex::pitchBend, bent);
            hostEdits (HostParameterIndex::pitchBend, centre);
            expectOneValue (HostParameterIndex::pitchBend, centre);
            break;
        }

        case Road::programBack:
        {
            processor->setCurrentProgram (3);
            processorTimer();
            hostThread.call ([&] { host.chooseProgram (*processor, 5); });
            hostThread.call ([&] { host.chooseProgram (*processor, 3); });
            settle();

            EXPECT_EQ (processor->getCurrentProgram(), 3) << "the plug-in";
            EXPECT_EQ (host.getShownProgram(), 3) << "the host";
            break;
        }

        case Road::reportsHandedBack:
        {
            fromTheSynthesizer ([&] { synth->editParameter (nrpn, 30); });
            fromTheSynthesizer ([&] { synth->editParameter (nrpn, 60); });
            letTheGesturesEnd();
            expectOneValue (byte, 60);
            break;
        }

        case Road::handBackLaterThanARestore:
        {
            hostEdits (byte, 10);
            juce::MemoryBlock saved;
            hostThread.call ([&] { processor->getStateInformation (saved); });

            fromTheSynthesizer ([&] { synth->editParameter (nrpn, 77); });

            // The host's thread loads the rest of the project meanwhile, then restores and
            // pushes what it kept.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
            driver->clearSent();

            hostThread.call ([&]
            {
                processor->setStateInformation (saved.getData(), (int) saved.getSize());
                host.push (*processor);
            });

            settle();
            EXPECT_EQ (editBufferByte (byte), 10) << "the plug-in";
            EXPECT_FLOAT_EQ (host.shownValue (byte), normalised (byte, 10)) << "the host";
            EXPECT_TRUE (applyNrpns (driver->getSentMessages()).empty()) << "an NRPN went to the synthesizer";
            break;
        }

        case Road::synthesizerProgramChange:
        case Road::synthesizerProgramChangeDuringTheTimer:
        {
            // Bank B, program 6 holds 5 for the byte, on the synthesizer and in the mirror.
            constexpr int bank = 1, slot = 6, programValue = 5, hostValue = 126;
            auto bytes = engine().getProgramCopy (bank, slot);
            bytes.set (byte, (juce::uint8) programValue);
            engine().storeProgram (true, bank, slot, bytes.getRawDataPointer(), bytes.size());
            SimulatedSynth::Record record {};
            std::copy (bytes.begin(), bytes.end(), record.begin());
            synth->setProgram (bank, slot, record);

            {
                // The engine's MIDI thread has the program change and waits for the bank lock,
                // which another thread or the processor's own timer holds.
                std::optional<BankLockHolder> otherThread;
                std::optional<juce::ScopedLock> timer;

                if (GetParam().road == Road::synthesizerProgramChange)
                    otherThread.emplace (engine());
                else
                    timer.emplace (engine().getBankLock());

                synth->changeProgram (bank, slot);
                const auto deadline = juce::Time::getMillisecondCounter() + 2000;

                while ((engine().synthBank.load() != bank || engine().synthProgram.load() != slot)
                       && juce::Time::getMillisecondCounter() < deadline)
                    juce::Thread::sleep (1);

                ASSERT_EQ (engine().synthProgram.load(), slot);

                // Host automation on the audio thread meanwhile: its NRPN follows the change.
                std::thread audioThread ([&] { host.edit (*processor, byte, normalised (byte, hostValue)); });
                audioThread.join();

                if (timer.has_value())
                    processorTimer();
            }

            expectOneValue (byte, hostValue);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Roads, HandBackTest,
    ::testing::Values (HandBackCase { "AutomationStepsBack", Road::automationStepsBack, QueueingHost::HandBack::latestValue },
                       HandBackCase { "HostValueDuringADrag", Road::hostValueDuringADrag, QueueingHost::HandBack::latestValue },
                       HandBackCase { "UndoThenRedo", Road::undoThenRedo, QueueingHost::HandBack::latestValue },
                       HandBackCase { "PitchBendBack", Road::pitchBendBack, QueueingHost::HandBack::latestValue },
                       HandBackCase { "PitchBendBackFromTheWheelsValue", Road::pitchBendBackFromTheWheelsValue, QueueingHost::HandBack::latestValue },
                       HandBackCase { "ProgramBack", Road::programBack, QueueingHost::HandBack::latestValue },
                       HandBackCase { "ReportsHandedBackInOrder", Road::reportsHandedBack, QueueingHost::HandBack::everyValueInOrder },
                       HandBackCase { "OnlyTheLastReportHandedBack", Road::reportsHandedBack, QueueingHost::HandBack::latestValue },
                       HandBackCase { "HandBackLaterThanARestore", Road::handBackLaterThanARestore, QueueingHost::HandBack::latestValue },
                       HandBackCase { "EveryValueLaterThanARestore", Road::handBackLaterThanARestore, QueueingHost::HandBack::everyValueInOrder },
                       HandBackCase { "SynthesizerProgramChange", Road::synthesizerProgramChange, QueueingHost::HandBack::latestValue },
                       HandBackCase { "SynthesizerProgramChangeDuringTheTimer", Road::synthesizerProgramChangeDuringTheTimer,
                                      QueueingHost::HandBack::latestValue }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
/** The host's restoring calls. */
enum class Restore { state, programName, currentProgram };

class ReportHeldByTheHostTest : public Fixture,
                                public ::testing::WithParamInterface<Restore>
{
protected:
    void restore (const juce::MemoryBlock& state, int round)
    {
        switch (GetParam())
        {
            case Restore::state:           processor->setStateInformation (state.getData(), (int) state.getSize()); break;
            case Restore::programName:     processor->changeProgramName (round % 4, "Renamed " + juce::String (round)); break;
            case Restore::currentProgram:  processor->setCurrentProgram (round % 4); break;
        }
    }

    double tenRestores (const juce::MemoryBlock& state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();

        for (int round = 0; round < 10; ++round)
            restore (state, round);

        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    HostThread hostThread;
    QueueingHost host { hostThread.getId() };
};

TEST_P (ReportHeldByTheHostTest, RestoresNeverWaitForItAndStayFinal)
{
    processor->addListener (&host);

    juce::MemoryBlock state;
    hostThread.call ([&] { processor->getStateInformation (state); });

    double without = 0.0, with = 0.0;
    hostThread.call ([&] { without = tenRestores (state); });

    // The processor's report of a value changed elsewhere is held inside the host's
    // callback until the host's own thread is free again.
    setEditBufferByte (byte, 77);
    host.holdNextReportOf (byte);
    int restored = -1;

    auto restoring = hostThread.post ([&]
    {
        ASSERT_TRUE (host.waitUntilHolding());
        with = tenRestores (state);
        restored = editBufferByte (byte);
        host.release();
    });

    processor->deliverAudioThreadEvents();
    restoring.get();

    EXPECT_LT (with, 2.0 * without + 100.0) << "ten restores without a held report took " << without << " ms";

    // The held report, handed back after the restores, does not undo them.
    ASSERT_NE (restored, 77);
    hostThread.call ([&] { host.push (*processor); });
    processor->deliverAudioThreadEvents();
    EXPECT_EQ (editBufferByte (byte), restored);

    processor->removeListener (&host);
}

INSTANTIATE_TEST_SUITE_P (
    Restores, ReportHeldByTheHostTest,
    ::testing::Values (Restore::state, Restore::programName, Restore::currentProgram),
    [] (const auto& info)
    {
        switch (info.param)
        {
            case Restore::state:          return std::string ("SetState");
            case Restore::programName:    return std::string ("ChangeProgramName");
            case Restore::currentProgram: return std::string ("SetCurrentProgram");
        }

        return std::string();
    });
} // namespace
