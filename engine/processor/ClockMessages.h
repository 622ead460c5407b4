#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

/**
    MIDI clock for the synthesizer, derived from the host's transport: timing
    clock (24 per quarter note), song position pointer, continue and stop.

    Each timing clock falls on the sample where its 1/24-quarter position of the
    host timeline lies; the clock keeps the index of the next tick, so no tick is
    dropped or doubled when block sizes or tempos change. Stop, song position and
    continue go out only when the transport starts or stops, relocates or loops.
    The synthesizer is never sent Start: it continues from the song position at
    the first sixteenth at or after the new position.

    Audio thread only, apart from construction. Allocates nothing as long as the
    buffer handed to process() has room for the events (see bytesPerEvent).
*/
class ClockMessages final
{
public:
    ClockMessages() = default;

    /** The most bytes one event takes in a juce::MidiBuffer. */
    static constexpr int bytesPerEvent = 12;

    /** Quarter notes, counted in sixteenths, that a song position pointer can carry. */
    static constexpr int maxSongPosition = 16383;

    /** Adds the clock messages of one block to out, at sample positions of that
        block, using the host position of that same block. At most maxEvents
        messages are added. */
    void process (const juce::AudioPlayHead::CurrentPositionInfo& position,
                  double sampleRate, int numSamples,
                  juce::MidiBuffer& out, int maxEvents);

    /** Switches the timing clocks on or off. Switched on while the transport
        plays, the synthesizer is relocated and continued as after a jump. */
    void setClockEnabled (bool shouldBeEnabled) noexcept;
    bool isClockEnabled() const noexcept  { return clockEnabled; }

    bool isContinueDue() const noexcept   { return (pendingFlags & continueDueFlag) != 0; }
    bool isPlaying() const noexcept       { return wasPlaying; }

    /** The song-position value (sixteenths) for a position in quarter notes:
        the first sixteenth at or after it, limited to what the message carries. */
    static int songPositionFor (double ppq) noexcept;

private:
    static constexpr std::uint8_t timingClock = 0xf8, continueMessage = 0xfb, stopMessage = 0xfc, songPositionStatus = 0xf2;
    static constexpr std::uint8_t stopSentFlag = 1;
    static constexpr std::uint8_t continueDueFlag = 2;

    void addMessage (juce::MidiBuffer& out, std::uint8_t status, int samplePosition, int maxEvents);
    void addSongPosition (juce::MidiBuffer& out, double ppq, int maxEvents);

    bool clockEnabled = true;
    bool wasPlaying = false;
    bool positionKnown = false;
    double expectedPpq = -999.0;
    double toleranceSeconds = 0.001;
    double nextSixteenthPpq = 0.0;
    double loopEndOfStop = 0.0;
    std::int64_t nextTick = 0;
    std::int64_t continueTick = 0;
    std::uint8_t pendingFlags = 0;
    int eventsThisBlock = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClockMessages)
};
