/*
 * Tests ClockMessages, which turns the host transport position into MIDI timing clock, song
 * position, stop and continue messages for each audio block. TransportRun acts as the host: each
 * block passes the current position to process, shifts the returned events to run-wide sample
 * numbers, and only then advances the quarter-note position if playing. samplesOf and statuses
 * pick events by their first byte. The tests cover tick spacing across uneven blocks, start, stop,
 * relocation and loops, zero or missing tempo and rate, the on/off switch, song position rounding
 * and the cap on added events.
 */
#include <gtest/gtest.h>

#include "engine/processor/ClockMessages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
struct ClockEvent
{
    std::int64_t sample;   // from the start of the run
    std::vector<int> bytes;
};

/** A host transport that plays blocks of chosen sizes through a ClockMessages. */
class TransportRun
{
public:
    TransportRun (double rate, double bpm) : sampleRate (rate)
    {
        position.bpm = bpm;
        position.ppqPosition = 0.0;
    }

    void setPlaying (bool playing)                 { position.isPlaying = playing; }
    void moveTo (double ppq)                       { position.ppqPosition = ppq; }
    void setLoop (double start, double end)        { position.isLooping = true; position.ppqLoopStart = start; position.ppqLoopEnd = end; }

    // Every event must land inside the block it was produced for. The position advances after
    // process runs, so the clock always sees where the block starts. For example, 512 samples at
    // 120 bpm and 48 kHz move it by 512 * 120 / 60 / 48000 ≈ 0.0213 quarters.
    std::vector<ClockEvent> block (int numSamples)
    {
        juce::MidiBuffer buffer;
        clock.process (position, sampleRate, numSamples, buffer, 4096);

        std::vector<ClockEvent> events;

        for (const auto metadata : buffer)
        {
            EXPECT_GE (metadata.samplePosition, 0);
            EXPECT_LT (metadata.samplePosition, numSamples);
            ClockEvent event { samplesSoFar + metadata.samplePosition, {} };

            for (int i = 0; i < metadata.numBytes; ++i)
                event.bytes.push_back (metadata.data[i]);

            events.push_back (event);
        }

        samplesSoFar += numSamples;

        // A stopped transport keeps its position, which the tests that expect silence while
        // stopped at the same place depend on.
        if (position.isPlaying)
            position.ppqPosition += numSamples * position.bpm / 60.0 / sampleRate;

        return events;
    }

    // Plays the whole list of block sizes, repeated, and keeps the events in the order they were
    // produced.
    std::vector<ClockEvent> play (const std::vector<int>& blockSizes, int repeats)
    {
        std::vector<ClockEvent> all;

        for (int r = 0; r < repeats; ++r)
            for (auto size : blockSizes)
                for (auto& e : block (size))
                    all.push_back (e);

        return all;
    }

    ClockMessages clock;
    juce::AudioPlayHead::CurrentPositionInfo position;
    double sampleRate;
    std::int64_t samplesSoFar = 0;
};

// Returns run-wide sample numbers of the events whose status byte equals status, in event order.
std::vector<std::int64_t> samplesOf (const std::vector<ClockEvent>& events, int status)
{
    std::vector<std::int64_t> result;

    for (const auto& e : events)
        if (e.bytes.front() == status)
            result.push_back (e.sample);

    return result;
}

std::vector<int> statuses (const std::vector<ClockEvent>& events)
{
    std::vector<int> result;

    for (const auto& e : events)
        result.push_back (e.bytes.front());

    return result;
}

// MIDI system real-time and common status bytes: timing clock, continue, stop and song position
// pointer.
constexpr int tick = 0xf8, continueStatus = 0xfb, stop = 0xfc, songPosition = 0xf2;

//==============================================================================
struct TickCase
{
    double rate;
    double bpm;
    std::vector<int> blockSizes;
};

class ClockTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P (ClockTicks, FallOnEveryTwentyFourthOfAQuarterWhateverTheBlockSizes)
{
    const auto& c = GetParam();
    TransportRun run (c.rate, c.bpm);
    run.setPlaying (true);

    // This block's events are discarded, so the tick grid is measured only once the clock is
    // running.
    run.block (c.blockSizes.front());   // first block: the clock picks up the position
    const auto events = run.play (c.blockSizes, 60);

    const auto ticks = samplesOf (events, tick);
    ASSERT_FALSE (ticks.empty());

    // There are 24 ticks per quarter. At 48 kHz and 120 bpm this gives 60 * 48000 / (120 * 24) =
    // 1000 samples per tick. At 44100 Hz and 97.3 bpm it gives about 1133.09, so ticks there must
    // round within one sample of a fractional grid.
    const double samplesPerTick = 60.0 * c.rate / (c.bpm * 24.0);
    // The grid index of the first tick anchors the rest: tick i must lie within one sample of
    // (firstIndex + i) * samplesPerTick, no matter where the block edges fall.
    auto firstIndex = (std::int64_t) std::llround ((double) ticks.front() / samplesPerTick);

    for (size_t i = 0; i < ticks.size(); ++i)
    {
        const auto expected = (double) (firstIndex + (std::int64_t) i) * samplesPerTick;
        ASSERT_NEAR ((double) ticks[i], expected, 1.0) << "tick " << i;
    }

    // No tick lost at the end either: the run covers every tick up to its last block.
    const auto endTicks = (double) run.samplesSoFar / samplesPerTick;
    EXPECT_NEAR ((double) (firstIndex + (std::int64_t) ticks.size()), endTicks, 1.0);
}

// The block lists mix single-sample blocks, blocks shorter than one tick and 4096-sample blocks
// that hold several ticks, so ticks land both on and next to block edges.
INSTANTIATE_TEST_SUITE_P (Rates, ClockTicks, ::testing::Values (
    TickCase { 48000.0, 120.0, { 512 } },
    TickCase { 48000.0, 120.0, { 512, 100, 1, 4096, 333, 64 } },
    TickCase { 44100.0, 120.0, { 512, 37, 1024, 7 } },
    TickCase { 44100.0, 97.3, { 256, 255, 2048 } },
    TickCase { 192000.0, 180.0, { 64, 65, 63 } },
    TickCase { 96000.0, 300.0, { 1000, 1 } }));

// The first block is kept here, and position 0 puts a tick on sample 0. With 1000 samples per
// tick, every later tick must then fall on an exact multiple of 1000.
TEST (ClockMessagesTest, At120BpmAnd48kTicksFallOnMultiplesOf1000)
{
    TransportRun run (48000.0, 120.0);
    run.setPlaying (true);
    const auto events = run.play ({ 512, 300, 2000 }, 20);

    for (auto sample : samplesOf (events, tick))
        EXPECT_EQ (sample % 1000, 0) << sample;
}

// Quarter 2.0 is sixteenth 8, sent as the 7-bit pair 8, 0. The 4800 samples hold ticks at 0, 1000,
// 2000, 3000 and 4000. No continue is sent because the clock starts along with the first block.
TEST (ClockMessagesTest, FirstBlockWhilePlayingSendsSongPositionAndTicksButNoContinue)
{
    TransportRun run (48000.0, 120.0);
    run.moveTo (2.0);
    run.setPlaying (true);

    const auto events = run.block (4800);
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events.front().bytes, (std::vector<int> { songPosition, 8, 0 }));
    EXPECT_TRUE (samplesOf (events, continueStatus).empty());
    EXPECT_EQ (samplesOf (events, tick).size(), 5u);
}

// Stopping at quarter 1.0 sends stop and song position 4. Starting again at the same place needs
// no new song position, so continue and the first tick share a sample.
TEST (ClockMessagesTest, StopThenStartAtTheSamePositionContinuesAtOnce)
{
    TransportRun run (48000.0, 120.0);
    run.setPlaying (true);
    run.play ({ 480 }, 50);   // 24000 samples: one quarter

    run.setPlaying (false);
    const auto stopped = run.block (480);
    ASSERT_EQ (stopped.size(), 2u);
    EXPECT_EQ (stopped[0].bytes, (std::vector<int> { stop }));
    EXPECT_EQ (stopped[1].bytes, (std::vector<int> { songPosition, 4, 0 }));   // at quarter 1.0

    EXPECT_TRUE (run.block (480).empty());   // still stopped, same place: nothing

    run.setPlaying (true);
    const auto started = run.block (480);
    ASSERT_GE (started.size(), 2u);
    EXPECT_EQ (statuses (started)[0], continueStatus);
    EXPECT_EQ (started[0].sample, started[1].sample);
    EXPECT_EQ (statuses (started)[1], tick);
    EXPECT_TRUE (samplesOf (started, songPosition).empty());
}

// The first block only makes the position known. Moving to quarter 4.0 while stopped sends stop
// and song position 16 at once, so starting later needs only continue.
TEST (ClockMessagesTest, RelocatingWhileStoppedSendsStopAndSongPositionThenContinueOnly)
{
    TransportRun run (48000.0, 120.0);
    run.block (512);   // first stopped block: the position becomes known

    run.moveTo (4.0);
    const auto moved = run.block (512);
    ASSERT_EQ (moved.size(), 2u);
    EXPECT_EQ (moved[0].bytes, (std::vector<int> { stop }));
    EXPECT_EQ (moved[1].bytes, (std::vector<int> { songPosition, 16, 0 }));

    run.setPlaying (true);
    const auto started = run.block (512);
    ASSERT_FALSE (started.empty());
    EXPECT_EQ (started.front().bytes, (std::vector<int> { continueStatus }));
    EXPECT_TRUE (samplesOf (started, songPosition).empty());
    EXPECT_TRUE (samplesOf (started, stop).empty());
}

// Quarter 10.1 is sixteenth 40.4, so song position rounds up to 41. The jump is reported at once,
// at the head of the block.
TEST (ClockMessagesTest, RelocatingWhilePlayingStopsAndContinuesAtTheNextSixteenth)
{
    TransportRun run (48000.0, 120.0);
    run.setPlaying (true);
    run.play ({ 512 }, 20);

    run.moveTo (10.1);   // between sixteenths 40 and 41
    const auto events = run.block (2400);
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events[0].bytes, (std::vector<int> { stop }));
    EXPECT_EQ (events[1].bytes, (std::vector<int> { songPosition, 41, 0 }));

    // Sixteenth 41 (quarter 10.25) lies 3600 samples ahead: the continue waits for it.
    EXPECT_TRUE (samplesOf (events, continueStatus).empty());
}

// The first 2400-sample block ends 1200 samples short of quarter 10.25, so the continue lands 3600
// samples after that block's start (samplesSoFar - 4800). The tick for that sixteenth follows it
// directly.
TEST (ClockMessagesTest, ContinueComesJustBeforeTheTickOfItsSixteenth)
{
    TransportRun run (48000.0, 120.0);
    run.setPlaying (true);
    run.play ({ 512 }, 20);

    run.moveTo (10.1);
    auto events = run.block (2400);
    EXPECT_TRUE (samplesOf (events, continueStatus).empty());   // quarter 10.25 is 3600 samples away

    events = run.block (2400);
    const auto continues = samplesOf (events, continueStatus);
    ASSERT_EQ (continues.size(), 1u);
    EXPECT_EQ (continues.front() - (run.samplesSoFar - 4800), 3600);

    const auto order = statuses (events);
    const auto it = std::find (order.begin(), order.end(), continueStatus);
    ASSERT_NE (it + 1, order.end());
    EXPECT_EQ (*(it + 1), tick);
}

// The loop end at quarter 8 lies at sample 192000. The stop must come within the last tick, 1000
// samples, before it. When the host jumps back, song position 0 and continue go out in that first
// block with no second stop, and the continue lands on its first sample.
TEST (ClockMessagesTest, LoopStopsAheadOfTheEndAndRestartsFromTheLoopStart)
{
    TransportRun run (48000.0, 120.0);
    run.setLoop (0.0, 8.0);
    run.setPlaying (true);

    // 8 quarters at 120 bpm and 48 kHz are 192000 samples: 375 blocks of 512.
    std::vector<ClockEvent> events;

    for (int i = 0; i < 375; ++i)
        for (auto& e : run.block (512))
            events.push_back (e);

    const auto stops = samplesOf (events, stop);
    ASSERT_EQ (stops.size(), 1u);
    EXPECT_LT (stops.front(), 192000);
    EXPECT_GE (stops.front(), 192000 - 1000);

    run.moveTo (0.0);   // the host jumps back
    const auto looped = run.block (512);
    EXPECT_TRUE (samplesOf (looped, stop).empty());
    ASSERT_FALSE (looped.empty());
    EXPECT_EQ (looped[0].bytes, (std::vector<int> { songPosition, 0, 0 }));

    const auto continues = samplesOf (looped, continueStatus);
    ASSERT_EQ (continues.size(), 1u);
    EXPECT_EQ (continues.front(), run.samplesSoFar - 512);
}

// The loop spans 24000 samples, but the host never jumps back. After the single stop, the clock
// resumes with a second song position and one continue.
TEST (ClockMessagesTest, PlayingPastALoopEndWithoutAJumpPicksUpAgain)
{
    TransportRun run (48000.0, 120.0);
    run.setLoop (0.0, 1.0);
    run.setPlaying (true);

    std::vector<ClockEvent> events;

    for (int i = 0; i < 60; ++i)   // 30720 samples: past quarter 1.0 at 24000
        for (auto& e : run.block (512))
            events.push_back (e);

    ASSERT_EQ (samplesOf (events, stop).size(), 1u);
    EXPECT_EQ (samplesOf (events, songPosition).size(), 2u);   // the first block, then the pick-up
    EXPECT_EQ (samplesOf (events, continueStatus).size(), 1u);
}

// A zero, negative or NaN tempo must give no ticks. A zero sample rate must give no events at all,
// not even a song position.
TEST (ClockMessagesTest, TempoZeroOrMissingSendsNoTicksAndNeverDividesByZero)
{
    for (double bpm : { 0.0, -10.0, std::nan ("") })
    {
        TransportRun run (48000.0, bpm);
        run.setPlaying (true);
        const auto events = run.play ({ 512 }, 10);
        EXPECT_TRUE (samplesOf (events, tick).empty()) << bpm;
    }

    TransportRun noRate (0.0, 120.0);
    noRate.setPlaying (true);
    EXPECT_TRUE (noRate.block (512).empty());
}

// While disabled, 20 playing blocks yield nothing. Enabling treats the position as unknown, so
// song position comes first, followed by one continue and no stop.
TEST (ClockMessagesTest, SwitchedOffSendsNothingAndSwitchedOnRelocates)
{
    TransportRun run (48000.0, 120.0);
    run.clock.setClockEnabled (false);
    run.setPlaying (true);
    EXPECT_TRUE (run.play ({ 512 }, 20).empty());

    run.clock.setClockEnabled (true);
    const auto events = run.play ({ 512 }, 10);
    ASSERT_FALSE (events.empty());
    EXPECT_EQ (events.front().bytes.front(), songPosition);
    EXPECT_EQ (samplesOf (events, continueStatus).size(), 1u);
    EXPECT_TRUE (samplesOf (events, stop).empty());
}

// ppq * 4 is rounded up to a whole sixteenth and clamped to 0..16383, the 14-bit range. For
// example, 0.01 gives 0.04, which rounds up to 1. Quarter 4095.75 gives 16383, and -3.0 clamps to
// 0.
TEST (ClockMessagesTest, SongPositionIsTheNextSixteenthWithinItsRange)
{
    const std::pair<double, int> table[] = {
        { 0.0, 0 }, { -3.0, 0 }, { 0.01, 1 }, { 0.25, 1 }, { 4.0, 16 }, { 10.1, 41 },
        { 4095.75, 16383 }, { 100000.0, 16383 },
    };

    for (const auto& [ppq, expected] : table)
        EXPECT_EQ (ClockMessages::songPositionFor (ppq), expected) << ppq;
}

// One second at 120 bpm would hold 48 ticks plus a song position, but the cap of 3 must leave
// exactly 3 events in the buffer.
TEST (ClockMessagesTest, NeverAddsMoreThanTheGivenNumberOfEvents)
{
    ClockMessages clock;
    juce::AudioPlayHead::CurrentPositionInfo position;
    position.bpm = 120.0;
    position.isPlaying = true;

    juce::MidiBuffer buffer;
    clock.process (position, 48000.0, 48000, buffer, 3);
    EXPECT_EQ (buffer.getNumEvents(), 3);
}
} // namespace
