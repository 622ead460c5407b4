// The controller build in-process, against the simulated synthesizer: host MIDI is
// dropped, the synthesizer's notes reach the host squeezed into the block, host
// automation goes out at once, and the instrument build's switches are left alone.

#include "AllocationCounter.h"
#include "ProcessorTestHelpers.h"
#include "sim/SimulatedSynth.h"

#include <thread>

using namespace ProcessorTest;

namespace
{
/** Counts the times the processor tells the host that its latency changed. */
class LatencyListener final : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    // Counts only notifications that flag a latency change; other processor changes are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.latencyChanged)
            ++latencyChanges;
    }

    int latencyChanges = 0;
};

// Copies each event's bytes together with its sample position, in buffer order.
std::vector<std::pair<Bytes, int>> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::pair<Bytes, int>> result;

    for (const auto metadata : midi)
        result.push_back ({ Bytes (metadata.data, metadata.data + metadata.numBytes), metadata.samplePosition });

    return result;
}

// Places the messages on consecutive samples 0, 1, 2 and so on, so the buffer keeps them in the
// given order.
juce::MidiBuffer hostMidiOf (const std::vector<Bytes>& messages)
{
    juce::MidiBuffer midi;
    int position = 0;

    for (const auto& bytes : messages)
        midi.addEvent (bytes.data(), (int) bytes.size(), position++);

    return midi;
}

class ControllerProcessorTest : public Fixture
{
protected:
    // Removing the settings folder keeps stored settings out of each test. createProcessor(true)
    // builds the controller. Once the simulated synthesizer is attached, startup traffic is
    // allowed to finish, and then every log and queue is cleared, so each test sees only its own
    // traffic.
    void SetUp() override
    {
        MidiCntrState::getSettingsFolder().deleteRecursively();
        createProcessor (true);
        synth = std::make_unique<SimulatedSynth> (*driver);
        settle();
        driver->clearSent();
        synth->clearLog();
        takeEvents();
        hostListener.clear();
    }

    // The processor is destroyed before the synthesizer, and the settings written during the test
    // are removed afterwards.
    void TearDown() override
    {
        processor.reset();
        synth.reset();
        MidiCntrState::getSettingsFolder().deleteRecursively();
    }

    // An ASSERT inside a helper returns only from the helper: a timeout fails the test, but the
    // caller keeps running.
    void settle()
    {
        ASSERT_TRUE (synth->waitUntilIdle());
    }

    // Holds the engine's MIDI lock while adding a channel 1 note-on with velocity 100. The arrival
    // time in milliseconds is used as the event's position in the buffer.
    void addSynthNote (int note, juce::uint32 arrivalMs)
    {
        const juce::ScopedLock sl (engine().getMidiLock());
        engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), arrivalMs);
    }

    // Converts each message the synthesizer received into bytes so whole sequences can be
    // compared.
    std::vector<Bytes> receivedBySynth() const
    {
        std::vector<Bytes> result;

        for (const auto& message : synth->getReceivedMessages())
            result.push_back (bytesOf (message));

        return result;
    }

    std::unique_ptr<SimulatedSynth> synth;
};

//==============================================================================
TEST_F (ControllerProcessorTest, HostMidiIsDroppedWithoutATrace)
{
    struct Case { const char* what; std::vector<Bytes> midi; };

    const Case table[] = {
        { "notes", { { 0x90, 60, 100 }, { 0x80, 60, 0 }, { 0x91, 61, 0 } } },
        { "controllers", { { 0xb0, 7, 20 }, { 0xb0, 1, 64 }, { 0xb3, 74, 9 } } },
        { "an NRPN", { { 0xb0, 99, 0 }, { 0xb0, 98, 20 }, { 0xb0, 6, 0 }, { 0xb0, 38, 5 } } },
        { "bank select and program change", { { 0xb0, 0, 1 }, { 0xb0, 32, 2 }, { 0xc0, 9 } } },
        { "bend, pressure, aftertouch", { { 0xe0, 0, 100 }, { 0xd0, 50 }, { 0xa0, 60, 70 } } },
        { "clock and transport", { { 0xf8 }, { 0xfa }, { 0xf2, 16, 0 }, { 0xfb }, { 0xfc } } },
        { "a request the synthesizer would answer", { { 0xf0, 0x01, 0x25, 0x06, 0xf7 } } },
    };

    // With the clock switched on and the transport playing, the controller build must still return
    // empty blocks, so nothing here reaches the host either.
    engine().clockOn = true;
    playFromStart (120.0);
    const auto editBuffer = engine().getEditBufferCopy();
    const auto bank = synth->getCurrentBank();
    const auto program = synth->getCurrentProgram();

    for (const auto& c : table)
    {
        // Each case is checked end to end: no block output, no driver or synthesizer traffic, no
        // posted events or parameter changes, no host notifications, an unchanged edit buffer,
        // bank and program, and a note table of 128 zeros.
        const auto out = runBlock (512, hostMidiOf (c.midi));
        settle();

        EXPECT_TRUE (out.isEmpty()) << c.what;
        EXPECT_TRUE (driver->getSentMessages().empty()) << c.what;
        EXPECT_TRUE (synth->getReceivedMessages().empty()) << c.what;
        EXPECT_TRUE (synth->getReceivedSysex().empty()) << c.what;
        EXPECT_TRUE (takeEvents().empty()) << c.what;
        EXPECT_TRUE (engine().paramChangeList.takeAll().isEmpty()) << c.what;
        EXPECT_TRUE (hostListener.getChanges().empty()) << c.what;
        EXPECT_EQ (engine().getEditBufferCopy(), editBuffer) << c.what;
        EXPECT_EQ (engine().synthBank.load(), 0) << c.what;
        EXPECT_EQ (engine().synthProgram.load(), 0) << c.what;
        EXPECT_EQ (synth->getCurrentBank(), bank) << c.what;
        EXPECT_EQ (synth->getCurrentProgram(), program) << c.what;
        EXPECT_EQ (std::count (engine().noteTable.begin(), engine().noteTable.end(), 0), 128) << c.what;
    }
}

TEST_F (ControllerProcessorTest, SynthesizerNotesAreSqueezedIntoTheNextBlock)
{
    struct Case
    {
        const char* what;
        std::vector<juce::uint32> stamps;
        int blockSize;
        std::vector<std::pair<int, int>> expected;   // note, position
    };

    // Expectations: the earliest kept note lands on sample 0 and later ones spread out in
    // proportion to their time gaps, ending before the block's end. Stamps 0xfffffffb, 0xffffffff
    // and 4 are read across the 32-bit wrap as 0, 4 and 9 ms later. A note 501 ms older than the
    // newest is dropped.
    const Case table[] = {
        { "one note on sample 0", { 1000 }, 512, { { 60, 0 } } },
        { "1000, 1005 and 1010 ms", { 1000, 1005, 1010 }, 512, { { 60, 0 }, { 61, 233 }, { 62, 465 } } },
        { "200 ms apart in 64 samples", { 3000, 3200 }, 64, { { 60, 0 }, { 61, 63 } } },
        { "a note older than 500 ms is dropped", { 1000, 1501 }, 512, { { 61, 0 } } },
        { "across the counter's wrap", { 0xfffffffbu, 0xffffffffu, 4 }, 512, { { 60, 0 }, { 61, 205 }, { 62, 461 } } },
    };

    for (const auto& c : table)
    {
        for (size_t i = 0; i < c.stamps.size(); ++i)
            addSynthNote (60 + (int) i, c.stamps[i]);

        std::vector<std::pair<int, int>> got;

        for (const auto& [bytes, position] : eventsOf (runBlock (c.blockSize)))
            got.push_back ({ bytes[1], position });

        EXPECT_EQ (got, c.expected) << c.what;

        // Every block empties the buffer.
        EXPECT_TRUE (runBlock (c.blockSize).isEmpty()) << c.what;
    }
}

// A block with zero samples must neither output the note-on and note-off nor lose them. The next
// block delivers both, the note-on with the synthesizer's own bytes on sample 0.
TEST_F (ControllerProcessorTest, NotesPlayedOnTheSynthesizerReachTheHostAfterABlockWithoutSamples)
{
    synth->playNote (64, 90);
    synth->releaseNote (64);
    settle();

    EXPECT_TRUE (runBlock (0).isEmpty());

    const auto out = eventsOf (runBlock (256));
    ASSERT_EQ (out.size(), 2u);
    EXPECT_EQ (out[0].first, (Bytes { 0x90, 64, 90 }));
    EXPECT_EQ (out[0].second, 0);
    EXPECT_EQ (out[1].first[0] & 0xf0, 0x80);
    EXPECT_GE (out[1].second, 0);
    EXPECT_LT (out[1].second, 256);
}

TEST_F (ControllerProcessorTest, ProgramByteAutomationGoesOutAtOnceAtEveryRateAndDelayMode)
{
    constexpr int index = 20;
    const auto nrpn = engine().paramInfo.getNrpnNumber (index);
    const auto maximum = engine().paramInfo.getMaximum (index);
    ASSERT_GE (nrpn, 0);
    ASSERT_GT (maximum, 2);

    // Every delay entry is set to 150 so any delay applied to automation would push dueMs well
    // past the 20 ms bound checked below.
    for (auto& delay : engine().delayList)
        delay = 150;

    int value = 0;

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const auto mode : { 0, 400, 401, 402, 403 })
        {
            const auto what = juce::String (rate) + " Hz, mode " + juce::String (mode);
            prepare (rate, 256);
            engine().delayMode = mode;

            // To its current value: nothing is sent or posted.
            hostSets (index, (float) editBufferByte (index) / (float) maximum);
            settle();
            EXPECT_TRUE (driver->getSentMessages().empty()) << what;
            EXPECT_TRUE (takeEvents().empty()) << what;

            // The next value wraps within 0..maximum and skips the current byte, so every round
            // sends a real change. For example, with maximum 3, a current byte of 1 and a previous
            // value of 0, the candidate 1 is skipped and 2 is used.
            value = (value + 1) % (maximum + 1);

            if (value == editBufferByte (index))
                value = (value + 1) % (maximum + 1);

            const auto before = juce::Time::getMillisecondCounterHiRes();
            hostSets (index, (float) value / (float) maximum);

            const auto sent = driver->getSentMessages();
            ASSERT_FALSE (sent.empty()) << what;

            // Each message must be due within 20 ms of the host call, whatever the rate and delay
            // mode.
            for (const auto& message : sent)
                EXPECT_LT (message.dueMs, before + 20.0) << what;

            settle();
            ASSERT_FALSE (synth->getAppliedNrpns().empty()) << what;
            EXPECT_EQ (synth->getAppliedNrpns().back(), (SimulatedSynth::AppliedNrpn { nrpn, value })) << what;
            EXPECT_EQ (editBufferByte (index), value) << what;

            // The synthesizer's last NRPN, the edit buffer and exactly one posted
            // programByteChanged event must all carry the new value.
            const auto events = takeEvents();
            ASSERT_EQ (events.size(), 1u) << what;
            EXPECT_EQ (events[0], CntrEventWord::make (EventType::programByteChanged, 0, index, value)) << what;

            driver->clearSent();
            synth->clearLog();
        }
    }
}

// Setting the bank parameter alone must send nothing and change nothing. Only the program
// parameter sends bank select LSB (controller 32) and then the program change. For a normalised
// bank of 1.0, the test expects bank 2, and the edit buffer reloads from the stored program 2, 5.
TEST_F (ControllerProcessorTest, TheBankParameterWaitsForTheProgramParameter)
{
    synth->fillWithTestPrograms (11);
    const auto editBuffer = engine().getEditBufferCopy();
    const auto synthBank = synth->getCurrentBank();

    hostSets (HostParameterIndex::bank, 1.0f);
    settle();

    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_EQ (synth->getCurrentBank(), synthBank);
    EXPECT_EQ (engine().getEditBufferCopy(), editBuffer);
    EXPECT_TRUE (takeEvents().empty());

    hostSets (HostParameterIndex::program, 5.0f / 127.0f);
    settle();

    EXPECT_EQ (receivedBySynth(), (std::vector<Bytes> { { 0xb0, 32, 2 }, { 0xc0, 5 } }));
    EXPECT_EQ (synth->getCurrentBank(), 2);
    EXPECT_EQ (synth->getCurrentProgram(), 5);
    EXPECT_EQ (engine().getEditBufferCopy(), engine().getProgramCopy (2, 5));

    const auto events = takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (CntrEventWord::getType (events[0]), EventType::editBufferReloaded);
}

TEST_F (ControllerProcessorTest, PerformanceParametersReachTheSynthesizer)
{
    struct Case
    {
        int index;
        float normalised;
        Bytes expected;
        std::vector<CntrEvent> events;
    };

    // Pitch bend maps the normalised value onto 14 bits sent as LSB, MSB: 1.0 gives 16383 (0x7f
    // 0x7f), and 8192 gives LSB 0, MSB 0x40. Bend and mod wheel each post one event carrying the
    // most significant 7 bits. Volume, polyphonic aftertouch for note 60 and channel pressure post
    // none.
    const Case table[] = {
        { HostParameterIndex::pitchBend, 1.0f, { 0xe0, 0x7f, 0x7f }, { CntrEventWord::make (EventType::pitchBend, 1, 0, 127) } },
        { HostParameterIndex::pitchBend, 0.0f, { 0xe0, 0, 0 }, { CntrEventWord::make (EventType::pitchBend, 1, 0, 0) } },
        { HostParameterIndex::pitchBend, 8192.0f / 16383.0f, { 0xe0, 0, 0x40 }, { CntrEventWord::make (EventType::pitchBend, 1, 0, 64) } },
        { HostParameterIndex::modWheel, 1.0f, { 0xb0, 1, 127 }, { CntrEventWord::make (EventType::controller, 1, 1, 127) } },
        { HostParameterIndex::volume, 50.0f / 127.0f, { 0xb0, 7, 50 }, {} },
        { HostParameterIndex::firstAftertouch + 60, 70.0f / 127.0f, { 0xa0, 60, 70 }, {} },
        { HostParameterIndex::channelPressure, 33.0f / 127.0f, { 0xd0, 33 }, {} },
    };

    for (const auto& c : table)
    {
        hostSets (c.index, c.normalised);
        settle();

        EXPECT_EQ (receivedBySynth(), (std::vector<Bytes> { c.expected })) << c.index;
        EXPECT_EQ (takeEvents(), c.events) << c.index;
        synth->clearLog();
    }
}

TEST_F (ControllerProcessorTest, PrepareToPlayStoresTheRateAndTellsTheHostOnlyOfARealLatencyChange)
{
    LatencyListener latency;
    processor->addListener (&latency);

    struct Case { double rate; int block; int code; };
    // The engine stores the rate rounded down. The expected rate codes are 0 for 44100, 1 for
    // 48000, 0 for 48100 and 3 for 96000.7.
    const Case table[] = { { 44100.0, 512, 0 }, { 48000.0, 256, 1 }, { 48100.0, 128, 0 }, { 96000.7, 64, 3 } };

    for (const auto& c : table)
    {
        prepare (c.rate, c.block);
        EXPECT_EQ (engine().sampleRate.load(), std::floor (c.rate)) << c.rate;
        EXPECT_EQ (engine().sampleRateCode.load(), c.code) << c.rate;
        EXPECT_EQ (engine().blockSize.load(), c.block) << c.rate;
    }

    EXPECT_EQ (latency.latencyChanges, 0);
    EXPECT_EQ (processor->getLatencySamples(), 0);

    // A latency of 64 is forced, and the next prepare must set it back to 0 and notify the host
    // exactly once.
    processor->setLatencySamples (64);
    latency.latencyChanges = 0;
    prepare (44100.0, 512);
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_EQ (latency.latencyChanges, 1);

    // The blocks themselves refresh nothing of the engine's playback details.
    processor->setPlayConfigDetails (1, 1, 192000.0, 512);
    // The block runs after the play configuration has changed to 192000 Hz, yet the engine keeps
    // the rate and block size from the last prepare.
    runBlock (100);
    EXPECT_EQ (engine().sampleRate.load(), 44100.0);
    EXPECT_EQ (engine().blockSize.load(), 512);

    processor->removeListener (&latency);
}

TEST_F (ControllerProcessorTest, PrepareAndReleaseEmptyTheNoteTableAndTheNoteBuffer)
{
    // Both prepareToPlay and releaseResources must clear the note table and drop the synthesizer
    // notes still waiting, so the next block is empty.
    for (const bool release : { false, true })
    {
        addSynthNote (60, 1000);
        engine().noteTable[40] = 1;

        if (release)
            processor->releaseResources();
        else
            prepare (48000.0, 512);

        EXPECT_EQ (engine().noteTable[40], 0) << release;
        EXPECT_TRUE (runBlock (512).isEmpty()) << release;
    }
}

TEST_F (ControllerProcessorTest, OutputChannelsBeyondTheInputsAreCleared)
{
    struct Case { int inputs, outputs; std::vector<bool> kept; };
    // Output channels with an index at or above the input count are silenced, and input channels
    // pass through untouched. With 2 inputs and 1 output the buffer has two channels, and both are
    // kept.
    const Case table[] = { { 1, 1, { true } }, { 1, 2, { true, false } }, { 0, 2, { false, false } }, { 2, 1, { true, true } } };

    for (const auto& c : table)
    {
        processor->setPlayConfigDetails (c.inputs, c.outputs, 48000.0, 64);
        juce::AudioBuffer<float> audio (juce::jmax (c.inputs, c.outputs), 64);

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < 64; ++i)
                audio.setSample (channel, i, 0.25f + (float) i / 128.0f);

        juce::MidiBuffer midi;
        processor->processBlock (audio, midi);

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            EXPECT_EQ (audio.getMagnitude (channel, 0, 64) > 0.0f, (bool) c.kept[(size_t) channel])
                << c.inputs << " in, " << c.outputs << " out, channel " << channel;

        // The ramp's last sample, 0.25 + 63/128, must come through exactly on a kept channel, or
        // be 0 on a cleared one.
        EXPECT_FLOAT_EQ (audio.getSample (0, 63), c.kept[0] ? 0.25f + 63.0f / 128.0f : 0.0f);
    }
}

TEST_F (ControllerProcessorTest, BlocksAndAutomationAllocateNothing)
{
    constexpr int numBlocks = 200;
    // Every buffer is sized in advance, so growing a MidiBuffer is not counted as an allocation
    // inside the block.
    std::vector<juce::MidiBuffer> blocks ((size_t) numBlocks);

    for (auto& midi : blocks)
        midi.ensureSize (4096);

    juce::AudioBuffer<float> audio (1, 512);
    std::size_t allocations = 0;

    std::thread audioThread ([&]
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

        for (int block = 0; block < numBlocks; ++block)
        {
            auto& midi = blocks[(size_t) block];
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, 1), 1);
            midi.addEvent (juce::MidiMessage::programChange (1, block % 128), 2);

            // These notes are added outside the counted scope, so only processBlock and the
            // parameter calls are measured.
            for (int i = 0; i < 4; ++i)
                addSynthNote (40 + i, (juce::uint32) (block * 20 + i));

            std::size_t count = 0;

            {
                ScopedAllocationCount counter;
                processor->processBlock (audio, midi);
                processor->setParameter (20, (float) (block % 2));
                processor->setParameter (HostParameterIndex::pitchBend, (float) (block % 100) / 99.0f);
                processor->setParameter (HostParameterIndex::program, (float) (block % 128) / 127.0f);
                count = counter.getCount();
            }

            if (block >= 20)
                allocations += count;

            EXPECT_EQ (midi.getNumEvents(), 4);
        }

        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    });

    audioThread.join();
    EXPECT_EQ (allocations, 0u);
}

TEST_F (ControllerProcessorTest, TheInstrumentsSwitchesInTheSettingsFileAreKeptAsLoaded)
{
    // The synthesizer lives on the first driver, which createProcessor below replaces.
    processor.reset();
    synth.reset();
    MidiCntrState::getSettingsFolder().deleteRecursively();

    // Writes settings 8, 44 and 47 through an instrument-build state, including "1 " with a
    // trailing space.
    MidiCntrState::Options instrumentOptions;
    instrumentOptions.portDriver = driver;
    instrumentOptions.hostIsLogic = 0;

    {
        MidiCntrState instrument (instrumentOptions);
        instrument.setSettingsItem (8, "0");
        instrument.setSettingsItem (44, "1");
        instrument.setSettingsItem (47, "1 ");
    }

    // The controller build must load with the clock and both thru switches off, yet leave the file
    // as written: the values are read back verbatim, and an instrument state still reads the clock
    // and synthesizer-to-host thru as on.
    createProcessor (true);
    EXPECT_FALSE (engine().clockOn.load());
    EXPECT_FALSE (engine().hostToSynthThru.load());
    EXPECT_FALSE (engine().synthToHostThru.load());
    processor.reset();

    MidiCntrState instrument (instrumentOptions);
    EXPECT_EQ (instrument.getSettingsItem (8), "0");
    EXPECT_EQ (instrument.getSettingsItem (44), "1");
    EXPECT_EQ (instrument.getSettingsItem (47), "1 ");
    EXPECT_TRUE (instrument.clockOn.load());
    EXPECT_TRUE (instrument.synthToHostThru.load());
}

//==============================================================================
class NoteBufferInBothBuildsTest : public Fixture {};

TEST_F (NoteBufferInBothBuildsTest, EveryBlockEmptiesTheBufferAndNoneSpansMoreThanHalfASecond)
{
    for (const bool controller : { false, true })
    {
        createProcessor (controller);

        // The host leaves the buffer undrained for a long while: only the last half
        // second of notes is held.
        {
            const juce::ScopedLock sl (engine().getMidiLock());

            // Notes 0..50 are stamped 0..5000 ms, 100 ms apart. Only notes 45..50, stamped
            // 4500..5000, fall within 500 ms of the newest, so six come out, with the last on
            // sample 599 of the 600-sample block.
            for (juce::uint32 t = 0; t <= 5000; t += 100)
                engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, (int) (t / 100), (juce::uint8) 1), t);
        }

        const auto out = eventsOf (runBlock (600));
        ASSERT_EQ (out.size(), 6u) << controller;
        EXPECT_EQ (out.front().first[1], 45) << controller;
        EXPECT_EQ (out.back().first[1], 50) << controller;
        EXPECT_EQ (out.back().second, 599) << controller;
        EXPECT_TRUE (runBlock (600).isEmpty()) << controller;
    }
}

TEST_F (NoteBufferInBothBuildsTest, NotesPlayedOnTheSynthesizerDuringBypassNeverReachTheHost)
{
    for (const bool controller : { false, true })
    {
        SCOPED_TRACE (controller ? "controller build" : "instrument build");
        createProcessor (controller);
        SimulatedSynth synth (*driver);

        // Runs one 512-sample block through the bypass path and returns whatever MIDI it leaves
        // for the host.
        auto bypassedBlock = [this]
        {
            juce::AudioBuffer<float> audio (1, 512);
            audio.clear();
            juce::MidiBuffer midi;
            processor->processBlockBypassed (audio, midi);
            return midi;
        };

        for (int i = 0; i < 4; ++i)
        {
            synth.playNote (60 + i, 100);
            synth.releaseNote (60 + i);
            ASSERT_TRUE (synth.waitUntilIdle());
            EXPECT_TRUE (bypassedBlock().isEmpty());
        }

        // An empty normal block after bypass shows the notes were discarded during bypass, not
        // held back.
        EXPECT_TRUE (runBlock (512).isEmpty());

        // Once bypass has ended, the synthesizer's notes reach the host again.
        synth.playNote (70, 100);
        ASSERT_TRUE (synth.waitUntilIdle());
        EXPECT_EQ (eventsOf (runBlock (512)).size(), 1u);
    }
}
} // namespace
