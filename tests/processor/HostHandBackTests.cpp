// What a host hands back of the values it was told: a hand-back of a value the processor has
// replaced since changes nothing, while the host may still hand it back; the host's own edits,
// a change back to a value it was told included, are always taken; plug-in, host and
// synthesizer end on one value; and no restore waits for a report the host holds.

#include "ProcessorTestHelpers.h"
#include "QueueingHost.h"

#include "engine/processor/HostParameters.h"
#include "sim/SimulatedSynth.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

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

    // The wheels spring back on the synthesizer, the host moves them and back again, with a
    // program chosen in between: by the editor, by the host, by a rename, from a preset file.
    controllersBackAfterTheEditorsProgramChoice,
    controllersBackAfterTheHostsProgramChoice,
    controllersBackAfterARename,
    controllersBackAfterAPresetLoad,

    programBackAndForthByTheHost,   // the host chooses programs, the processor's timer between
    programBackAfterTheEditorsChoice,   // the editor chooses, the host another and back, the timer between
    programBackAndForthOnTheMessageThread,  // the host's choices made on the message thread

    runHandedBackLateAfterARestore,         // synthesizer edits, a restore, then every one handed back
    runHandedBackLateAfterTheProgramParameter,  // the same, the host's PROGRAM loading instead

    hostSetsAnOvertakenReport,      // the synthesizer's edits, then the host sets one it was told
    hostUndoesToAnOvertakenReport,  // the host's edit, the synthesizer's, the host's undo to one of them
    hostEditOfAReplacedReport,      // hand-backs ignored after a restore, then the host sets one of them
    reportsOvertakenWhileTheHostProcessed,  // old reports, blocks processed, a program, then the host sets one

    // Host automation's NRPN, held back by the MIDI delay, reaches the synthesizer after its
    // own program change; two values of the byte wait; the NRPN left before the program
    // change; a program dump or the edit buffer arrives instead of the program change.
    synthesizerProgramChangeWhileTheNrpnWaits,
    synthesizerProgramChangeWhileTwoNrpnsWait,
    synthesizerProgramChangeAfterTheNrpnLeft,
    synthesizerProgramDumpWhileTheNrpnWaits,
    synthesizerEditBufferDumpWhileTheNrpnWaits,

    // The synthesizer answers a request with what it had when the request reached it, the
    // answer a cable's time later. Host automation's NRPN leaves while the edit buffer's
    // answer travels; it left before the request, and the synthesizer's sound changed
    // since; the MIDI delay holds an edit made before the request until after it; the
    // NRPN leaves while a program the user asked for travels; or while a bank receive's
    // program travels, which lands in its slot only.
    editWhileTheEditBufferTravels,
    editBeforeTheEditBufferRequest,
    editDelayedPastTheEditBufferRequest,
    editWhileARequestedProgramTravels,
    editWhileABankReceivesProgramTravels,

    // A restore or load that left the value as it was, then the host's automation away from
    // it and back: the wheels after the host's own preset; the byte after the editor chose
    // another program holding the same value, after a rename, after the host set one state
    // twice; the program after the editor chose it twice, after a restore kept it.
    wheelsBackAfterTheHostsPresetLeftThem,
    byteBackAfterTheEditorsProgramWithTheSameValue,
    byteBackAfterARenameKeptIt,
    byteBackAfterTheHostSetOneStateTwice,
    programBackAfterTheEditorChoseItTwice,
    programBackAfterARestoreKeptIt,

    // A synthesizer edit, the host's preset load and its undo, then the host hands back what
    // it kept, late.
    undoOfAHostPresetLoad,

    // The host restores inside the editor edit's call into it, after the edit was applied.
    restoreWhileAnEditIsReported,

    // A value reported, then the host's preset load leaves another; 50 blocks later the
    // host's own edits come back to the reported value: automation to a byte set on the
    // synthesizer or in the editor, a switch's first click, the wheels back to where they
    // were, a choice in the host's program list, directly or after another.
    automationBackToTheSynthesizersByteAfterTheHostsPreset,
    automationBackToTheEditorsByteAfterTheHostsPreset,
    switchClickedAfterTheHostsPreset,
    modWheelBackAfterTheHostsPreset,
    pitchBendBackAfterTheHostsPreset,
    pitchBendToCentreAfterTheHostsBentPreset,
    programChosenInTheHostsListAfterItsPreset,
    programChosenAwayAndBackInTheHostsListAfterItsPreset,

    // Editor edits around the host's preset load, the host's undo steps through them and
    // back, its redo of the editor's edit last.
    redoAcrossAnUndoneHostPresetLoad,
};

struct RoadCase
{
    std::string name;
    Road road;
    int runLength = 0;              // synthesizer edits before the restore or load
    int msIntoTheAnswer = 0;        // when the edit is made after the request
    bool stateOnTheMessageThread = false;   // the host's setState calls: else on its own thread
};

enum class Build { instrument, controller };

using HandBackCase = std::tuple<RoadCase, QueueingHost::HandBack, Build>;

class HandBackTest : public Fixture,
                     public ::testing::WithParamInterface<HandBackCase>
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();

        if (std::get<Build> (GetParam()) == Build::controller)
            createProcessor (true);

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

    const RoadCase& road() const   { return std::get<RoadCase> (GetParam()); }

    float normalised (int index, int value)
    {
        return HostParameters::toNormalised (value, HostParameters::getDivisor (engine().paramInfo, index));
    }

    /** The host's own edit: automation, undo or redo, on its thread. */
    void hostEdits (int index, int value)
    {
        hostThread.call ([&] { host.edit (*processor, index, normalised (index, value)); });
    }

    /** The host sets the parameter and saves the project, on its thread. */
    juce::MemoryBlock projectSavedWith (int value, int index = byte)
    {
        hostEdits (index, value);
        juce::MemoryBlock saved;
        hostThread.call ([&] { processor->getStateInformation (saved); });
        return saved;
    }

    /** The host's push of what it kept, on its thread; its edit controller's on the message
        thread.
    */
    void hostPushes()
    {
        hostThread.call ([this] { host.push (*processor); });
        host.editControllerEchoes (*processor);
    }

    /** The host hands back what it kept and processes a block, on its thread. */
    void hostProcessesABlock()
    {
        hostThread.call ([this]
        {
            host.push (*processor);
            host.processCall (*processor);
            runBlock (512);
        });

        host.editControllerEchoes (*processor);
    }

    /** The host hands back what it kept: at its push, or at the process calls it waits for. */
    void hostHandsBack()
    {
        if (! host.isLikeTheWrapper())
            return hostPushes();

        for (int block = 0; block < 3; ++block)
            hostProcessesABlock();
    }

    /** The host processes that many blocks, the processor's timer running before each. */
    void hostProcessesBlocks (int numBlocks)
    {
        for (int block = 0; block < numBlocks; ++block)
        {
            processorTimer();
            hostProcessesABlock();
        }
    }

    /** The host sets the state, on its thread or on the message thread as the road says. */
    void hostSetsState (const juce::MemoryBlock& state)
    {
        if (road().stateOnTheMessageThread)
            host.setState (*processor, state);
        else
            hostThread.call ([&] { host.setState (*processor, state); });
    }

    /** The host sets the state, then pushes what it kept. */
    void hostSetsStateAndPushes (const juce::MemoryBlock& state)
    {
        hostSetsState (state);
        hostThread.call ([this] { host.push (*processor); });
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

    /** The synthesizer's messages handled, the processor's timer, the host's push, twice;
        a host that hands back at its process calls processes blocks until it has.
    */
    void settle()
    {
        const auto handsBackAtItsProcessCalls = host.isLikeTheWrapper();

        for (int round = 0; round < (handsBackAtItsProcessCalls ? 5 : 2); ++round)
        {
            ASSERT_TRUE (synth->waitUntilIdle());
            processorTimer();

            if (handsBackAtItsProcessCalls)
                hostProcessesABlock();
            else
                hostPushes();
        }

        processorTimer();
        ASSERT_TRUE (synth->waitUntilIdle());
    }

    int processorHolds (int index)
    {
        return index < HostParameterIndex::numProgramBytes ? editBufferByte (index) : processor->getControllerValue (index);
    }

    /** Plug-in, host and synthesizer on one value once everything has settled; a restore
        sends nothing to the synthesizer, which then keeps its own (orSynthesizerKeepsItsOwn).
    */
    void expectOneValue (int index, int expected, bool orSynthesizerKeepsItsOwn = false)
    {
        settle();
        EXPECT_EQ (processorHolds (index), expected) << "the plug-in";
        EXPECT_FLOAT_EQ (host.shownValue (index), normalised (index, expected)) << "the host";

        if (orSynthesizerKeepsItsOwn)
            return;

        if (index < HostParameterIndex::numProgramBytes)
        {
            EXPECT_EQ ((int) synth->getEditBuffer()[(size_t) index], expected) << "the synthesizer";
        }
        else if (index == HostParameterIndex::pitchBend)
        {
            EXPECT_EQ (synth->getPitchBend(), expected) << "the synthesizer";
        }
        else if (index == HostParameterIndex::modWheel)
        {
            EXPECT_EQ (synth->getController (1), expected) << "the synthesizer";
        }
    }

    /** The host chooses one program and then goes back to another, the processor's timer
        running between.
    */
    void hostChoosesAwayAndBack (int away, int back)
    {
        hostThread.call ([&] { host.chooseProgram (*processor, away); });
        processorTimer();
        hostThread.call ([&] { host.chooseProgram (*processor, back); });
    }

    /** The host saves its preset holding presetValue for the parameter; report makes the
        processor report other values, which the host hands back; the host loads its
        preset, 50 blocks go by, and the host's automation steps through values, one block
        each: plug-in, host and synthesizer end on the last.
    */
    void hostAutomatesLongAfterItsPreset (int index, int presetValue, const std::function<void()>& report,
                                          std::initializer_list<int> automation)
    {
        const auto preset = projectSavedWith (presetValue, index);
        report();
        letTheGesturesEnd();
        processorTimer();
        hostHandsBack();

        hostSetsState (preset);
        processorTimer();
        ASSERT_EQ (processorHolds (index), presetValue) << "the preset load";
        hostProcessesBlocks (50);

        for (auto value : automation)
        {
            hostEdits (index, value);
            hostProcessesABlock();
        }

        expectOneValue (index, *(automation.end() - 1));
    }

    /** A program byte of two values whose NRPN reaches it; -1 for none. */
    int twoValuedByte()
    {
        const auto& info = engine().paramInfo;

        for (int index = 0; index < HostParameterIndex::numProgramBytes; ++index)
            if (info.getMinimum (index) == 0 && info.getMaximum (index) == 1 && nrpnReachesItsByte (info, index))
                return index;

        return -1;
    }

    /** Plug-in and host on one current program once everything has settled. */
    void expectOneProgram (int expected)
    {
        settle();
        EXPECT_EQ (processor->getCurrentProgram(), expected) << "the plug-in";
        EXPECT_EQ (host.getShownProgram(), expected) << "the host";
    }

    /** A program that holds value for the byte, in the mirror's bank and slot and on the
        synthesizer.
    */
    void giveTheSynthesizersProgram (int bank, int slot, int value)
    {
        auto bytes = engine().getProgramCopy (bank, slot);
        bytes.set (byte, (juce::uint8) value);
        engine().storeProgram (true, bank, slot, bytes.getRawDataPointer(), bytes.size());
        SimulatedSynth::Record record {};
        std::copy (bytes.begin(), bytes.end(), record.begin());
        synth->setProgram (bank, slot, record);
    }

    /** The output as the product's: the port manager's output thread writes each message
        when it falls due, only the device write replaced.
    */
    void useTheProductsOutputThread()
    {
        driver->setTimedByPortManager (true);
        auto& ports = engine().getPorts();
        engine().openPort (false, ports.getDeviceNames (false).indexOf (toSynth));
        ASSERT_TRUE (ports.isOutputOpen());
    }

    int messagesWaitingInTheOutput()
    {
        return engine().getPorts().getOutputThread().getNumWaiting();
    }

    /** Everything queued, the MIDI delay included, written to the synthesizer and taken. */
    void untilTheOutputIsWritten()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        while (messagesWaitingInTheOutput() > 0 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);

        ASSERT_EQ (messagesWaitingInTheOutput(), 0);
        ASSERT_TRUE (synth->waitUntilIdle());
    }

    /** Host automation on the audio thread. */
    void automate (int value)
    {
        std::thread audioThread ([&] { host.edit (*processor, byte, normalised (byte, value)); });
        audioThread.join();
    }

    /** The synthesizer's sound holds value for the byte; nothing tells the plug-in. */
    void synthesizersSoundHolds (int value)
    {
        auto record = synth->getEditBuffer();
        record[(size_t) byte] = (juce::uint8) value;
        synth->setEditBuffer (record);
    }

    /** The synthesizer's own record of a bank slot, holding value for the byte. */
    SimulatedSynth::Record synthesizerStores (int bank, int slot, int value)
    {
        auto record = synth->getProgram (bank, slot);
        record[(size_t) byte] = (juce::uint8) value;
        synth->setProgram (bank, slot, record);
        return record;
    }

    /** The synthesizer's answer takes a 298-byte message's time on a cable: 3,125 bytes a second. */
    static constexpr int answerTravelMs = 96;

    /** The synthesizer's front panel sends each value for the byte, reported to the host. */
    void synthesizerEdits (std::initializer_list<int> values)
    {
        const auto nrpn = engine().paramInfo.getNrpnNumber (byte);

        for (auto value : values)
            fromTheSynthesizer ([&] { synth->editParameter (nrpn, value); });
    }

    /** No NRPN for the byte reached the synthesizer since the driver's log was cleared. */
    void expectNoNrpnForTheByte()
    {
        const auto nrpn = engine().paramInfo.getNrpnNumber (byte);

        for (const auto& [number, value] : nrpnApplications (driver->getSentMessages()))
            EXPECT_NE (number, nrpn) << "an NRPN for the byte went out with " << value;
    }

    HostThread hostThread;
    QueueingHost host { hostThread.getId(), std::get<QueueingHost::HandBack> (GetParam()) };
    std::unique_ptr<SimulatedSynth> synth;
};

void PrintTo (const RoadCase& roadCase, std::ostream* os)   { *os << roadCase.name; }
void PrintTo (Build build, std::ostream* os)   { *os << (build == Build::controller ? "controller" : "instrument"); }

TEST_P (HandBackTest, PlugInHostAndSynthesizerEndOnTheNewestValue)
{
    using namespace HostParameterIndex;

    switch (road().road)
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
            const auto wheel = road().road == Road::pitchBendBack ? 10000 : bent;
            fromTheSynthesizer ([&] { synth->bend (wheel); });
            fromTheSynthesizer ([&] { synth->bend (centre); });
            letTheGesturesEnd();

            hostEdits (pitchBend, bent);
            hostEdits (pitchBend, centre);
            expectOneValue (pitchBend, centre);
            break;
        }

        case Road::programBack:
        {
            processor->setCurrentProgramFromEditor (3);
            processorTimer();
            hostThread.call ([&] { host.chooseProgram (*processor, 5); });
            hostThread.call ([&] { host.chooseProgram (*processor, 3); });
            expectOneProgram (3);
            break;
        }

        case Road::reportsHandedBack:
        {
            synthesizerEdits ({ 30, 60 });
            letTheGesturesEnd();
            expectOneValue (byte, 60);
            break;
        }

        case Road::handBackLaterThanARestore:
        {
            const auto saved = projectSavedWith (10);

            synthesizerEdits ({ 77 });

            // The host's thread loads the rest of the project meanwhile, then restores and
            // pushes what it kept.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
            driver->clearSent();

            hostSetsStateAndPushes (saved);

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
            giveTheSynthesizersProgram (bank, slot, programValue);

            {
                // The engine's MIDI thread has the program change and waits for the bank lock,
                // which another thread or the processor's own timer holds.
                std::optional<BankLockHolder> otherThread;
                std::optional<juce::ScopedLock> timer;

                if (road().road == Road::synthesizerProgramChange)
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

        case Road::controllersBackAfterTheEditorsProgramChoice:
        case Road::controllersBackAfterTheHostsProgramChoice:
        case Road::controllersBackAfterARename:
        case Road::controllersBackAfterAPresetLoad:
        {
            constexpr int centre = TavrelAudioProcessor::pitchBendCentre, program = 4;
            fromTheSynthesizer ([&] { synth->bend (10000); });
            fromTheSynthesizer ([&] { synth->bend (centre); });
            fromTheSynthesizer ([&] { synth->sendController (1, 90); });
            fromTheSynthesizer ([&] { synth->sendController (1, 0); });
            letTheGesturesEnd();

            hostEdits (pitchBend, 12000);
            hostEdits (modWheel, 60);

            // The preset file's block, of another slot's program.
            juce::MemoryBlock preset;
            processor->getCurrentProgramStateInformation (preset);

            switch (road().road)
            {
                case Road::controllersBackAfterTheEditorsProgramChoice:
                    processor->setCurrentProgramFromEditor (program);
                    break;

                case Road::controllersBackAfterTheHostsProgramChoice:
                    hostThread.call ([&] { host.chooseProgram (*processor, program); });
                    break;

                case Road::controllersBackAfterARename:
                    hostThread.call ([&] { processor->changeProgramName (program, "Renamed"); });
                    break;

                default:
                    hostThread.call ([&] { processor->setCurrentProgramStateInformation (preset.getData(), (int) preset.getSize()); });
                    break;
            }

            processorTimer();
            hostEdits (pitchBend, centre);
            hostEdits (modWheel, 0);
            expectOneValue (pitchBend, centre);
            expectOneValue (modWheel, 0);
            break;
        }

        case Road::programBackAndForthByTheHost:
        case Road::programBackAndForthOnTheMessageThread:
        {
            const auto choose = [&] (int program)
            {
                if (road().road == Road::programBackAndForthByTheHost)
                    hostThread.call ([&] { host.chooseProgram (*processor, program); });
                else
                    host.chooseProgram (*processor, program);

                processorTimer();
            };

            choose (5);
            choose (0);
            choose (5);
            expectOneProgram (5);
            break;
        }

        case Road::programBackAfterTheEditorsChoice:
        {
            processor->setCurrentProgramFromEditor (3);
            processorTimer();
            hostChoosesAwayAndBack (5, 3);
            expectOneProgram (3);
            break;
        }

        case Road::runHandedBackLateAfterARestore:
        case Road::runHandedBackLateAfterTheProgramParameter:
        {
            const auto restored = road().road == Road::runHandedBackLateAfterARestore;
            constexpr int bank = 0, slot = 6, programValue = 5, savedValue = 10, firstEdit = 40;
            ASSERT_GE (engine().paramInfo.getMaximum (byte), firstEdit + road().runLength);

            giveTheSynthesizersProgram (bank, slot, programValue);
            const auto saved = projectSavedWith (savedValue);

            for (int i = 0; i < road().runLength; ++i)
                synthesizerEdits ({ firstEdit + i });

            letTheGesturesEnd();
            ASSERT_TRUE (synth->waitUntilIdle());
            driver->clearSent();

            // Restored or loaded, then the host hands back all it kept.
            if (restored)
                hostSetsState (saved);
            else
                hostThread.call ([&] { host.edit (*processor, program, normalised (program, slot)); });

            hostThread.call ([&] { host.push (*processor); });

            expectOneValue (byte, restored ? savedValue : programValue, restored);
            expectNoNrpnForTheByte();
            break;
        }

        case Road::hostSetsAnOvertakenReport:
        {
            synthesizerEdits ({ 10, 20, 30, 40, 50 });
            letTheGesturesEnd();
            hostPushes();

            // One automation point, a typed value, an undo step.
            hostEdits (byte, 40);
            expectOneValue (byte, 40);
            break;
        }

        case Road::hostUndoesToAnOvertakenReport:
        {
            hostEdits (byte, 10);
            synthesizerEdits ({ 30, 50 });
            letTheGesturesEnd();
            hostPushes();

            hostEdits (byte, 30);
            expectOneValue (byte, 30);
            break;
        }

        case Road::hostEditOfAReplacedReport:
        {
            const auto saved = projectSavedWith (10);

            synthesizerEdits ({ 40, 41, 42, 43 });
            letTheGesturesEnd();
            hostSetsStateAndPushes (saved);

            ASSERT_EQ (editBufferByte (byte), 10);

            // The host is told the processor's value and hands it back; what it sets from
            // then on is its own.
            hostHandsBack();
            processorTimer();
            hostHandsBack();
            hostEdits (byte, 41);
            EXPECT_EQ (editBufferByte (byte), 41);
            hostEdits (byte, 43);
            expectOneValue (byte, 43);
            break;
        }

        case Road::reportsOvertakenWhileTheHostProcessed:
        {
            synthesizerEdits ({ 40, 41, 42, 43, 44, 45, 46, 47 });
            letTheGesturesEnd();
            hostProcessesABlock();
            hostProcessesABlock();

            processor->setCurrentProgramFromEditor (4);
            ASSERT_NE (editBufferByte (byte), 41);
            processorTimer();
            hostProcessesABlock();

            hostEdits (byte, 41);
            expectOneValue (byte, 41);
            break;
        }

        case Road::synthesizerProgramChangeWhileTheNrpnWaits:
        case Road::synthesizerProgramChangeWhileTwoNrpnsWait:
        case Road::synthesizerProgramChangeAfterTheNrpnLeft:
        case Road::synthesizerProgramDumpWhileTheNrpnWaits:
        case Road::synthesizerEditBufferDumpWhileTheNrpnWaits:
        {
            constexpr int bank = 1, slot = 6, programValue = 5, hostValue = 126;
            const auto left = road().road == Road::synthesizerProgramChangeAfterTheNrpnLeft;
            giveTheSynthesizersProgram (bank, slot, programValue);
            useTheProductsOutputThread();

            // Host automation's NRPNs wait out the MIDI delay in the output; the build without
            // the delay keeps them waiting on a slow device instead.
            engine().delayMode = 400;
            engine().delayList[6] = 300;

            if (processor->getMidiDelayMs() == 0)
                driver->setWriteDelayMs (100);

            const auto automate = [&] (int value)
            {
                std::thread audioThread ([&] { host.edit (*processor, byte, normalised (byte, value)); });
                audioThread.join();
            };

            if (road().road == Road::synthesizerProgramChangeWhileTwoNrpnsWait)
                automate (100);

            automate (hostValue);

            if (left)
                untilTheOutputIsWritten();

            const auto loadsBefore = engine().getProgramLoadsBegun();

            if (road().road == Road::synthesizerProgramDumpWhileTheNrpnWaits)
            {
                synth->sendProgramDump (bank, slot);
            }
            else if (road().road == Road::synthesizerEditBufferDumpWhileTheNrpnWaits)
            {
                synth->setEditBuffer (synth->getProgram (bank, slot));
                synth->sendEditBufferDump();
            }
            else
            {
                synth->changeProgram (bank, slot);
            }

            ASSERT_TRUE (synth->waitUntilIdle());
            ASSERT_GT (engine().getProgramLoadsBegun(), loadsBefore) << "no program arrived";

            if (! left)
            {
                ASSERT_GT (messagesWaitingInTheOutput(), 0) << "the NRPN left before the program arrived";
            }

            untilTheOutputIsWritten();
            driver->setWriteDelayMs (0);
            expectOneValue (byte, left ? programValue : hostValue);
            break;
        }

        case Road::editWhileTheEditBufferTravels:
        case Road::editBeforeTheEditBufferRequest:
        case Road::editDelayedPastTheEditBufferRequest:
        case Road::editWhileARequestedProgramTravels:
        case Road::editWhileABankReceivesProgramTravels:
        {
            constexpr int bank = 1, slot = 6, answerValue = 70, editValue = 111;
            const auto delayed = road().road == Road::editDelayedPastTheEditBufferRequest;

            if (delayed && std::get<Build> (GetParam()) == Build::controller)
                GTEST_SKIP() << "the controller build sends without a MIDI delay";

            useTheProductsOutputThread();
            engine().delayMode = 400;
            engine().delayList[6] = delayed ? 300 : 0;
            ASSERT_EQ (processor->getMidiDelayMs(), delayed ? 300 : 0);

            synthesizersSoundHolds (answerValue);
            const auto stored = synthesizerStores (bank, slot, answerValue);
            const auto receivedSlot = synthesizerStores (bank, 0, answerValue);

            if (road().road == Road::editBeforeTheEditBufferRequest)
            {
                automate (editValue);
                untilTheOutputIsWritten();
                synthesizersSoundHolds (answerValue);
            }

            if (delayed)
            {
                automate (editValue);
                juce::Thread::sleep (30);
                ASSERT_GT (messagesWaitingInTheOutput(), 0) << "the NRPN left before the request";
            }

            const auto loadsBefore = engine().getProgramLoadsBegun();
            const auto bankReceive = road().road == Road::editWhileABankReceivesProgramTravels;
            synth->setReplyDelayMs (answerTravelMs);
            const auto requestedMs = juce::Time::getMillisecondCounterHiRes();

            if (road().road == Road::editWhileARequestedProgramTravels)
            {
                engine().requestProgramDump (5, bank, slot);
            }
            else if (bankReceive)
            {
                ASSERT_TRUE (engine().startBankReceive (bank));
            }
            else
            {
                engine().requestProgramDump (6, 0, 0);
            }

            if (road().msIntoTheAnswer > 0)
            {
                juce::Thread::sleep (juce::jmax (0, (int) (requestedMs + road().msIntoTheAnswer - juce::Time::getMillisecondCounterHiRes())));
                automate (editValue);
            }

            if (bankReceive)
            {
                // The first program stored, the receive is cancelled.
                const auto deadline = juce::Time::getMillisecondCounter() + 5000;

                auto isReceived = [&]
                {
                    const auto copy = engine().getProgramCopy (bank, 0);
                    return std::equal (copy.begin(), copy.end(), receivedSlot.begin());
                };

                while (! isReceived() && juce::Time::getMillisecondCounter() < deadline)
                    juce::Thread::sleep (1);

                engine().cancelBankReceive();
            }

            ASSERT_TRUE (synth->waitUntilIdle());
            untilTheOutputIsWritten();

            if (bankReceive)
            {
                const auto received = engine().getProgramCopy (bank, 0);
                ASSERT_EQ (received.size(), (int) receivedSlot.size());
                EXPECT_TRUE (std::equal (received.begin(), received.end(), receivedSlot.begin()))
                    << "the bank slot as the synthesizer stored it";
                expectOneValue (byte, editValue);
                break;
            }

            ASSERT_GT (engine().getProgramLoadsBegun(), loadsBefore) << "no answer arrived";

            if (road().road == Road::editWhileARequestedProgramTravels)
            {
                const auto mirror = engine().getProgramCopy (bank, slot);
                EXPECT_TRUE (std::equal (mirror.begin(), mirror.end(), stored.begin()))
                    << "the bank slot as the synthesizer stored it";
            }

            expectOneValue (byte, road().road == Road::editBeforeTheEditBufferRequest ? answerValue : editValue);
            break;
        }

        case Road::wheelsBackAfterTheHostsPresetLeftThem:
        {
            constexpr int centre = TavrelAudioProcessor::pitchBendCentre;
            juce::MemoryBlock preset;
            hostThread.call ([&] { processor->getStateInformation (preset); });

            fromTheSynthesizer ([&] { synth->bend (10000); });
            fromTheSynthesizer ([&] { synth->bend (centre); });
            fromTheSynthesizer ([&] { synth->sendController (1, 90); });
            fromTheSynthesizer ([&] { synth->sendController (1, 0); });
            letTheGesturesEnd();

            hostSetsState (preset);
            ASSERT_EQ (processor->getControllerValue (pitchBend), centre);
            ASSERT_EQ (processor->getControllerValue (modWheel), 0);
            processorTimer();

            hostEdits (pitchBend, 12000);
            hostEdits (modWheel, 60);
            hostEdits (pitchBend, centre);
            hostEdits (modWheel, 0);
            expectOneValue (pitchBend, centre);
            expectOneValue (modWheel, 0);
            break;
        }

        case Road::byteBackAfterTheEditorsProgramWithTheSameValue:
        case Road::byteBackAfterARenameKeptIt:
        case Road::byteBackAfterTheHostSetOneStateTwice:
        {
            synthesizerEdits ({ 77 });
            letTheGesturesEnd();

            juce::MemoryBlock state;

            if (road().road == Road::byteBackAfterTheHostSetOneStateTwice)
            {
                state = projectSavedWith (10);
                synthesizerEdits ({ 77 });
                letTheGesturesEnd();
                hostSetsState (state);
            }
            else
            {
                processor->setCurrentProgramFromEditor (2);
            }

            processorTimer();
            const auto programValue = editBufferByte (byte);
            ASSERT_NE (programValue, 77);
            hostPushes();
            processorTimer();

            // Again, leaving the byte as it was.
            switch (road().road)
            {
                case Road::byteBackAfterTheEditorsProgramWithTheSameValue:
                    ASSERT_EQ (engine().getPresetBank()->getProgramName (3), engine().getPresetBank()->getProgramName (2));
                    processor->setCurrentProgramFromEditor (3);
                    break;

                case Road::byteBackAfterARenameKeptIt:
                    hostThread.call ([&] { processor->changeProgramName (2, "Renamed"); });
                    break;

                default:
                    hostSetsState (state);
                    break;
            }

            ASSERT_EQ (editBufferByte (byte), programValue);
            processorTimer();

            const auto away = programValue == 40 ? 41 : 40;
            hostEdits (byte, away);
            hostEdits (byte, programValue);
            expectOneValue (byte, programValue);
            break;
        }

        case Road::programBackAfterTheEditorChoseItTwice:
        case Road::programBackAfterARestoreKeptIt:
        {
            processor->setCurrentProgramFromEditor (3);
            processorTimer();
            hostPushes();

            if (road().road == Road::programBackAfterTheEditorChoseItTwice)
            {
                processor->setCurrentProgramFromEditor (3);
            }
            else
            {
                juce::MemoryBlock state;
                hostThread.call ([&] { processor->getStateInformation (state); });
                hostSetsState (state);
            }

            ASSERT_EQ (processor->getCurrentProgram(), 3);
            processorTimer();

            hostChoosesAwayAndBack (5, 3);
            expectOneProgram (3);
            break;
        }

        case Road::undoOfAHostPresetLoad:
        {
            const auto before = projectSavedWith (10);
            const auto preset = projectSavedWith (30);

            synthesizerEdits ({ 77 });
            letTheGesturesEnd();
            ASSERT_TRUE (synth->waitUntilIdle());
            driver->clearSent();

            hostSetsState (preset);
            processorTimer();
            hostSetsState (before);
            processorTimer();
            ASSERT_EQ (editBufferByte (byte), 10);

            for (int block = 0; block < 4; ++block)
            {
                hostProcessesABlock();
                processorTimer();
            }

            expectOneValue (byte, 10, true);
            expectNoNrpnForTheByte();
            break;
        }

        case Road::restoreWhileAnEditIsReported:
        {
            const auto saved = projectSavedWith (10);
            processorTimer();
            hostPushes();

            host.onGestureBegin ([&] (int index)
            {
                if (index == byte)
                    host.setState (*processor, saved);
            });

            processor->setParameterFromEditor (byte, 77, true, true);
            host.onGestureBegin (nullptr);
            ASSERT_EQ (editBufferByte (byte), 10) << "the restore came after the edit";

            // What the host has of the edit, if anything, comes back before the processor's
            // timer runs.
            ASSERT_TRUE (synth->waitUntilIdle());
            driver->clearSent();
            hostHandsBack();

            // The synthesizer keeps the editor's value: a restore sends nothing.
            expectOneValue (byte, 10, true);
            expectNoNrpnForTheByte();
            break;
        }

        case Road::automationBackToTheSynthesizersByteAfterTheHostsPreset:
            hostAutomatesLongAfterItsPreset (byte, 10, [&] { synthesizerEdits ({ 77 }); }, { 10, 50, 77 });
            break;

        case Road::automationBackToTheEditorsByteAfterTheHostsPreset:
            hostAutomatesLongAfterItsPreset (byte, 10, [&] { processor->setParameterFromEditor (byte, 77, true, true); },
                                             { 10, 50, 77 });
            break;

        case Road::switchClickedAfterTheHostsPreset:
        {
            const auto switchByte = twoValuedByte();
            ASSERT_GE (switchByte, 0) << "no byte of two values";
            hostAutomatesLongAfterItsPreset (switchByte, 0, [&] { processor->setParameterFromEditor (switchByte, 1, true, true); },
                                             { 1 });
            break;
        }

        case Road::modWheelBackAfterTheHostsPreset:
            hostAutomatesLongAfterItsPreset (modWheel, 0, [&] { fromTheSynthesizer ([&] { synth->sendController (1, 90); }); },
                                             { 0, 40, 90 });
            break;

        case Road::pitchBendBackAfterTheHostsPreset:
        {
            constexpr int centre = TavrelAudioProcessor::pitchBendCentre;
            hostAutomatesLongAfterItsPreset (pitchBend, centre, [&] { fromTheSynthesizer ([&] { synth->bend (10000); }); },
                                             { centre, 12000, 10000 });
            break;
        }

        case Road::pitchBendToCentreAfterTheHostsBentPreset:
        {
            constexpr int centre = TavrelAudioProcessor::pitchBendCentre;
            hostAutomatesLongAfterItsPreset (pitchBend, 12000,
                                             [&]
                                             {
                                                 fromTheSynthesizer ([&] { synth->bend (10000); });
                                                 fromTheSynthesizer ([&] { synth->bend (centre); });
                                             },
                                             { 12000, 14000, centre });
            break;
        }

        case Road::programChosenInTheHostsListAfterItsPreset:
        case Road::programChosenAwayAndBackInTheHostsListAfterItsPreset:
        {
            juce::MemoryBlock preset;
            hostThread.call ([&] { processor->getStateInformation (preset); });
            ASSERT_EQ (processor->getCurrentProgram(), 0);

            processor->setCurrentProgramFromEditor (3);
            processorTimer();
            hostHandsBack();

            hostSetsState (preset);
            processorTimer();
            ASSERT_EQ (processor->getCurrentProgram(), 0) << "the preset load";
            hostProcessesBlocks (50);

            if (road().road == Road::programChosenAwayAndBackInTheHostsListAfterItsPreset)
                hostChoosesAwayAndBack (5, 3);
            else
                hostThread.call ([&] { host.chooseProgram (*processor, 3); });

            expectOneProgram (3);
            break;
        }

        case Road::redoAcrossAnUndoneHostPresetLoad:
        {
            // The user's steps come a while apart, the host processing meanwhile.
            const auto editorSets = [&] (int value)
            {
                processor->setParameterFromEditor (byte, value, true, true);
                processorTimer();
                letTheGesturesEnd();
                hostProcessesBlocks (50);
            };

            const auto preset = projectSavedWith (10);
            editorSets (77);

            juce::MemoryBlock beforeTheLoad;
            hostThread.call ([&] { processor->getStateInformation (beforeTheLoad); });
            hostSetsState (preset);
            hostProcessesBlocks (50);
            editorSets (40);

            hostEdits (byte, 10);
            hostProcessesBlocks (50);
            hostSetsState (beforeTheLoad);
            ASSERT_EQ (editBufferByte (byte), 77) << "the undo of the preset load";
            hostProcessesBlocks (50);
            hostSetsState (preset);
            ASSERT_EQ (editBufferByte (byte), 10) << "the redo of the preset load";
            hostProcessesBlocks (50);

            hostEdits (byte, 40);
            expectOneValue (byte, 40);
            break;
        }
    }
}

std::string caseName (const ::testing::TestParamInfo<HandBackCase>& info)
{
    const auto& [roadCase, handBack, build] = info.param;
    return roadCase.name + "_" + getName (handBack)
         + (build == Build::controller ? "_ControllerBuild" : "_InstrumentBuild");
}

/** The roads with the host's setState on the message thread, as VST3 hosts load their
    presets and projects.
*/
std::vector<RoadCase> onTheMessageThread (std::vector<RoadCase> roads)
{
    for (auto& roadCase : roads)
    {
        roadCase.name += "OnTheMessageThread";
        roadCase.stateOnTheMessageThread = true;
    }

    return roads;
}

std::vector<RoadCase> allRoads()
{
    std::vector<RoadCase> roads {
        RoadCase { "AutomationStepsBack", Road::automationStepsBack },
        RoadCase { "HostValueDuringADrag", Road::hostValueDuringADrag },
        RoadCase { "UndoThenRedo", Road::undoThenRedo },
        RoadCase { "PitchBendBack", Road::pitchBendBack },
        RoadCase { "PitchBendBackFromTheWheelsValue", Road::pitchBendBackFromTheWheelsValue },
        RoadCase { "ProgramBack", Road::programBack },
        RoadCase { "ReportsHandedBack", Road::reportsHandedBack },
        RoadCase { "SynthesizerProgramChange", Road::synthesizerProgramChange },
        RoadCase { "SynthesizerProgramChangeDuringTheTimer", Road::synthesizerProgramChangeDuringTheTimer },
        RoadCase { "ControllersBackAfterTheEditorsProgramChoice", Road::controllersBackAfterTheEditorsProgramChoice },
        RoadCase { "ControllersBackAfterTheHostsProgramChoice", Road::controllersBackAfterTheHostsProgramChoice },
        RoadCase { "ControllersBackAfterARename", Road::controllersBackAfterARename },
        RoadCase { "ControllersBackAfterAPresetLoad", Road::controllersBackAfterAPresetLoad },
        RoadCase { "ProgramBackAndForthByTheHost", Road::programBackAndForthByTheHost },
        RoadCase { "ProgramBackAfterTheEditorsChoice", Road::programBackAfterTheEditorsChoice },
        RoadCase { "ProgramBackAndForthOnTheMessageThread", Road::programBackAndForthOnTheMessageThread },
        RoadCase { "HostSetsAnOvertakenReport", Road::hostSetsAnOvertakenReport },
        RoadCase { "HostUndoesToAnOvertakenReport", Road::hostUndoesToAnOvertakenReport },
        RoadCase { "ReportsOvertakenWhileTheHostProcessed", Road::reportsOvertakenWhileTheHostProcessed },
        RoadCase { "SynthesizerProgramChangeWhileTheNrpnWaits", Road::synthesizerProgramChangeWhileTheNrpnWaits },
        RoadCase { "SynthesizerProgramChangeWhileTwoNrpnsWait", Road::synthesizerProgramChangeWhileTwoNrpnsWait },
        RoadCase { "SynthesizerProgramChangeAfterTheNrpnLeft", Road::synthesizerProgramChangeAfterTheNrpnLeft },
        RoadCase { "SynthesizerProgramDumpWhileTheNrpnWaits", Road::synthesizerProgramDumpWhileTheNrpnWaits },
        RoadCase { "SynthesizerEditBufferDumpWhileTheNrpnWaits", Road::synthesizerEditBufferDumpWhileTheNrpnWaits },
        RoadCase { "Edit30MsIntoTheEditBuffersAnswer", Road::editWhileTheEditBufferTravels, 0, 30 },
        RoadCase { "Edit60MsIntoTheEditBuffersAnswer", Road::editWhileTheEditBufferTravels, 0, 60 },
        RoadCase { "EditBeforeTheEditBufferRequest", Road::editBeforeTheEditBufferRequest },
        RoadCase { "EditDelayedPastTheEditBufferRequest", Road::editDelayedPastTheEditBufferRequest },
        RoadCase { "Edit30MsIntoARequestedProgramsAnswer", Road::editWhileARequestedProgramTravels, 0, 30 },
        RoadCase { "Edit30MsIntoABankReceivesAnswer", Road::editWhileABankReceivesProgramTravels, 0, 30 },
        RoadCase { "ByteBackAfterTheEditorsProgramWithTheSameValue", Road::byteBackAfterTheEditorsProgramWithTheSameValue },
        RoadCase { "ByteBackAfterARenameKeptIt", Road::byteBackAfterARenameKeptIt },
        RoadCase { "ProgramBackAfterTheEditorChoseItTwice", Road::programBackAfterTheEditorChoseItTwice },
        RoadCase { "RestoreWhileAnEditIsReported", Road::restoreWhileAnEditIsReported }
    };

    // The host's restores and loads, its setState on its own thread and on the message thread.
    std::vector<RoadCase> restores {
        RoadCase { "HandBackLaterThanARestore", Road::handBackLaterThanARestore },
        RoadCase { "HostEditOfAReplacedReport", Road::hostEditOfAReplacedReport },
        RoadCase { "WheelsBackAfterTheHostsPresetLeftThem", Road::wheelsBackAfterTheHostsPresetLeftThem },
        RoadCase { "ByteBackAfterTheHostSetOneStateTwice", Road::byteBackAfterTheHostSetOneStateTwice },
        RoadCase { "ProgramBackAfterARestoreKeptIt", Road::programBackAfterARestoreKeptIt },
        RoadCase { "UndoOfAHostPresetLoad", Road::undoOfAHostPresetLoad },

        RoadCase { "AutomationBackToTheSynthesizersByteAfterTheHostsPreset", Road::automationBackToTheSynthesizersByteAfterTheHostsPreset },
        RoadCase { "AutomationBackToTheEditorsByteAfterTheHostsPreset", Road::automationBackToTheEditorsByteAfterTheHostsPreset },
        RoadCase { "SwitchClickedAfterTheHostsPreset", Road::switchClickedAfterTheHostsPreset },
        RoadCase { "ModWheelBackAfterTheHostsPreset", Road::modWheelBackAfterTheHostsPreset },
        RoadCase { "PitchBendBackAfterTheHostsPreset", Road::pitchBendBackAfterTheHostsPreset },
        RoadCase { "PitchBendToCentreAfterTheHostsBentPreset", Road::pitchBendToCentreAfterTheHostsBentPreset },
        RoadCase { "ProgramChosenInTheHostsListAfterItsPreset", Road::programChosenInTheHostsListAfterItsPreset },
        RoadCase { "ProgramChosenAwayAndBackInTheHostsListAfterItsPreset", Road::programChosenAwayAndBackInTheHostsListAfterItsPreset },
        RoadCase { "RedoAcrossAnUndoneHostPresetLoad", Road::redoAcrossAnUndoneHostPresetLoad }
    };

    // Runs of synthesizer edits before the restore or load, handed back late.
    for (int length : { 1, 4, 8, 32 })
    {
        const auto name = "RunOf" + std::to_string (length) + "HandedBackLateAfter";
        roads.push_back ({ name + "TheProgramParameter", Road::runHandedBackLateAfterTheProgramParameter, length });
        restores.push_back ({ name + "ARestore", Road::runHandedBackLateAfterARestore, length });
    }

    const auto restoresOnTheMessageThread = onTheMessageThread (restores);
    roads.insert (roads.end(), restores.begin(), restores.end());
    roads.insert (roads.end(), restoresOnTheMessageThread.begin(), restoresOnTheMessageThread.end());
    return roads;
}

INSTANTIATE_TEST_SUITE_P (
    Roads, HandBackTest,
    ::testing::Combine (
        ::testing::ValuesIn (allRoads()),
        ::testing::Values (QueueingHost::HandBack::latestValue, QueueingHost::HandBack::everyValueInOrder,
                           QueueingHost::HandBack::latestValueTwice, QueueingHost::HandBack::everyValueInOrderTwice,
                           QueueingHost::HandBack::atTheThirdProcessCall, QueueingHost::HandBack::throughTheEditController),
        ::testing::Values (Build::instrument, Build::controller)),
    caseName);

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
