/*
 * Google Test cases that drive the processor block by block through the shared Fixture and check
 * where MIDI goes: thru to the synthesizer's output port, back to the host, into the engine's
 * event list, and as clock. Each test sets engine fields such as delayMode, clockOn or
 * hostToSynthThru first, then calls prepare, because prepare fixes the rate code and delay that
 * later blocks read. runBlock hands the MIDI the processor returns to the host, while the
 * FakePortDriver records what went out on the wire with start and due times. ControllerBuildTest
 * reruns a few cases on a processor created as the controller build.
 */
#include "ProcessorTestHelpers.h"
#include "sim/SimulatedSynth.h"

#include <array>
#include <functional>

using namespace ProcessorTest;

namespace
{
// Adds nothing to Fixture; it exists so these tests share one fixture name.
class MidiRoutingTest : public Fixture {};

// Builds a host MIDI buffer from message and sample position pairs. The buffer keeps events sorted
// by position, so callers may list them in any order.
juce::MidiBuffer hostMidi (std::initializer_list<std::pair<juce::MidiMessage, int>> events)
{
    juce::MidiBuffer midi;

    for (const auto& [message, position] : events)
        midi.addEvent (message, position);

    return midi;
}

// Flattens a buffer into raw bytes and sample positions, which keeps the expected values in the
// assertions plain byte lists.
std::vector<std::pair<Bytes, int>> eventsOf (const juce::MidiBuffer& midi)
{
    std::vector<std::pair<Bytes, int>> result;

    for (const auto metadata : midi)
        result.push_back ({ Bytes (metadata.data, metadata.data + metadata.numBytes), metadata.samplePosition });

    return result;
}

//==============================================================================
TEST_F (MidiRoutingTest, SampleRateCodes)
{
    // Rates between the standard ones map to a neighbour's code: 48100 gives 0 and 48000.7 gives
    // 1. Unknown rates such as 0 or 22050 fall back to code 0.
    const std::pair<double, int> table[] = {
        { 44100.0, 0 }, { 48000.0, 1 }, { 48100.0, 0 }, { 88200.0, 2 }, { 96000.0, 3 },
        { 176400.0, 4 }, { 192000.0, 5 }, { 22050.0, 0 }, { 48000.7, 1 }, { 0.0, 0 },
    };

    for (const auto& [rate, code] : table)
        EXPECT_EQ (MidiCntrState::getSampleRateCode (rate), code) << rate;
}

TEST_F (MidiRoutingTest, MidiDelayByModeAndRate)
{
    struct Case { int mode; double rate; int expected; };

    // Marks every delayList entry (100..106) so the table below can show which entry a mode reads.
    // Mode 0 at 44100 (code 0) expects 100 and at 176400 (code 4) expects 104. Mode 400 at 96000
    // expects 106, and mode 500 expects 0.
    for (int i = 0; i < 7; ++i)
        engine().delayList[(size_t) i] = 100 + i;

    const Case table[] = {
        { 402, 96000.0, 31 }, { 402, 48000.0, 64 }, { 402, 44100.0, 67 }, { 401, 192000.0, 20 },
        { 403, 44100.0, 138 }, { 403, 88200.0, 70 }, { 0, 44100.0, 100 }, { 0, 176400.0, 104 },
        { 400, 96000.0, 106 }, { 500, 48000.0, 0 },
    };

    for (const auto& c : table)
    {
        engine().delayMode = c.mode;
        // The delay is looked up again on every prepare, so each row sees its own mode and rate.
        prepare (c.rate, 256);
        EXPECT_EQ (processor->getMidiDelayMs(), c.expected) << c.mode << " at " << c.rate;
    }

    // A rate change between blocks is noticed by the next block.
    engine().delayMode = 402;
    processor->setPlayConfigDetails (1, 1, 96000.0, 256);
    runBlock (256);
    // 96000 is code 3, and 31 is mode 402's entry for code 3 in the table above.
    EXPECT_EQ (engine().sampleRateCode.load(), 3);
    EXPECT_EQ (processor->getMidiDelayMs(), 31);
}

TEST_F (MidiRoutingTest, FixedDelaysOfEveryModeAtEveryRate)
{
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const std::pair<int, std::array<int, 6>> table[] = {
        { 401, { 66, 62, 34, 32, 22, 20 } },     // SMALL
        { 402, { 67, 64, 34, 31, 23, 20 } },     // MEDIUM
        { 403, { 138, 128, 70, 64, 45, 40 } },   // LARGE
    };

    for (const auto& [mode, delays] : table)
    {
        for (size_t code = 0; code < delays.size(); ++code)
        {
            engine().delayMode = mode;
            prepare (rates[code], 512);
            EXPECT_EQ (engine().sampleRateCode.load(), (int) code) << rates[code];
            EXPECT_EQ (processor->getMidiDelayMs(), delays[code]) << mode << " at " << rates[code];
        }
    }

    // The controller build applies no delay, whatever the mode.
    createProcessor (true, 96000.0, 512);
    // Set after the controller build was prepared, so a zero result cannot come from a stale
    // value.
    engine().delayMode = 403;
    EXPECT_EQ (processor->getMidiDelayMs(), 0);
}

TEST_F (MidiRoutingTest, ThruSendsTheBlockWithOneDelayAndKeepsOrder)
{
    engine().delayMode = 402;
    prepare (48000.0, 512);
    const auto delay = processor->getMidiDelayMs();
    // Clears whatever prepare or port opening sent, so only this test's two blocks are counted.
    driver->clearSent();

    const auto before = juce::Time::getMillisecondCounterHiRes();
    // Only the two note ons, CC 7 and the note offs are expected on the wire. The CC 38, 6, 98, 99
    // and 32 messages and the program change to 0 all stay off it.
    runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                               { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 100 },
                               { juce::MidiMessage::controllerEvent (1, 7, 90), 200 },
                               { juce::MidiMessage::controllerEvent (1, 38, 1), 210 },
                               { juce::MidiMessage::controllerEvent (1, 6, 1), 211 },
                               { juce::MidiMessage::controllerEvent (1, 98, 1), 212 },
                               { juce::MidiMessage::controllerEvent (1, 99, 1), 213 },
                               { juce::MidiMessage::controllerEvent (1, 32, 0), 214 },
                               { juce::MidiMessage::programChange (1, 0), 220 },
                               { juce::MidiMessage::noteOff (1, 64), 511 } }));
    runBlock (512, hostMidi ({ { juce::MidiMessage::noteOff (1, 60), 0 } }));

    const auto sent = driver->getSentMessages();
    // Five messages: the two note ons, CC 7 and the two note offs, the second note off coming from
    // the next block.
    ASSERT_EQ (sent.size(), 5u);
    EXPECT_EQ (bytesOf (sent[0].message), (Bytes { 0x90, 60, 100 }));
    EXPECT_EQ (bytesOf (sent[1].message), (Bytes { 0x90, 64, 100 }));
    EXPECT_EQ (bytesOf (sent[2].message), (Bytes { 0xb0, 7, 90 }));
    EXPECT_EQ (bytesOf (sent[3].message), (Bytes { 0x80, 64, 0 }));
    EXPECT_EQ (bytesOf (sent[4].message), (Bytes { 0x80, 60, 0 }));

    // Position 0 and later positions share the block's start time.
    EXPECT_EQ (sent[0].startMs, sent[1].startMs);
    // The first event, at sample 0, must not leave before the MIDI delay has passed from the
    // moment the block began.
    EXPECT_GE (sent[0].dueMs, before + delay);
    // 100 samples at 48000 Hz is about 2.083 ms. The spacing on the wire follows the sample
    // position and not the time the block took to process.
    EXPECT_NEAR (sent[1].dueMs - sent[0].dueMs, 100.0 * 1000.0 / 48000.0, 1.0e-6);

    // The wire keeps every note off behind its note on.
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_GE (sent[i].dueMs, sent[i - 1].dueMs) << i;
}

TEST_F (MidiRoutingTest, AfterABounceRealTimeMidiLeavesOnTime)
{
    engine().delayMode = 402;
    engine().clockOn = true;
    prepare (48000.0, 512);
    playFromStart (120.0);
    const auto delay = processor->getMidiDelayMs();
    const auto blockMs = 512 * 1000.0 / 48000.0;

    struct Case { const char* name; bool flaggedOffline; bool preparedAfter; };
    const Case cases[] = { { "render not flagged as offline", false, false },
                           { "render not flagged, then prepared", false, true },
                           { "offline render", true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The first case renders while still flagged real time, so the processor must notice by
        // itself that blocks arrive faster than the clock.
        processor->setNonRealtime (c.flaggedOffline);
        driver->clearSent();

        // 10000 blocks as fast as the machine goes: 107 s of music in a moment.
        for (int block = 0; block < 10000; ++block)
            runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                                       { juce::MidiMessage::noteOff (1, 60), 256 } }));

        // Offline, nothing at all reaches the synthesizer.
        EXPECT_EQ (driver->getSentMessages().empty(), c.flaggedOffline);

        // The checks that follow are for live playback, whichever case ran before.
        processor->setNonRealtime (false);

        if (c.preparedAfter)
            prepare (48000.0, 512);

        bool sawNote = false, sawClock = false;

        for (int block = 0; block < 3; ++block)
        {
            driver->clearSent();
            const auto now = juce::Time::getMillisecondCounterHiRes();
            runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 0 } }));

            for (const auto& sent : driver->getSentMessages())
            {
                // If the render had pushed scheduling ahead, due times would fall far in the
                // future. The bound keeps each message within the delay plus two blocks of now.
                EXPECT_LE (sent.dueMs, juce::Time::getMillisecondCounterHiRes() + delay + 2 * blockMs);
                EXPECT_GE (sent.dueMs, now + delay);
                sawNote = sawNote || sent.message.isNoteOn();
                sawClock = sawClock || sent.message.getRawData()[0] == 0xf8;
            }
        }

        EXPECT_TRUE (sawNote);
        EXPECT_TRUE (sawClock);
    }
}

// Bypassing must release notes still held on the wire, stop the clock and drop host MIDI. After it
// ends, playback resumes with a song position and a continue.
TEST_F (MidiRoutingTest, BypassReleasesHeldNotesStopsTheClockAndPassesNoMidi)
{
    engine().clockOn = true;
    prepare (48000.0, 512);
    playFromStart (120.0);

    // Note 67 is released within the block, so only 60 and 64 stay held.
    runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                               { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 10 },
                               { juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), 20 },
                               { juce::MidiMessage::noteOff (1, 67), 30 } }));

    for (int i = 0; i < 4; ++i)
        runBlock (512);

    driver->clearSent();

    auto bypassedBlock = [&] (juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> audio (1, 512);
        audio.clear();
        processor->processBlockBypassed (audio, midi);
        playHead.advance (512, sampleRate);
        return midi;
    };

    {
        const juce::ScopedLock sl (engine().getMidiLock());
        // A queued synthesizer note at bypass time must not reach the host either.
        engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 90), 1000);
    }

    const auto toHost = bypassedBlock (hostMidi ({ { juce::MidiMessage::noteOn (1, 70, (juce::uint8) 100), 0 } }));
    EXPECT_TRUE (toHost.isEmpty());

    auto sent = sentBytes();
    // The sort puts the two note offs (0x80) first, then song position (0xf2), then stop (0xfc).
    // That ordering lets index 2 be checked apart, since its position bytes depend on how far the
    // transport got.
    std::sort (sent.begin(), sent.end());
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_EQ (sent[2][0], 0xf2);   // the song position where the transport was left
    sent.erase (sent.begin() + 2);
    EXPECT_EQ (sent, (std::vector<Bytes> { { 0x80, 60, 0 }, { 0x80, 64, 0 }, { 0xfc } }));

    // Further bypassed blocks send nothing.
    driver->clearSent();

    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE (bypassedBlock (hostMidi ({ { juce::MidiMessage::noteOn (1, 71, (juce::uint8) 100), 0 } })).isEmpty());

    EXPECT_TRUE (driver->getSentMessages().empty());

    // Back from bypass: the synthesizer is placed and continued, and the clock runs again.
    for (int i = 0; i < 10; ++i)
        runBlock (512);

    int continues = 0, positions = 0, ticks = 0;

    for (const auto& bytes : sentBytes())
    {
        continues += bytes[0] == 0xfb ? 1 : 0;
        positions += bytes[0] == 0xf2 ? 1 : 0;
        ticks += bytes[0] == 0xf8 ? 1 : 0;
    }

    // Exactly one continue and one position are sent on leaving bypass, not one per block.
    EXPECT_EQ (continues, 1);
    EXPECT_EQ (positions, 1);
    EXPECT_GT (ticks, 0);
}

TEST_F (MidiRoutingTest, NotesHeldThroughThruAreReleasedWhenTheHostStopsPreparesOrBounces)
{
    // Reads the driver's wire and keeps track of which notes the synthesizer would be sounding.
    SimulatedSynth synth (*driver);

    // With a MIDI delay, so that a note-off overtaking its note-on would show.
    engine().delayMode = 402;

    auto bypassedBlock = [this]
    {
        juce::AudioBuffer<float> audio (1, 512);
        audio.clear();
        juce::MidiBuffer midi;
        processor->processBlockBypassed (audio, midi);
    };

    // Each case is one way the processor can lose track of held notes. The wire must still end
    // with no note sounding and an empty noteTable.
    struct Case { const char* name; std::function<void()> forgetHeldNotes; };

    const Case cases[] = {
        { "release", [this] { processor->releaseResources(); } },
        { "re-prepare at a new rate", [this] { prepare (96000.0, 256); } },
        { "offline bypass", [&]
          {
              processor->setNonRealtime (true);
              // Counts what was already sent, so the assertion below sees only the bypassed
              // blocks.
              const auto numSent = driver->getSentMessages().size();

              for (int i = 0; i < 3; ++i)
                  bypassedBlock();

              EXPECT_EQ (driver->getSentMessages().size(), numSent);   // nothing while offline
              processor->setNonRealtime (false);
              runBlock (512);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Prepared again each time, so every case starts from the same rate and an empty note
        // state.
        prepare (48000.0, 512);
        runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                                   { juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 300 } }));
        ASSERT_TRUE (synth.waitUntilIdle());
        // Note 64 starts at sample 300. Both notes have to be sounding before the release path is
        // tested.
        ASSERT_EQ (synth.getSoundingNotes(), (std::vector<int> { 60, 64 }));

        c.forgetHeldNotes();
        ASSERT_TRUE (synth.waitUntilIdle());
        EXPECT_TRUE (synth.getSoundingNotes().empty());
        // noteTable keeps one count per MIDI note number. All 128 must be back at zero.
        EXPECT_EQ (std::count (engine().noteTable.begin(), engine().noteTable.end(), 0), 128);
    }
}

TEST_F (MidiRoutingTest, ThruOffSendsNothingButTheProgramSelection)
{
    engine().hostToSynthThru = false;
    driver->clearSent();
    // Throws away events posted while the fixture was set up.
    takeEvents();

    runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                               { juce::MidiMessage::programChange (1, 0), 10 },    // already current
                               { juce::MidiMessage::programChange (1, 7), 20 } }));

    // With thru off, the note on does not leave. Program 0 is already current and sends nothing,
    // while program 7 goes out as bank select (CC 32) followed by the program change.
    EXPECT_EQ (sentBytes(), (std::vector<Bytes> { { 0xb0, 32, 0 }, { 0xc0, 7 } }));
    EXPECT_EQ (engine().synthProgram.load(), 7);

    const auto events = takeEvents();
    ASSERT_GE (events.size(), 2u);
    // The note on still reaches the editor even though it never reached the wire.
    EXPECT_EQ (events[0], CntrEventWord::make (EventType::noteOn, 1, 60, 100));
    EXPECT_EQ (events[1], CntrEventWord::make (EventType::editBufferReloaded, 0, 0, 0));
}

TEST_F (MidiRoutingTest, HostMidiBecomesEditorEvents)
{
    engine().hostToSynthThru = false;
    takeEvents();

    // Velocity 0 on a note on is expected to arrive as a note off. CC 0 and channel pressure
    // produce no event.
    runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (3, 61, (juce::uint8) 90), 0 },
                               { juce::MidiMessage::noteOn (3, 61, (juce::uint8) 0), 1 },
                               { juce::MidiMessage::noteOff (16, 62), 2 },
                               { juce::MidiMessage::controllerEvent (2, 1, 33), 3 },
                               { juce::MidiMessage::controllerEvent (2, 0, 1), 4 },
                               { juce::MidiMessage::pitchWheel (1, 8192), 5 },
                               { juce::MidiMessage::channelPressureChange (1, 20), 6 } }));

    // Pitch wheel 8192 is the centre value, split into 7-bit data bytes 0 and 64 (64 × 128 =
    // 8192).
    EXPECT_EQ (takeEvents(), (std::vector<CntrEvent> {
        CntrEventWord::make (EventType::noteOn, 3, 61, 90),
        CntrEventWord::make (EventType::noteOff, 3, 61, 0),
        CntrEventWord::make (EventType::noteOff, 16, 62, 0),
        CntrEventWord::make (EventType::controller, 2, 1, 33),
        CntrEventWord::make (EventType::pitchBend, 1, 0, 64) }));
}

TEST_F (MidiRoutingTest, HostBankSelectThenProgramChange)
{
    engine().hostToSynthThru = false;
    driver->clearSent();

    runBlock (512, hostMidi ({ { juce::MidiMessage::controllerEvent (1, 32, 2), 0 },
                               { juce::MidiMessage::programChange (1, 3), 1 } }));

    EXPECT_EQ (engine().synthBank.load(), 2);
    EXPECT_EQ (engine().synthProgram.load(), 3);
    // The bank select on its own already sends bank 2 with program 0. The program change then
    // resends the bank with program 3.
    EXPECT_EQ (sentBytes(), (std::vector<Bytes> { { 0xb0, 32, 2 }, { 0xc0, 0 }, { 0xb0, 32, 2 }, { 0xc0, 3 } }));

    const auto slot = engine().getProgramCopy (2, 3);
    // The edit buffer now holds the stored program of bank 2, program 3. Byte 184 is one sample of
    // that copy.
    EXPECT_EQ (editBufferByte (184), slot[184]);
}

TEST_F (MidiRoutingTest, SynthesizerNotesLandSpreadOverTheBlock)
{
    struct Case { std::vector<int> stamps; int blockSize; std::vector<int> positions; };

    // Queued notes are spread over the block by their timestamps. The first always lands at 0 and
    // the last at 465 in a 512 block, with 1005 at 233, about half-way. Over 200 ms in a 64 block,
    // the last lands on the final sample, 63.
    const Case table[] = {
        { { 5000, 5010 }, 512, { 0, 465 } },
        { { 1000, 1005, 1010 }, 512, { 0, 233, 465 } },
        { { 7000, 7200 }, 64, { 0, 63 } },
        { { 9000 }, 512, { 0 } },
    };

    for (const auto& c : table)
    {
        {
            const juce::ScopedLock sl (engine().getMidiLock());
            engine().synthNoteBuffer.clear();

            for (size_t i = 0; i < c.stamps.size(); ++i)
                engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 60 + (int) i, (juce::uint8) 100), c.stamps[i]);
        }

        const auto out = eventsOf (runBlock (c.blockSize));
        ASSERT_EQ (out.size(), c.positions.size());

        for (size_t i = 0; i < out.size(); ++i)
        {
            EXPECT_EQ (out[i].second, c.positions[i]) << i;
            EXPECT_EQ (out[i].first, (Bytes { 0x90, (juce::uint8) (60 + i), 100 }));
        }

        // The queue is emptied by the block that delivers it, so nothing is repeated.
        EXPECT_TRUE (eventsOf (runBlock (c.blockSize)).empty());
    }
}

TEST_F (MidiRoutingTest, SynthesizerNotesWaitThroughAnEmptyBlock)
{
    {
        const juce::ScopedLock sl (engine().getMidiLock());
        engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
    }

    // A zero-sample block has nowhere to place events, so the queued note must wait for the next
    // block that has samples.
    EXPECT_TRUE (eventsOf (runBlock (0)).empty());
    EXPECT_EQ (eventsOf (runBlock (32)).size(), 1u);
}

TEST_F (MidiRoutingTest, SynthesizerNotesFromTheInputReachTheHost)
{
    // Messages arriving on the synthesizer's output port are handed to the host in the next block,
    // in arrival order.
    driver->deliver (fromSynth, juce::MidiMessage::noteOn (1, 70, (juce::uint8) 99));
    driver->deliver (fromSynth, juce::MidiMessage::noteOff (1, 70));

    const auto out = eventsOf (runBlock (512));
    ASSERT_EQ (out.size(), 2u);
    EXPECT_EQ (out[0].first, (Bytes { 0x90, 70, 99 }));
    EXPECT_EQ (out[1].first, (Bytes { 0x80, 70, 0 }));
}

TEST_F (MidiRoutingTest, PrepareAndReleaseEmptyTheNoteBufferAndTable)
{
    {
        const juce::ScopedLock sl (engine().getMidiLock());
        engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
    }

    runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0 } }));
    // noteTable counts the host note on at 40.
    EXPECT_EQ (engine().noteTable[40], 1);

    {
        const juce::ScopedLock sl (engine().getMidiLock());
        engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 100);
    }

    // release must clear both the table and the note queued just before it. The empty block
    // afterwards shows the queued note was dropped.
    processor->releaseResources();
    EXPECT_EQ (engine().noteTable[40], 0);
    EXPECT_TRUE (eventsOf (runBlock (512)).empty());
}

TEST_F (MidiRoutingTest, AudioPassesUntouched)
{
    juce::AudioBuffer<float> audio (1, 64);

    for (int i = 0; i < 64; ++i)
        audio.setSample (0, i, (float) i);

    juce::MidiBuffer midi;
    // The processor is used as prepared by SetUp, at 48000 Hz with 512 samples, so a 64-sample
    // block fits.
    processor->processBlock (audio, midi);

    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (audio.getSample (0, i), (float) i);
}

//==============================================================================
TEST_F (MidiRoutingTest, ClockTicksGoToTheSynthesizerWithTheDelay)
{
    engine().clockOn = true;
    engine().delayMode = 401;
    prepare (48000.0, 480);
    const auto delay = processor->getMidiDelayMs();
    playFromStart (120.0);
    driver->clearSent();
    const auto before = juce::Time::getMillisecondCounterHiRes();

    // 480 samples × 100 blocks is 48000 samples, one second. MIDI clock runs 24 ticks per beat,
    // and 120 bpm is 2 beats a second.
    for (int i = 0; i < 100; ++i)   // one second: 48 ticks at 120 bpm
        runBlock (480);

    const auto sent = driver->getSentMessages();
    ASSERT_FALSE (sent.empty());
    // Playback from the start first sends song position 0 ahead of any tick.
    EXPECT_EQ (bytesOf (sent.front().message), (Bytes { 0xf2, 0, 0 }));

    int ticks = 0;

    for (const auto& s : sent)
    {
        if (s.message.getRawData()[0] != 0xf8)
            continue;

        ++ticks;

        // Each block's clock leaves as one buffer at the host's rate, ticks at their samples.
        const auto position = (s.dueMs - s.startMs) * 48000.0 / 1000.0;
        EXPECT_GE (position, -1.0e-6);
        EXPECT_LT (position, 480.0);
    }

    EXPECT_EQ (ticks, 48);
    EXPECT_GE (sent.front().startMs, before + delay);
}

TEST_F (MidiRoutingTest, ClockStaysQuietWhenSwitchedOffOrWithoutAPlayHead)
{
    engine().clockOn = false;
    prepare (48000.0, 512);
    playFromStart (120.0);
    driver->clearSent();

    for (int i = 0; i < 20; ++i)
        runBlock (512);

    EXPECT_TRUE (driver->getSentMessages().empty());

    engine().clockOn = true;
    // A missing play head position is what the host reports when it gives no transport.
    playHead.hasPosition = false;

    for (int i = 0; i < 20; ++i)
        runBlock (512);

    // Without a position the host counts as stopped at 0: one Stop and song position.
    EXPECT_EQ (sentBytes(), (std::vector<Bytes> { { 0xfc }, { 0xf2, 0, 0 } }));

    playHead.hasPosition = true;
    // With a tempo of 0 there is no tick spacing, so no clock ticks may be sent.
    playHead.info.setBpm (0.0);
    driver->clearSent();

    for (int i = 0; i < 20; ++i)
        runBlock (512);

    for (const auto& bytes : sentBytes())
        EXPECT_NE (bytes.front(), 0xf8);
}

//==============================================================================
class ControllerBuildTest : public Fixture
{
protected:
    void SetUp() override
    {
        // The controller build is created on an empty settings folder, replacing the processor
        // Fixture's SetUp would make.
        MidiCntrState::getSettingsFolder().deleteRecursively();
        createProcessor (true);
    }
};

TEST_F (ControllerBuildTest, HostMidiIsDroppedAndNoClockIsSent)
{
    engine().clockOn = true;
    playFromStart (120.0);
    driver->clearSent();
    takeEvents();
    // Read before the block so the check can show that host MIDI did not reach the edit buffer.
    const auto before = editBufferByte (0);

    const auto out = runBlock (512, hostMidi ({ { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0 },
                                                { juce::MidiMessage::controllerEvent (1, 32, 1), 1 },
                                                { juce::MidiMessage::programChange (1, 9), 2 } }));

    EXPECT_TRUE (out.isEmpty());
    EXPECT_TRUE (driver->getSentMessages().empty());
    EXPECT_TRUE (takeEvents().empty());
    EXPECT_EQ (engine().synthProgram.load(), 0);
    EXPECT_EQ (editBufferByte (0), before);
}

TEST_F (ControllerBuildTest, AutomationGoesOutAtOnceAndNotesStillReachTheHost)
{
    engine().delayMode = 403;
    EXPECT_EQ (processor->getMidiDelayMs(), 0);

    const auto before = juce::Time::getMillisecondCounterHiRes();
    // Parameter 20 changed by the host goes to the synthesizer at once. 50 ms covers sending it,
    // not the 403 delay, which is 0 here.
    hostSets (20, 1.0f);
    const auto sent = driver->getSentMessages();
    ASSERT_FALSE (sent.empty());
    EXPECT_LT (sent.back().dueMs, before + 50.0);

    {
        const juce::ScopedLock sl (engine().getMidiLock());
        engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1000);
        engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 1005);
        engine().synthNoteBuffer.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 1010);
    }

    const auto out = eventsOf (runBlock (512));
    ASSERT_EQ (out.size(), 3u);
    // Stamps 1000, 1005 and 1010 match the spread case above, so the middle note lands at 233 in
    // this build too.
    EXPECT_EQ (out[1].second, 233);
}
} // namespace
