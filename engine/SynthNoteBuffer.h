#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    The notes played on the synthesizer, held for the host's MIDI output until the next
    audio block squeezes them into that block.

    Each note carries its arrival time from the wrapping 32-bit millisecond counter. The
    buffer keeps the times relative to its oldest note, so the order and the spacing of the
    notes survive the counter's wrap (and the point, after about 24.8 days, where the
    counter read as a signed number turns negative). A note added removes the notes more
    than windowMs older than itself: the buffer never spans more than windowMs, however
    long the host leaves it undrained.

    Not thread-safe: the owner guards it with its MIDI lock. Storage is reserved up front;
    adding may grow it only past that (on the MIDI input thread, never on the audio thread).
*/
class SynthNoteBuffer final
{
public:
    SynthNoteBuffer();

    static constexpr juce::uint32 windowMs = 500;

    /** Adds a note that arrived at arrivalMs (millisecond counter) and drops the notes
        more than windowMs older than it. Times compare modulo 2^32.
    */
    void addEvent (const juce::MidiMessage& message, juce::uint32 arrivalMs);

    /** Adds every held note to the block, squeezed over its numSamples: the first note on
        sample 0, the others at their distance from it scaled by numSamples / (span + 1),
        rounded half to even and kept below numSamples. Then empties the buffer. A block of
        no samples has no position for them: the notes stay for the next block.
        Allocates nothing beyond what the block's own buffer needs.
    */
    void moveInto (juce::MidiBuffer& block, int numSamples);

    void clear() noexcept                       { notes.clear(); }
    bool isEmpty() const noexcept               { return notes.isEmpty(); }
    int getNumEvents() const noexcept           { return notes.getNumEvents(); }

    /** The arrival time of the oldest note held; meaningless when empty. */
    juce::uint32 getOldestArrivalMs() const noexcept   { return oldestArrivalMs; }

    /** The held notes; each one's position is its arrival in ms after the oldest note. */
    juce::MidiBufferIterator begin() const noexcept    { return notes.cbegin(); }
    juce::MidiBufferIterator end() const noexcept      { return notes.cend(); }

private:
    juce::MidiBuffer notes, trimmed;
    juce::uint32 oldestArrivalMs = 0;

    static constexpr int reservedBytes = 16384;   // some 1800 notes: more than half a second of a MIDI cable

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthNoteBuffer)
};
