#include "SynthNoteBuffer.h"

#include <cmath>

SynthNoteBuffer::SynthNoteBuffer()
{
    notes.ensureSize (reservedBytes);
    trimmed.ensureSize (reservedBytes);
}

void SynthNoteBuffer::addEvent (const juce::MidiMessage& message, juce::uint32 arrivalMs)
{
    if (notes.isEmpty())
    {
        oldestArrivalMs = arrivalMs;
        notes.addEvent (message, 0);
        return;
    }

    // Unsigned difference: right across the counter's wrap.
    const auto elapsed = (juce::int64) (juce::uint32) (arrivalMs - oldestArrivalMs);
    const auto oldestKept = elapsed - (juce::int64) windowMs;

    if (oldestKept <= 0)
    {
        notes.addEvent (message, (int) elapsed);
        return;
    }

    // Drop what fell out of the window and count the rest from the new oldest note, so
    // the stored offsets stay within the window.
    trimmed.clear();
    juce::int64 shift = -1;

    for (const auto metadata : notes)
    {
        if (metadata.samplePosition < oldestKept)
            continue;

        if (shift < 0)
            shift = metadata.samplePosition;

        trimmed.addEvent (metadata.data, metadata.numBytes, (int) (metadata.samplePosition - shift));
    }

    if (shift < 0)
        shift = elapsed;

    trimmed.addEvent (message, (int) (elapsed - shift));
    oldestArrivalMs += (juce::uint32) shift;
    notes.swapWith (trimmed);
    trimmed.clear();
}

void SynthNoteBuffer::moveInto (juce::MidiBuffer& block, int numSamples)
{
    if (notes.isEmpty() || numSamples <= 0)
        return;

    const auto first = (double) notes.getFirstEventTime();
    const auto last = (double) notes.getLastEventTime();
    const auto factor = (double) numSamples / (last - first + 1.0);

    for (const auto metadata : notes)
    {
        // nearbyint rounds a half to the even neighbour in the default rounding mode.
        const auto position = std::nearbyint (((double) metadata.samplePosition - first) * factor);
        block.addEvent (metadata.data, metadata.numBytes, (int) juce::jlimit (0.0, (double) (numSamples - 1), position));
    }

    notes.clear();
}
