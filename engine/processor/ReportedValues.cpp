#include "ReportedValues.h"

void ReportedValues::told (int value) noexcept
{
    const auto stored = (juce::uint16) juce::jlimit (0, 0xffff, value);
    const juce::SpinLock::ScopedLockType sl (lock);

    if (count == capacity)
        forgetBefore (1);

    values[(size_t) count++] = stored;
}

bool ReportedValues::isHandBack (int value, int current, bool currentKnown, juce::uint32 replacements) noexcept
{
    const juce::SpinLock::ScopedLockType sl (lock);
    const bool sameAsCurrent = currentKnown && value == current;

    int position = -1;

    for (int i = 0; i < count; ++i)
    {
        if (values[(size_t) i] == value)
        {
            position = i;
            break;
        }
    }

    if (position < 0)
    {
        if (! sameAsCurrent)
            hostEdited (value, replacements);

        return false;
    }

    // Told before the host's last edit, and nothing but that edit has changed the value
    // since: no later report, no restore or load, the value still the host's.
    const bool onlyTheHostChangedItSince = position < toldBeforeHostEdit
                                            && count == toldBeforeHostEdit
                                            && replacements == replacementsAtHostEdit
                                            && currentKnown && current == hostEditValue;

    // The host has handed back that report, so no older one can follow. The report itself
    // stays: a host may hand the same report back twice, to the processor and through the
    // edit controller.
    forgetBefore (position);

    if (sameAsCurrent)
        return false;

    if (onlyTheHostChangedItSince)
    {
        hostEdited (value, replacements);
        return false;
    }

    return true;
}

void ReportedValues::forgetBefore (int position) noexcept
{
    for (int i = position; i < count; ++i)
        values[(size_t) (i - position)] = values[(size_t) i];

    count -= position;
    toldBeforeHostEdit = juce::jmax (0, toldBeforeHostEdit - position);
}

void ReportedValues::hostEdited (int value, juce::uint32 replacements) noexcept
{
    toldBeforeHostEdit = count;
    hostEditValue = value;
    replacementsAtHostEdit = replacements;
}
