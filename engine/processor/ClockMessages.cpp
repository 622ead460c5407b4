/*
 * Turns the host's per-block transport state into MIDI clock bytes. process runs once per block
 * and detects a jump by comparing the host position with the one the previous block predicted. It
 * then emits stop, song position and continue as the transport starts, stops, relocates or nears a
 * loop end, and places each timing clock on its own sample. The state carried between blocks (next
 * tick index, pending flags, expected position) keeps the tick count continuous. Every message
 * passes through addMessage or addSongPosition, which apply the per-block cap.
 */
#include "ClockMessages.h"

#include <cmath>

namespace
{
// Positions are compared in quarter notes; this absorbs the rounding of hosts
// that derive them from sample counts.
constexpr double positionEpsilon = 1.0e-9;

std::int64_t firstTickAtOrAfter (double ppq) noexcept
{
    // The epsilon keeps a position a hair below a tick from rounding up past it: 1.5 quarters read
    // as 1.4999999999995 still gives tick 36.
    return (std::int64_t) std::ceil (ppq * 24.0 - positionEpsilon);
}
} // namespace

int ClockMessages::songPositionFor (double ppq) noexcept
{
    if (! std::isfinite (ppq) || ppq <= 0.0)
        return 0;

    // Rounds up to the next sixteenth: 2.1 quarters is 8.4 sixteenths, sent as 9.
    const auto sixteenths = std::ceil (ppq * 4.0 - positionEpsilon);
    return sixteenths >= (double) maxSongPosition ? maxSongPosition : (int) sixteenths;
}

void ClockMessages::setClockEnabled (bool shouldBeEnabled) noexcept
{
    if (shouldBeEnabled && ! clockEnabled)
    {
        // The synthesizer heard nothing while the clock was off: relocate it.
        positionKnown = false;
        // Continue is due once the clock runs again; clearing positionKnown makes the next block
        // count as a jump.
        pendingFlags = continueDueFlag;
    }

    clockEnabled = shouldBeEnabled;
}

void ClockMessages::addMessage (juce::MidiBuffer& out, std::uint8_t status, int samplePosition, int maxEvents)
{
    if (! clockEnabled || eventsThisBlock >= maxEvents)
        return;

    out.addEvent (&status, 1, samplePosition);
    ++eventsThisBlock;
}

void ClockMessages::addSongPosition (juce::MidiBuffer& out, double ppq, int maxEvents)
{
    if (! clockEnabled || eventsThisBlock >= maxEvents)
        return;

    const auto value = songPositionFor (ppq);
    // The 14-bit value goes least significant seven bits first: 300 is sent as 44, then 2.
    const std::uint8_t bytes[] = { songPositionStatus, (std::uint8_t) (value & 0x7f), (std::uint8_t) ((value >> 7) & 0x7f) };
    out.addEvent (bytes, 3, 0);
    ++eventsThisBlock;
}

void ClockMessages::process (const juce::AudioPlayHead::CurrentPositionInfo& position,
                             double sampleRate, int numSamples,
                             juce::MidiBuffer& out, int maxEvents)
{
    eventsThisBlock = 0;

    if (numSamples <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return;

    const auto bpm = position.bpm;
    const bool tempoKnown = std::isfinite (bpm) && bpm > 0.0;
    const double start = std::isfinite (position.ppqPosition) ? position.ppqPosition : 0.0;
    const double quartersPerSample = tempoKnown ? bpm / 60.0 / sampleRate : 0.0;
    // toleranceSeconds converted to quarter notes: at 120 bpm, 0.001 s is 0.002 quarters.
    const double tolerance = juce::jmax (positionEpsilon, tempoKnown ? toleranceSeconds * bpm / 60.0 : 0.0);
    const bool jump = ! positionKnown || std::abs (start - expectedPpq) > tolerance;

    if (! (position.isPlaying || position.isRecording))
    {
        if (wasPlaying || jump)
        {
            addMessage (out, stopMessage, 0, maxEvents);
            addSongPosition (out, start, maxEvents);
        }

        pendingFlags = continueDueFlag;
        expectedPpq = start;
        positionKnown = true;
        wasPlaying = false;
        return;
    }

    const bool stoppedAheadOfLoop = (pendingFlags & stopSentFlag) != 0;
    const bool relocate = jump || ! wasPlaying;

    if (wasPlaying && jump)
    {
        // A set flag means the synthesizer is already stopped, either ahead of a loop end or while
        // still waiting for its continue.
        if (pendingFlags == 0)
            addMessage (out, stopMessage, 0, maxEvents);

        addSongPosition (out, start, maxEvents);
        pendingFlags = continueDueFlag;
    }
    else if (! wasPlaying)
    {
        if (jump)
            addSongPosition (out, start, maxEvents);

        pendingFlags &= continueDueFlag;
    }
    else if (stoppedAheadOfLoop && (start >= loopEndOfStop - positionEpsilon || ! position.isLooping))
    {
        // The loop end passed without the host jumping back: pick up again.
        addSongPosition (out, start, maxEvents);
        pendingFlags = continueDueFlag;
    }

    if (relocate || stoppedAheadOfLoop)
    {
        const auto sixteenth = juce::jmax (0.0, std::ceil (start * 4.0 - positionEpsilon));
        nextSixteenthPpq = sixteenth / 4.0;
        // Six ticks per sixteenth: a start at 1.1 quarters gives sixteenth 5, so continue goes out
        // with tick 30.
        continueTick = (std::int64_t) sixteenth * 6;
    }

    if (relocate)
        nextTick = firstTickAtOrAfter (start);

    // Faster than one tick per sample the clock has no meaning: skip those ticks.
    if (quartersPerSample > 0.0 && quartersPerSample * 24.0 <= 1.0)
    {
        for (;;)
        {
            const auto offset = ((double) nextTick / 24.0 - start) / quartersPerSample;

            // A tick that would round onto sample numSamples belongs to the next block. At 120 bpm
            // and 48 kHz, ticks fall 1000 samples apart.
            if (offset >= (double) numSamples - 0.5)
                break;

            const auto sample = juce::jlimit (0, numSamples - 1, (int) std::lround (offset));

            if ((pendingFlags & continueDueFlag) != 0 && nextTick >= continueTick)
            {
                addMessage (out, continueMessage, sample, maxEvents);
                pendingFlags = (std::uint8_t) (pendingFlags & ~continueDueFlag);
            }

            addMessage (out, timingClock, sample, maxEvents);
            ++nextTick;
        }

        const auto loopStart = position.ppqLoopStart;
        const auto loopEnd = position.ppqLoopEnd;

        if (position.isLooping && loopEnd > loopStart && pendingFlags == 0
            && start >= loopStart - tolerance && start < loopEnd)
        {
            // Stop less than one tick ahead of the loop end, so the synthesizer
            // plays nothing past it before the host jumps back.
            const auto stopOffset = std::ceil ((loopEnd - 1.0 / 24.0 - start) / quartersPerSample - positionEpsilon);

            // Only a stop that lands in this block is sent; later blocks recompute it until it
            // falls inside one.
            if (stopOffset < (double) numSamples)
            {
                addMessage (out, stopMessage, juce::jmax (0, (int) stopOffset), maxEvents);
                pendingFlags |= stopSentFlag;
                loopEndOfStop = loopEnd;
            }
        }
    }
    else
    {
        // Without a usable tempo, no tick is sent, but the tick index still moves to the block's
        // end position so that a later block resumes from the matching tick.
        nextTick = firstTickAtOrAfter (start + quartersPerSample * numSamples);
    }

    expectedPpq = start + quartersPerSample * numSamples;
    positionKnown = true;
    wasPlaying = true;
}
