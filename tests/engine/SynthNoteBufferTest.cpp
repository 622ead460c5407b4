/*
 * Tests SynthNoteBuffer, which holds MIDI events stamped with a 32-bit millisecond counter and
 * spreads them over an audio block. While held, each event's position is its millisecond offset
 * from the oldest one. Each add drops any event more than 500 ms older than the new one. moveInto
 * scales the offsets into the block and empties the buffer. Every table includes stamps across the
 * counter's wrap and its signed turn, and the expected results match the ones given for plain
 * stamps.
 */
#include <gtest/gtest.h>

#include "engine/SynthNoteBuffer.h"

#include <algorithm>
#include <vector>

namespace
{
using Stamps = std::vector<juce::uint32>;

/** Adds one note per stamp (note numbers 60, 61, ...), then squeezes them into a block. */
std::vector<std::pair<int, int>> squeeze (const Stamps& stamps, int numSamples)
{
    // A fresh buffer for each call keeps the table rows independent of each other.
    SynthNoteBuffer buffer;

    for (size_t i = 0; i < stamps.size(); ++i)
        buffer.addEvent (juce::MidiMessage::noteOn (1, 60 + (int) i, (juce::uint8) 100), stamps[i]);

    juce::MidiBuffer block;
    buffer.moveInto (block, numSamples);
    EXPECT_TRUE (buffer.isEmpty());

    std::vector<std::pair<int, int>> notesAndPositions;

    // data[1] of a note-on is its note number, which tells which stamp the event was added with.
    for (const auto metadata : block)
        notesAndPositions.push_back ({ metadata.data[1], metadata.samplePosition });

    return notesAndPositions;
}

constexpr juce::uint32 signedTurn = 0x80000000u;   // where the counter read as int turns negative

TEST (SynthNoteBufferTest, NotesAreSqueezedIntoTheBlockInOrder)
{
    struct Case
    {
        const char* what;
        Stamps stamps;
        int numSamples;
        std::vector<std::pair<int, int>> expected;   // note, sample position
    };

    // The positions follow offset × numSamples / (span + 1), rounded and kept below numSamples.
    // For 1000, 1005, 1010 in 512 samples the span is 10 ms, so 5 × 512 / 11 = 232.7 gives 233 and
    // 10 × 512 / 11 = 465.5 gives 465.
    const Case table[] = {
        { "one note lands on sample 0", { 123456 }, 512, { { 60, 0 } } },
        { "three notes 5 ms apart", { 1000, 1005, 1010 }, 512, { { 60, 0 }, { 61, 233 }, { 62, 465 } } },
        { "200 ms apart in 64 samples: the end pulled back", { 7000, 7200 }, 64, { { 60, 0 }, { 61, 63 } } },
        { "10 ms apart in 512 samples", { 5000, 5010 }, 512, { { 60, 0 }, { 61, 465 } } },
        { "same millisecond keeps the arrival order", { 40, 40, 40 }, 16, { { 60, 0 }, { 61, 0 }, { 62, 0 } } },
        { "a one-sample block", { 10, 20, 30 }, 1, { { 60, 0 }, { 61, 0 }, { 62, 0 } } },
        { "a half rounds to the even neighbour", { 0, 1, 3 }, 2, { { 60, 0 }, { 61, 0 }, { 62, 1 } } },
        { "across the counter's wrap", { 0xfffffffbu, 0xffffffffu, 4 }, 512, { { 60, 0 }, { 61, 205 }, { 62, 461 } } },
        { "across the signed turn", { signedTurn - 5, signedTurn, signedTurn + 5 }, 512,
          { { 60, 0 }, { 61, 233 }, { 62, 465 } } },
    };

    // Across the wrap, 0xfffffffb, 0xffffffff and 4 are offsets 0, 4 and 9, so 4 × 512 / 10 =
    // 204.8 gives 205 and 9 × 512 / 10 = 460.8 gives 461. In the half case, 0, 1, 3 over 2 samples
    // give 0.5, rounded to 0, and 1.5, rounded to 2 and pulled back to 1.
    for (const auto& c : table)
        EXPECT_EQ (squeeze (c.stamps, c.numSamples), c.expected) << c.what;
}

TEST (SynthNoteBufferTest, TheBufferNeverSpansMoreThanHalfASecond)
{
    struct Case
    {
        const char* what;
        Stamps stamps;
        std::vector<int> keptNotes;
    };

    // A note leaves when the newest is more than 500 ms later. 0xffffff00 and 0x200 are 0x100 +
    // 0x200 = 768 ms apart, while 0x000000f4 is exactly 500. In the chain, only 600 and 900 lie
    // within 500 ms of 900.
    const Case table[] = {
        { "500 ms later: both kept", { 1000, 1500 }, { 60, 61 } },
        { "501 ms later: the older one leaves", { 1000, 1501 }, { 61 } },
        { "a chain drops what falls behind", { 0, 300, 600, 900 }, { 62, 63 } },
        { "across the wrap", { 0xffffff00u, 0x00000200u }, { 61 } },
        { "within the window across the wrap", { 0xffffff00u, 0x000000f4u }, { 60, 61 } },
        { "across the signed turn", { signedTurn - 300, signedTurn + 201 }, { 61 } },
        { "within the window across the signed turn", { signedTurn - 300, signedTurn + 200 }, { 60, 61 } },
        { "a day later", { 1000, 1000 + 86400000u }, { 61 } },
    };

    for (const auto& c : table)
    {
        std::vector<int> kept;

        // With 100000 samples the positions are not checked; only which notes survive is.
        for (const auto& [note, position] : squeeze (c.stamps, 100000))
            kept.push_back (note);

        EXPECT_EQ (kept, c.keptNotes) << c.what;
    }
}

TEST (SynthNoteBufferTest, HeldTimesStayWithinTheWindowWhateverTheStart)
{
    // A long run of notes, started just before the wrap and the signed turn, never
    // undrained: every add leaves exactly the notes of the last 500 ms, in order.
    for (const auto start : { 0u, 0xfffff000u, signedTurn - 4000u })
    {
        juce::Random random (static_cast<juce::int64> (start) + 7);
        SynthNoteBuffer buffer;
        // held models the expected contents with 64-bit times that never wrap; each add drops
        // those older than now - 500, the rule the buffer must follow.
        std::vector<juce::int64> held;   // unwrapped arrival times
        juce::int64 now = 0;

        for (int i = 0; i < 2000; ++i)
        {
            // Steps of 0 to 119 ms over 2000 notes carry the stamps well past the wrap and the
            // signed turn from the two starts just before them.
            now += random.nextInt (120);
            buffer.addEvent (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) 1), (juce::uint32) (start + (juce::uint64) now));

            held.push_back (now);
            held.erase (held.begin(), std::find_if (held.begin(), held.end(), [now] (auto t) { return t >= now - 500; }));

            ASSERT_EQ (buffer.getNumEvents(), (int) held.size()) << i;
            ASSERT_EQ (buffer.getOldestArrivalMs(), (juce::uint32) (start + (juce::uint64) held.front())) << i;

            size_t index = 0;

            for (const auto metadata : buffer)
            {
                // A held event's sample position must equal its millisecond offset from the oldest
                // held event.
                ASSERT_EQ (metadata.samplePosition, (int) (held[index] - held.front())) << i;
                ++index;
            }
        }
    }
}

TEST (SynthNoteBufferTest, ABlockWithoutSamplesKeepsTheNotesForTheNextBlock)
{
    SynthNoteBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1000);
    buffer.addEvent (juce::MidiMessage::noteOff (1, 60), 1100);

    for (const auto emptyBlock : { 0, -1, -512 })
    {
        juce::MidiBuffer block;
        // Zero or negative sample counts leave the block empty and keep both events for a later
        // block.
        buffer.moveInto (block, emptyBlock);
        EXPECT_TRUE (block.isEmpty()) << emptyBlock;
        EXPECT_EQ (buffer.getNumEvents(), 2) << emptyBlock;
    }

    juce::MidiBuffer block;
    buffer.moveInto (block, 32);
    EXPECT_TRUE (buffer.isEmpty());
    ASSERT_EQ (block.getNumEvents(), 2);
    EXPECT_EQ (block.getFirstEventTime(), 0);
    EXPECT_EQ (block.getLastEventTime(), 31);   // 100 ms of 101 in 32 samples, rounded: 32, kept below 32
}

TEST (SynthNoteBufferTest, NotesJoinWhatTheBlockAlreadyHolds)
{
    SynthNoteBuffer buffer;
    buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    buffer.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 20);

    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 100);
    buffer.moveInto (block, 256);

    std::vector<int> positions;

    for (const auto metadata : block)
        positions.push_back (metadata.samplePosition);

    // The controller already at 100 stays put and the notes are merged around it: 10 ms of 11 in
    // 256 samples is 232.7, so 233.
    EXPECT_EQ (positions, (std::vector<int> { 0, 100, 233 }));
}
} // namespace
