// A restored state stays restored while the processor's timer tells the host of values on
// a thread of its own, as a plug-in's message thread does inside a Linux host with the
// editor closed.

#include "ProcessorTestHelpers.h"
#include "QueueingHost.h"

#include "engine/processor/HostParameters.h"
#include "sim/SimulatedSynth.h"

#include <optional>

using namespace ProcessorTest;

namespace
{
/** When the host's restore comes, relative to the plug-in telling it of a value. */
enum class Timing
{
    reportHeldInTheHostsCallback,   // the restore runs while the report is inside the host
    reportJustBeforeTheRestore,     // the report is done; the host works a while, then restores
    reportWellBeforeTheRestore,     // as above, and the report's change gesture has ended
};

/** The value the report carries and how it changed: a program byte loaded by a program
    change from the host's MIDI or edited on the synthesizer, "PROGRAM" restored by an
    earlier restore, or the host's current program restored by an earlier restore.
*/
enum class Road
{
    programByteFromAProgramChange,
    programByteFromTheSynthesizer,
    programParameterFromAnEarlierRestore,
    currentProgramFromAnEarlierRestore,
};

struct RaceCase
{
    const char* name;
    Road road;
    Timing timing;
};

class RestoreRaceTest : public Fixture,
                        public ::testing::WithParamInterface<RaceCase>
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        processor->addListener (&host);
    }

    void TearDown() override
    {
        processor->removeListener (&host);
        Fixture::TearDown();
    }

    juce::MemoryBlock stateOnHostThread()
    {
        juce::MemoryBlock state;
        hostThread.call ([&] { processor->getStateInformation (state); });
        return state;
    }

    void hostSetsOnItsThread (int index, int value)
    {
        const auto normalised = HostParameters::toNormalised (value, HostParameters::getDivisor (engine().paramInfo, index));
        hostThread.call ([&] { processor->getParameters()[index]->setValueNotifyingHost (normalised); });
    }

    Bytes editBuffer()
    {
        const auto copy = engine().getEditBufferCopy();
        return Bytes (copy.begin(), copy.end());
    }

    /** A program of bank A whose byte differs from the value given. */
    int programOfBankAWithOtherByte (int byte, int value)
    {
        const juce::ScopedLock sl (engine().getBankLock());

        for (int program = 1; program < 128; ++program)
            if (engine().getBank (0)->getProgram (program)[(size_t) byte] != value)
                return program;

        return -1;
    }

    /** The restore of state on the host's thread, timed against the plug-in telling the host
        of the value of watched (a parameter, or QueueingHost::programIndex); then the host's
        push.
    */
    void restoreWhileTheHostIsTold (const juce::MemoryBlock& state, int watched)
    {
        auto restore = [this, &state] { processor->setStateInformation (state.getData(), (int) state.getSize()); };

        // The processor's timer: the synthesizer's edits, then the values changed elsewhere.
        auto tellHost = [this]
        {
            processor->takeParameterChanges();
            processor->deliverAudioThreadEvents();
        };

        switch (GetParam().timing)
        {
            case Timing::reportHeldInTheHostsCallback:
            {
                host.holdNextReportOf (watched);

                auto restored = hostThread.post ([&]
                {
                    ASSERT_TRUE (host.waitUntilHolding());
                    restore();
                    host.release();
                });

                tellHost();
                restored.get();
                break;
            }

            case Timing::reportJustBeforeTheRestore:
                tellHost();
                hostThread.call ([&]
                {
                    juce::Thread::sleep (100);
                    restore();
                });
                break;

            case Timing::reportWellBeforeTheRestore:
                tellHost();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (HostReporter::gestureTimerMs + 100);
                ASSERT_FALSE (processor->isGestureOpen (watched));
                hostThread.call (restore);
                break;
        }

        driver->clearSent();
        hostThread.call ([this] { host.push (*processor); });
    }

    HostThread hostThread;
    QueueingHost host { hostThread.getId() };
};

TEST_P (RestoreRaceTest, NothingFromBeforeTheRestoreComesBackAfterIt)
{
    constexpr int byte = 20;

    switch (GetParam().road)
    {
        case Road::programByteFromAProgramChange:
        {
            hostSetsOnItsThread (byte, 10);
            const auto saved = stateOnHostThread();
            const auto savedEdit = editBuffer();

            // A program change from the host's MIDI loads a program whose byte differs.
            const auto program = programOfBankAWithOtherByte (byte, 10);
            ASSERT_GE (program, 0);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
            runBlock (64, midi);

            restoreWhileTheHostIsTold (saved, byte);

            EXPECT_EQ (editBuffer(), savedEdit);
            EXPECT_TRUE (applyNrpns (driver->getSentMessages()).empty()) << "an NRPN went to the synthesizer";

            processor->deliverAudioThreadEvents();
            EXPECT_EQ (host.lastTold (byte), processor->getParameters()[byte]->getValue());
            EXPECT_EQ (HostParameters::fromNormalised (processor->getParameters()[byte]->getValue(),
                                                       HostParameters::getDivisor (engine().paramInfo, byte)), 10);
            break;
        }

        case Road::programByteFromTheSynthesizer:
        {
            SimulatedSynth synth (*driver);
            synth.setNrpnTargets (nrpnTargets (engine().paramInfo));
            hostSetsOnItsThread (byte, 10);
            const auto saved = stateOnHostThread();
            const auto savedEdit = editBuffer();

            synth.editParameter (engine().paramInfo.getNrpnNumber (byte), 77);
            ASSERT_TRUE (synth.waitUntilIdle());
            const auto deadline = juce::Time::getMillisecondCounter() + 2000;

            while (engine().paramChangeList.size() == 0 && juce::Time::getMillisecondCounter() < deadline)
                juce::Thread::sleep (1);

            restoreWhileTheHostIsTold (saved, byte);

            EXPECT_EQ (editBuffer(), savedEdit);
            EXPECT_TRUE (applyNrpns (driver->getSentMessages()).empty()) << "an NRPN went to the synthesizer";
            break;
        }

        case Road::programParameterFromAnEarlierRestore:
        {
            const auto program = HostParameterIndex::program;
            hostSetsOnItsThread (program, 40);
            const auto first = stateOnHostThread();
            hostSetsOnItsThread (program, 90);
            const auto second = stateOnHostThread();
            const auto secondEdit = editBuffer();

            // The first restore makes the timer tell the host of program 40.
            hostThread.call ([&] { processor->setStateInformation (first.getData(), (int) first.getSize()); });
            restoreWhileTheHostIsTold (second, program);

            EXPECT_EQ (processor->getControllerValue (program), 90);
            EXPECT_EQ (editBuffer(), secondEdit);
            EXPECT_TRUE (driver->getSentMessages().empty()) << "a program change went to the synthesizer";

            processor->deliverAudioThreadEvents();
            EXPECT_EQ (host.lastTold (program), processor->getParameters()[program]->getValue());
            break;
        }

        case Road::currentProgramFromAnEarlierRestore:
        {
            hostThread.call ([&] { processor->setCurrentProgram (3); });
            const auto first = stateOnHostThread();
            hostThread.call ([&] { processor->setCurrentProgram (7); });
            hostSetsOnItsThread (byte, 55);
            const auto second = stateOnHostThread();
            const auto secondEdit = editBuffer();

            hostThread.call ([&] { processor->setStateInformation (first.getData(), (int) first.getSize()); });
            restoreWhileTheHostIsTold (second, QueueingHost::programIndex);

            EXPECT_EQ (processor->getCurrentProgram(), 7);
            EXPECT_EQ (editBuffer(), secondEdit);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    RoadsAndTimings, RestoreRaceTest,
    ::testing::Values (RaceCase { "ByteHeldInCallback", Road::programByteFromAProgramChange, Timing::reportHeldInTheHostsCallback },
                       RaceCase { "ByteJustBefore", Road::programByteFromAProgramChange, Timing::reportJustBeforeTheRestore },
                       RaceCase { "SynthesizerEditHeldInCallback", Road::programByteFromTheSynthesizer, Timing::reportHeldInTheHostsCallback },
                       RaceCase { "SynthesizerEditWellBefore", Road::programByteFromTheSynthesizer, Timing::reportWellBeforeTheRestore },
                       RaceCase { "ProgramHeldInCallback", Road::programParameterFromAnEarlierRestore, Timing::reportHeldInTheHostsCallback },
                       RaceCase { "ProgramJustBefore", Road::programParameterFromAnEarlierRestore, Timing::reportJustBeforeTheRestore },
                       RaceCase { "CurrentProgramHeldInCallback", Road::currentProgramFromAnEarlierRestore, Timing::reportHeldInTheHostsCallback },
                       RaceCase { "CurrentProgramJustBefore", Road::currentProgramFromAnEarlierRestore, Timing::reportJustBeforeTheRestore }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace

namespace
{
class HostReportTest : public Fixture
{
protected:
    int hostTold (int index)
    {
        int count = 0;

        for (const auto& change : hostListener.getChanges())
            count += change.first == index ? 1 : 0;

        return count;
    }

    int divisorOf (int index)   { return HostParameters::getDivisor (engine().paramInfo, index); }
};

TEST_F (HostReportTest, AValueReadBeforeARestoreBeganIsNeverReported)
{
    constexpr int byte = 20;
    HostReporter reporter (*processor, engine());
    HostReporter::Values values {};
    reporter.setShownState (values);
    values[byte] = 5;
    hostListener.clear();

    {
        std::optional<HostReporter::ScopedRestore> restore;

        // The restore begins between the reading of the values and the telling.
        reporter.tellHostOfOtherChanges ([&] (HostReporter::Values& current)
        {
            current = values;
            restore.emplace (reporter, HostReporter::everything);
        });

        EXPECT_EQ (hostTold (byte), 0);

        reporter.report (byte, 7, reporter.valueAboutToChange (byte, 5));
        reporter.tellHostOfOtherChanges ([&] (HostReporter::Values& current) { current = values; });
        EXPECT_EQ (hostTold (byte), 0) << "told while a restore ran";
    }

    // Once the restore has ended, what it left is told.
    reporter.tellHostOfOtherChanges ([&] (HostReporter::Values& current) { current = values; });
    ASSERT_EQ (hostTold (byte), 1);
    EXPECT_EQ (hostListener.getChanges().back().second, HostParameters::toNormalised (5, divisorOf (byte)));
}

TEST_F (HostReportTest, AHandBackOfAReplacedReportChangesNothingAndTheHostChangingItBackIsTaken)
{
    constexpr int byte = 20;
    const auto normalised = [this] (int value) { return HostParameters::toNormalised (value, divisorOf (byte)); };

    setEditBufferByte (byte, 30);
    takeEvents();                                  // the host is told of 30

    // A program holding 50 replaces the edit buffer; the host is not told yet.
    auto program = engine().getEditBufferCopy();
    program.set (byte, 50);
    engine().storeProgram (false, 0, 0, program.getRawDataPointer(), program.size());

    // 30 hands back what the host was told before the program replaced it: no edit.
    driver->clearSent();
    hostSets (byte, normalised (30));
    EXPECT_EQ (editBufferByte (byte), 50);
    EXPECT_TRUE (driver->getSentMessages().empty());

    hostListener.clear();
    takeEvents();
    ASSERT_FALSE (hostListener.getChanges().empty());
    EXPECT_EQ (hostListener.getChanges().back(), std::make_pair (byte, normalised (50)));

    // Another value is the host's own edit; changing back to the value it was told, with
    // nothing but its own edit in between, is one too, however soon.
    hostSets (byte, normalised (40));
    EXPECT_EQ (editBufferByte (byte), 40);
    hostSets (byte, normalised (50));
    EXPECT_EQ (editBufferByte (byte), 50);
    EXPECT_EQ (applyNrpns (driver->getSentMessages())[engine().paramInfo.getNrpnNumber (byte)], 50);
}
} // namespace
