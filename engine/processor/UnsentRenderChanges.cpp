/*
 * Records, per host parameter, the value the synthesizer last received before an offline render
 * changed it, in lock-free atomics. hold and holdSelection record values and raise the flags,
 * forget and take clear a slot, and takeAny and takeSelection tell the sender whether to look.
 */
#include "UnsentRenderChanges.h"

UnsentRenderChanges::UnsentRenderChanges() noexcept
{
    for (auto& value : valuesBefore)
        value = notHeld;
}

void UnsentRenderChanges::hold (int index, int valueBefore) noexcept
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    // Only the first change held back knows what the synthesizer has.
    auto expected = notHeld;
    // jmax turns any negative valueBefore into unknownValue, so -5 is stored as -1 and can never
    // read as notHeld.
    valuesBefore[(size_t) index].compare_exchange_strong (expected, juce::jmax (unknownValue, valueBefore));
    anyHeld = true;
}

void UnsentRenderChanges::holdSelection (int numProgramBytes) noexcept
{
    for (int i = 0; i < juce::jmin (numProgramBytes, numParameters); ++i)
        valuesBefore[(size_t) i] = notHeld;

    selectionHeld = true;
    anyHeld = true;
}

void UnsentRenderChanges::forget (int index) noexcept
{
    if (juce::isPositiveAndBelow (index, numParameters))
        valuesBefore[(size_t) index] = notHeld;
}

int UnsentRenderChanges::take (int index) noexcept
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return notHeld;

    return valuesBefore[(size_t) index].exchange (notHeld);
}
