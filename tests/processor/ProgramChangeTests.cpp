/*
 * Checks that a value sent to the synthesizer, a program choice and later edits end with one value
 * in four places: the engine's edit buffer, the host's parameter, what the host was last told and
 * the simulated synthesizer, whatever road each step takes. The fixture stores a known program in
 * both the engine and the SimulatedSynth. Each looped case rebuilds the processor and the synth
 * before driving them. Host calls run on a short-lived thread standing in for the audio thread and
 * are joined at once, so steps keep their order, and settle() drains the synth and the processor's
 * queues before anything is read.
 */
#include "ProcessorTestHelpers.h"

#include "engine/processor/HostParameters.h"
#include "model/ProgramRecord.h"
#include "sim/SimulatedSynth.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace ProcessorTest;

namespace
{
/** Bank B, program 6 holds its own value of the filter frequency, in the engine's mirror
    and on the simulated synthesizer; the tests send another value, select that program by
    one road or another and send the first value again.
*/
class ProgramChangeTest : public Fixture
{
protected:
    // The tests also use this number as the host parameter index, in toldLast, hostReads and
    // hostSetsOnAudioThread.
    static constexpr int byte = 20;            // filter frequency
    // The values differ, so each result shows which step won: 161 is what the tests send, 10 is
    // what the stored program holds.
    static constexpr int sentValue = 161;
    static constexpr int programValue = 10;
    // Zero-based: hostChangesProgram sends them as bank-select value 1 and program number 5.
    static constexpr int bank = 1, slot = 5;

    // Called after createProcessor in each case, since it binds a new SimulatedSynth to the
    // fixture's driver and reads the engine's paramInfo.
    void setUpSynth()
    {
        synth = std::make_unique<SimulatedSynth> (*driver);
        synth->setNrpnTargets (nrpnTargets (engine().paramInfo));
        // Synth-side edits reach this byte through its NRPN, so this checks that the route exists
        // before any case relies on it.
        ASSERT_TRUE (nrpnReachesItsByte (engine().paramInfo, byte));

        auto bytes = engine().getProgramCopy (bank, slot);
        bytes.set (byte, (juce::uint8) programValue);
        engine().storeProgram (true, bank, slot, bytes.getRawDataPointer(), bytes.size());
        // Drains the events that storing produced, so later checks see only what the case itself
        // causes.
        engine().eventList.takeAll();

        std::copy (bytes.begin(), bytes.end(), program.begin());
        // The synth gets the same bytes for bank 1, slot 5, so its program and the engine's mirror
        // agree before any step.
        synth->setProgram (bank, slot, program);
    }

    int divisor()   { return HostParameters::getDivisor (engine().paramInfo, byte); }

    /** Runs f on a thread of its own, as the host's audio thread, and waits for i */
    static void onAudioThread (const std::function<void()>& f)
    {
        // Joining at once keeps the call synchronous: only the calling thread differs from the
        // test's own.
        std::thread audioThread (f);
        audioThread.join();
    }

    void hostSetsOnAudioThread (int index, int value)
    {
        // The raw value is scaled by the divisor of the parameter at index, so BANK and PROGRAM
        // use their own divisors rather than byte 20's.
        const auto normalised = HostParameters::toNormalised (value, HostParameters::getDivisor (engine().paramInfo, index));
        onAudioThread ([&] { hostSets (index, normalised); });
    }

    /** The host's bank select and program change for the program, in one block of its audio thread. */
    void hostChangesProgram()
    {
        juce::MidiBuffer midi;
        // Bank select (controller 32) at sample 0 and the program change at sample 1, so within
        // the block the bank is set before the program is chosen.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, bank), 0);
        midi.addEvent (juce::MidiMessage::programChange (1, slot), 1);
        onAudioThread ([&] { runBlock (512, midi); });
    }

    /** The host's BANK and PROGRAM parameters set to the program, on its audio thread. */
    void hostSetsProgramParameters()
    {
        hostSetsOnAudioThread (HostParameterIndex::bank, bank);
        hostSetsOnAudioThread (HostParameterIndex::program, slot);
    }

    /** Real time resumes after an offline render in which f ran. */
    void renderOffline (const std::function<void()>& f)
    {
        // f runs inside the offline block, and the real-time block after it gives whatever the
        // bounce deferred a chance to go out before the caller reads anything.
        processor->setNonRealtime (true);
        onAudioThread ([&] { f(); runBlock (512); });
        processor->setNonRealtime (false);
        onAudioThread ([&] { runBlock (512); });
    }

    /** Everything queued is handled, and everything sent has arrived (both ways). */
    void settle()
    {
        // The synthesizer's messages first, then what the processor queued, then what that sent.
        for (int round = 0; round < 2; ++round)
        {
            // The first round's delivery can send messages that the synth answers, and those
            // answers need a second pass; the last wait covers what the second round sent.
            ASSERT_TRUE (synth->waitUntilIdle());
            processor->deliverAudioThreadEvents();
            processor->takeParameterChanges();
        }

        ASSERT_TRUE (synth->waitUntilIdle());
    }

    int synthHolds()   { return (int) synth->getEditBuffer()[(size_t) byte]; }

    /** The value of the byte the host was told last (-1 for none). */
    float toldLast()
    {
        // -1 marks that the host was never told of the byte, so such a case compares -1 rather
        // than a stale value.
        float told = -1.0f;

        // Later entries overwrite earlier ones, so the last report for the byte wins.
        for (const auto& [index, value] : hostListener.getChanges())
            if (index == byte)
                told = value;

        return told;
    }

    std::unique_ptr<SimulatedSynth> synth;
    // The program's bytes, reused by the roads that set the synth's edit buffer or send a dump.
    SimulatedSynth::Record program {};
};

//==============================================================================
TEST_F (ProgramChangeTest, AValueSentBeforeAProgramChangeIsSentAgainAfterIt)
{
    struct Sender { const char* name; std::function<void (int)> send; };
    // prepare runs before the first send and its settle; select is the step under test.
    struct Road { const char* name; std::function<void()> prepare, select; };

    const Sender senders[] = {
        { "the editor's knob", [this] (int value) { processor->setParameterFromEditor (byte, value, true, true); } },
        { "host automation", [this] (int value) { hostSetsOnAudioThread (byte, value); } },
        { "a bounce that held it back", [this] (int value)
          {
              // The value is automated inside an offline render, and the real-time block that
              // follows lets it out.
              renderOffline ([this, value] { hostSets (byte, HostParameters::toNormalised (value, divisor())); });
          } },
    };

    const auto nothing = [] {};

    const Road roads[] = {
        { "the host's PROGRAM", nothing, [this]
          {
              hostSetsOnAudioThread (HostParameterIndex::bank, bank);
              hostSetsOnAudioThread (HostParameterIndex::program, slot);
          } },
        { "a program change from the host", nothing, [this]
          {
              // BANK goes in as a parameter, then the program number as MIDI in one block.
              hostSetsOnAudioThread (HostParameterIndex::bank, bank);
              juce::MidiBuffer midi;
              midi.addEvent (juce::MidiMessage::programChange (1, slot), 0);
              onAudioThread ([&] { runBlock (512, midi); });
          } },
        { "a bank select from the host",
          [this] { hostSetsOnAudioThread (HostParameterIndex::program, slot); },
          [this]
          {
              // Only the bank moves here: prepare set PROGRAM to the slot before the first send,
              // so this bank select completes the choice.
              juce::MidiBuffer midi;
              midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, bank), 0);
              onAudioThread ([&] { runBlock (512, midi); });
          } },
        { "the editor's program choice", nothing, [this] { engine().selectProgram (bank, slot, true, true); } },
        { "a selection held back by a bounce", nothing, [this]
          {
              renderOffline ([this]
              {
                  // Both parameters are set inside the offline block; PROGRAM is scaled by a
                  // divisor of 127 here rather than by its own looked-up divisor.
                  hostSets (HostParameterIndex::bank, 0.5f);
                  hostSets (HostParameterIndex::program, HostParameters::toNormalised (slot, 127));
              });
          } },
        { "a program change from the synthesizer", nothing, [this] { synth->changeProgram (bank, slot); } },
        { "a program dump from the synthesizer", nothing, [this]
          {
              // The synth's edit buffer holds the program before the dump, so it plays what it
              // sends.
              synth->setEditBuffer (program);
              synth->sendProgramDump (bank, slot);
          } },
        { "an edit-buffer dump from the synthesizer", nothing, [this]
          {
              synth->setEditBuffer (program);
              synth->sendEditBufferDump();
          } },
        { "an edit-buffer dump sent to the synthesizer", nothing, [this]
          {
              // As the editor's Send does: the program into the edit buffer, then its dump.
              engine().storeProgram (false, 0, 0, program.data(), (int) program.size());
              // Built from the engine's edit buffer after storeProgram, so the dump carries the
              // program's 10 in byte 20.
              const auto dump = ProgramRecord::createEditBufferDump (engine().getEditBufferCopy().getRawDataPointer());
              engine().getPorts().sendSysex (dump.getData(), (int) dump.getSize());
          } },
    };

    // 3 senders by 9 roads gives 27 cases, each on a fresh processor and synth.
    for (const auto& sender : senders)
    {
        for (const auto& road : roads)
        {
            SCOPED_TRACE (juce::String ("a value sent by ") + sender.name + ", then " + road.name);
            // Each case starts over: the old synth goes first, then a new processor and a fresh
            // synth with the program stored.
            synth.reset();
            createProcessor (false);
            setUpSynth();
            road.prepare();
            settle();

            sender.send (sentValue);
            settle();
            // The first send must reach the synth, or the program's arrival would prove nothing.
            ASSERT_EQ (synthHolds(), sentValue);

            road.select();
            settle();
            // Both sides must show the program's 10 rather than 161, so the next send is a real
            // change on the synth.
            ASSERT_EQ (editBufferByte (byte), programValue);
            ASSERT_EQ (synthHolds(), programValue);

            // The same 161 again: if the sender skipped a value equal to what it sent last, the
            // synth would stay on 10 and the checks below would fail.
            sender.send (sentValue);
            settle();
            EXPECT_EQ (editBufferByte (byte), sentValue);
            EXPECT_FLOAT_EQ (hostReads (byte), HostParameters::toNormalised (sentValue, divisor()));
            EXPECT_EQ (synthHolds(), sentValue);
        }
    }
}

TEST_F (ProgramChangeTest, ASynthesizerEditLandsOnlyOnTheProgramsThatCameBeforeIt)
{
    // Everything here is read before the processor's timer next runs.
    enum class Step { edit, laterEdit, programChange, programDump, editBufferDump, editorsProgramChoice,
                      hostsProgramChange, hostsProgramParameter };
    // expected is the raw byte each case must end with everywhere, which is the latest of the
    // edit, the later edit or the program's 10 in the order given.
    struct Case { const char* name; std::vector<Step> steps; int expected; };

    // Both differ from 10 and, as checked below, from the starting byte, so the result names the
    // winning step.
    constexpr int edited = 77, editedLater = 60;

    const Case cases[] = {
        { "an edit, then a program change", { Step::edit, Step::programChange }, programValue },
        { "an edit, then a program dump", { Step::edit, Step::programDump }, programValue },
        { "an edit, then an edit-buffer dump", { Step::edit, Step::editBufferDump }, programValue },
        { "two edits, then a program dump", { Step::edit, Step::laterEdit, Step::programDump }, programValue },
        { "an edit, then the editor's program choice", { Step::edit, Step::editorsProgramChoice }, programValue },
        { "an edit, then a program change from the host", { Step::edit, Step::hostsProgramChange }, programValue },
        { "an edit, then the host's PROGRAM", { Step::edit, Step::hostsProgramParameter }, programValue },
        { "a program change, then an edit", { Step::programChange, Step::edit }, edited },
        { "a program dump, then an edit", { Step::programDump, Step::edit }, edited },
        { "an edit-buffer dump, then an edit", { Step::editBufferDump, Step::edit }, edited },
        { "an edit, a program change, another edit", { Step::edit, Step::programChange, Step::laterEdit }, editedLater },
        { "a program change from the host, then an edit", { Step::hostsProgramChange, Step::edit }, edited },
    };

    // A message thread stalled long enough fills the queue's list: what follows waits in
    // its table of newest values.
    enum class Queue { hasRoom, listFull };

    // The instrument build runs all 12 cases per queue state and the controller build 10, because
    // two cases use the host's MIDI: 44 runs in all.
    for (const bool controllerBuild : { false, true })
    {
        for (const auto queue : { Queue::hasRoom, Queue::listFull })
        {
            for (const auto& c : cases)
            {
                // The controller build reads nothing of the host's MIDI.
                if (controllerBuild && std::find (c.steps.begin(), c.steps.end(), Step::hostsProgramChange) != c.steps.end())
                    continue;

                SCOPED_TRACE (juce::String (c.name) + (queue == Queue::listFull ? ", the queue's list full" : "")
                              + (controllerBuild ? ", controller build" : ", instrument build"));
                synth.reset();
                createProcessor (controllerBuild);
                setUpSynth();
                settle();

                // The starting byte must differ from all three outcomes, or a case could pass
                // without its steps taking effect.
                ASSERT_NE (editBufferByte (byte), programValue);
                ASSERT_NE (editBufferByte (byte), edited);
                ASSERT_NE (editBufferByte (byte), editedLater);
                // Only reports caused by this case's steps count toward toldLast.
                hostListener.clear();

                // Fills the list with channel-pressure changes, values kept within 0..127 by i %
                // 128, so the byte's changes that follow land in the table.
                if (queue == Queue::listFull)
                    for (int i = 0; i < ParamChangeQueue::capacity; ++i)
                        engine().pushParameterChange (HostParameterIndex::channelPressure, i % 128);

                // Synth edits go out as this NRPN, which setUpSynth checked reaches the byte.
                const auto nrpn = engine().paramInfo.getNrpnNumber (byte);

                for (const auto step : c.steps)
                {
                    switch (step)
                    {
                        case Step::edit:            synth->editParameter (nrpn, edited); break;
                        case Step::laterEdit:       synth->editParameter (nrpn, editedLater); break;
                        case Step::programChange:   synth->changeProgram (bank, slot); break;

                        case Step::programDump:
                            synth->setEditBuffer (program);
                            synth->sendProgramDump (bank, slot);
                            break;

                        case Step::editBufferDump:
                            synth->setEditBuffer (program);
                            synth->sendEditBufferDump();
                            break;

                        case Step::editorsProgramChoice:
                            engine().selectProgram (bank, slot, true, true);
                            break;

                        case Step::hostsProgramChange:      hostChangesProgram(); break;
                        case Step::hostsProgramParameter:   hostSetsProgramParameters(); break;
                    }

                    // Each step finishes on the synth before the next one starts, so the processor
                    // receives the steps in the listed order.
                    ASSERT_TRUE (synth->waitUntilIdle());
                }

                settle();

                const auto expected = HostParameters::toNormalised (c.expected, divisor());
                const auto told = toldLast();
                EXPECT_EQ (synthHolds(), c.expected) << "the synthesizer";
                EXPECT_EQ (editBufferByte (byte), c.expected) << "the edit buffer";
                EXPECT_FLOAT_EQ (told, expected) << "what the host was told last";
                EXPECT_FLOAT_EQ (hostReads (byte), expected) << "the host's parameter";
            }
        }
    }
}

/** A host that does something inside the plug-in's call that begins a change gesture. */
class ActingInGestureHost final : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        // std::exchange empties onNextGesture before act runs, so act fires once per assignment,
        // and a gesture begun inside act does not call it again.
        if (auto act = std::exchange (onNextGesture, nullptr))
            act (index);
    }

    // Set by the test; when it is empty, a gesture begin does nothing.
    std::function<void (int)> onNextGesture;
};

TEST_F (ProgramChangeTest, AProgramChangeWhileTheEditorsEditIsUnderWayEndsWithOneValueEverywhere)
{
    // The editor turns the knob to 77; while the plug-in tells the host of it, a program
    // whose value is 10 arrives by one road or another.
    constexpr int edited = 77;
    // hostsMidi marks the roads that the controller build skips.
    struct Road { const char* name; bool hostsMidi; std::function<void()> change; };

    const Road roads[] = {
        { "a program change from the host on its audio thread", true, [this] { hostChangesProgram(); } },
        { "the host's PROGRAM on its audio thread", false, [this] { hostSetsProgramParameters(); } },
        { "a program change on the synthesizer", false, [this]
          {
              // Whatever reached it before, it now plays the program.
              ASSERT_TRUE (synth->waitUntilIdle());
              // Waiting first lets whatever the edit already sent reach the synth before its
              // program change; waiting afterwards lets the change's own messages go out.
              synth->changeProgram (bank, slot);
              ASSERT_TRUE (synth->waitUntilIdle());
          } },
    };

    for (const bool controllerBuild : { false, true })
    {
        for (const auto& road : roads)
        {
            // The controller build reads nothing of the host's MIDI.
            if (controllerBuild && road.hostsMidi)
                continue;

            SCOPED_TRACE (juce::String (road.name) + (controllerBuild ? ", controller build" : ", instrument build"));
            synth.reset();
            createProcessor (controllerBuild);
            setUpSynth();
            settle();
            ASSERT_NE (editBufferByte (byte), edited);
            ASSERT_NE (editBufferByte (byte), programValue);

            ActingInGestureHost host;
            bool acted = false;
            // The road runs inside the listener's gesture-begin call, while setParameterFromEditor
            // is still under way.
            host.onNextGesture = [&] (int) { acted = true; road.change(); };
            processor->addListener (&host);
            processor->setParameterFromEditor (byte, edited, true, true);
            // Removed at once because host is a local that ends with this iteration.
            processor->removeListener (&host);
            // Fails if setParameterFromEditor began no gesture, which would leave the road unrun
            // and the rest testing nothing.
            ASSERT_TRUE (acted);

            // Cleared after the edit, so toldLast sees only what settle reports.
            hostListener.clear();
            settle();

            const auto told = toldLast();
            const auto expected = HostParameters::toNormalised (programValue, divisor());
            // The program arrived after the edit began, so its 10 must win over 77 in every place.
            EXPECT_EQ (synthHolds(), programValue) << "the synthesizer";
            EXPECT_EQ (editBufferByte (byte), programValue) << "the edit buffer";
            EXPECT_FLOAT_EQ (told, expected) << "what the host was told last";
            EXPECT_FLOAT_EQ (hostReads (byte), expected) << "the host's parameter";
        }
    }
}

TEST_F (ProgramChangeTest, WithTheMidiDelayAProgramChosenWhileAutomationWaitsIsNotOvertakenEitherWay)
{
    engine().delayMode = 402;
    prepare (96000.0, 512);
    // The assertion pins the MIDI delay at 31 ms at 96 kHz before the steps rely on automation
    // waiting in the output.
    ASSERT_EQ (processor->getMidiDelayMs(), 31);
    // This test keeps the fixture's processor and only sets up the synth once it is prepared.
    setUpSynth();

    // The automated value waits in the output when the program is chosen: the program
    // comes after it, so the synthesizer plays the program as the editor shows it.
    hostSetsOnAudioThread (byte, sentValue);
    // Chosen while the automated 161 still waits behind the delay, and the checks below need the
    // program to land after it.
    engine().selectProgram (bank, slot, true, true);
    settle();

    EXPECT_EQ (editBufferByte (byte), programValue);
    EXPECT_FLOAT_EQ (hostReads (byte), HostParameters::toNormalised (programValue, divisor()));
    EXPECT_EQ (synthHolds(), programValue);

    // A knob turned while the program waits lands on the program, not ahead of it.
    hostSetsOnAudioThread (byte, programValue + 1);
    // programValue + 1 (11) makes the waiting automated value differ from the program's 10 and the
    // knob's 161, so any overtaking shows in the result.
    engine().selectProgram (bank, slot, true, true);
    processor->setParameterFromEditor (byte, sentValue, true, true);
    settle();

    // The knob was turned last, so its 161 must win over the program it followed.
    EXPECT_EQ (editBufferByte (byte), sentValue);
    EXPECT_FLOAT_EQ (hostReads (byte), HostParameters::toNormalised (sentValue, divisor()));
    EXPECT_EQ (synthHolds(), sentValue);
}

TEST_F (ProgramChangeTest, AProgramChosenWhileTheAnswerToReceiveTravelsStaysTheSound)
{
    // RECEIVE asks for the sound being played; the synthesizer answers with what it had
    // when the request reached it, a cable's time later (a 298-byte message at 3,125 bytes
    // a second). A program chosen meanwhile reaches it after the request: it plays that
    // program, and so do the plug-in and the host.
    constexpr int answerTravelMs = 96;

    struct Road { const char* name; bool hostsMidi; std::function<void()> choose; };

    const Road roads[] = {
        { "a program change from the host", true, [this] { hostChangesProgram(); } },
        { "the host's PROGRAM", false, [this] { hostSetsProgramParameters(); } },
        { "the editor's program choice", false, [this] { engine().selectProgram (bank, slot, true, true); } },
    };

    for (const bool controllerBuild : { false, true })
    {
        for (const auto& road : roads)
        {
            // Two moments within the 96 ms the answer travels: early, and past halfway.
            for (const int msIntoTheAnswer : { 30, 60 })
            {
                // The controller build reads nothing of the host's MIDI.
                if (controllerBuild && road.hostsMidi)
                    continue;

                SCOPED_TRACE (juce::String (road.name) + ", " + juce::String (msIntoTheAnswer) + " ms into the answer"
                              + (controllerBuild ? ", controller build" : ", instrument build"));
                synth.reset();
                createProcessor (controllerBuild);
                setUpSynth();

                // The product's output: its thread writes each message when it falls due.
                driver->setTimedByPortManager (true);
                engine().openPort (false, engine().getPorts().getDeviceNames (false).indexOf (toSynth));
                // Stops the case if the output to the synth's device did not open, since
                // everything after depends on timed output.
                ASSERT_TRUE (engine().getPorts().isOutputOpen());

                const auto startingSound = engine().getEditBufferCopy();
                SimulatedSynth::Record playing {};
                std::copy (startingSound.begin(), startingSound.end(), playing.begin());
                // The synth starts with exactly the engine's sound, so only the request and the
                // choice can make them differ.
                synth->setEditBuffer (playing);
                settle();
                ASSERT_NE (editBufferByte (byte), programValue);

                // 298 bytes at 3,125 bytes a second is 95.4 ms, rounded up to 96.
                synth->setReplyDelayMs (answerTravelMs);
                const auto requestedMs = juce::Time::getMillisecondCounterHiRes();
                engine().requestProgramDump (6, 0, 0);
                // Sleeps until msIntoTheAnswer after the request: with a 4 ms request and 30 ms,
                // it sleeps 26 ms; jmax keeps the sleep at zero if the request took longer.
                juce::Thread::sleep (juce::jmax (0, (int) (requestedMs + msIntoTheAnswer - juce::Time::getMillisecondCounterHiRes())));
                road.choose();

                const auto deadline = juce::Time::getMillisecondCounter() + 5000;

                // settle waits on the synth, not on the output thread, so timed messages still
                // waiting there are let out first, for up to 5 s.
                while (engine().getPorts().getOutputThread().getNumWaiting() > 0 && juce::Time::getMillisecondCounter() < deadline)
                    juce::Thread::sleep (1);

                settle();

                const auto shown = engine().getEditBufferCopy();
                const auto played = synth->getEditBuffer();
                int bytesDiffering = 0;

                // Every byte must match, not just byte 20: the answer carries the whole sound, so
                // a stale answer would show in other bytes too.
                for (size_t i = 0; i < played.size(); ++i)
                    bytesDiffering += shown[(int) i] != played[i] ? 1 : 0;

                EXPECT_EQ (bytesDiffering, 0) << "the plug-in's sound is not the synthesizer's";
                EXPECT_EQ (synthHolds(), programValue) << "the synthesizer";
                EXPECT_EQ (editBufferByte (byte), programValue) << "the edit buffer";
                EXPECT_FLOAT_EQ (hostReads (byte), HostParameters::toNormalised (programValue, divisor())) << "the host's parameter";
                // The engine's record of the synth's bank and program must also be bank 1, slot 5.
                EXPECT_EQ (std::make_pair (engine().synthBank.load(), engine().synthProgram.load()), std::make_pair (bank, slot));
            }
        }
    }
}
} // namespace
