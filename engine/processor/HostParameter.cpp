/*
 * Presents one host parameter by its index: the value is read and written through the processor's
 * host values, the texts come from the processor, and typed text goes through
 * getValueForTypedText, which yields a raw value or -1 for none. HostParameters then limits that
 * value to 0..divisor and normalises it.
 */
#include "HostParameter.h"

#include "HostParameters.h"
#include "TavrelAudioProcessor.h"

// The default is limited to 0..1 here, so a byte default outside its range still gives the host a
// legal value.
HostParameter::HostParameter (TavrelAudioProcessor& p, int parameterIndex, float defaultNormalised)
    : owner (p), index (parameterIndex), defaultValue (juce::jlimit (0.0f, 1.0f, defaultNormalised))
{
}

float HostParameter::getValue() const
{
    return owner.getHostValue (index);
}

void HostParameter::setValue (float newValue)
{
    owner.setHostValue (index, newValue);
}

juce::String HostParameter::getName (int maximumStringLength) const
{
    return HostParameters::getName (index).substring (0, juce::jmax (0, maximumStringLength));
}

int HostParameter::getDivisor() const noexcept
{
    return HostParameters::getDivisor (owner.getEngine().paramInfo, index);
}

int HostParameter::getNumSteps() const
{
    // A byte with a single value still has two ends for the host to show.
    return juce::jmax (2, getDivisor() + 1);
}

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    const auto maxLength = juce::jmax (0, maximumStringLength);

    // An exact match with the current value asks for the current text, which for a byte sent out
    // of its range is the byte's own text rather than the text of a rounded step.
    if (normalisedValue == getValue())
        return getCurrentValueAsText().substring (0, maxLength);

    // Any other normalised value is rounded to a step first, for example 0.5 with divisor 127
    // gives 64.
    const auto value = HostParameters::fromNormalised (normalisedValue, getDivisor());
    return owner.getHostTextForValue (index, value).substring (0, maxLength);
}

juce::String HostParameter::getCurrentValueAsText() const
{
    return owner.getHostValueText (index);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    const auto divisor = getDivisor();
    const auto value = getValueForTypedText (text.trim());

    // -1 means the text named no value, so the host keeps the current one. A typed negative number
    // such as "-5" is treated the same way.
    if (value < 0)
        return getValue();

    // A number beyond the range is limited, for example "300" with divisor 127 gives 1.0.
    return HostParameters::toNormalised (juce::jlimit (0, divisor, value), divisor);
}

namespace
{
juce::String withoutSpaces (const juce::String& text)
{
    return text.removeCharacters (" \t").toLowerCase();
}

bool isNumber (const juce::String& text)
{
    // An optional leading sign, then at least one digit: "+" alone or "12a" is no number.
    auto digits = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;
    return digits.isNotEmpty() && digits.containsOnly ("0123456789");
}

/** The number a value's text starts with ("64 bpm", "-12"), if it starts with one. */
bool startsWithNumber (const juce::String& text, int& number)
{
    const auto trimmed = text.trimStart();
    const auto first = trimmed.substring (0, 1);
    const auto second = trimmed.substring (1, 2);

    // getIntValue reads the leading digits and stops at the first other character, for example "64
    // bpm" gives 64.
    if (first.containsOnly ("0123456789") && first.isNotEmpty())
    {
        number = trimmed.getIntValue();
        return true;
    }

    if ((first == "-" || first == "+") && second.containsOnly ("0123456789") && second.isNotEmpty())
    {
        number = trimmed.getIntValue();
        return true;
    }

    return false;
}
} // namespace

int HostParameter::getValueForTypedText (const juce::String& typed) const
{
    using namespace HostParameterIndex;

    if (typed.isEmpty())
        return -1;

    const auto divisor = getDivisor();

    if (index == program)
    {
        // "B:005 NAME", "005" or "5": the program number counts from 1.
        const auto number = typed.fromFirstOccurrenceOf (":", false, false).trim();
        // "B:005 NAME" leaves "005 NAME" after the colon, whose leading digits "005" give value 4.
        // Text without a colon is read from its start.
        const auto digits = (number.isNotEmpty() ? number : typed).initialSectionContainingOnly ("0123456789");
        return digits.isEmpty() ? -1 : digits.getIntValue() - 1;
    }

    if (index == bank)
    {
        // With divisor 2 only "A", "B" or "C" match, in any case.
        for (int value = 0; value <= divisor; ++value)
            if (typed.equalsIgnoreCase (HostParameters::getBankLetter (value)))
                return value;

        return -1;
    }

    // Controllers, pitch bend and pressure take a plain number only. It is limited by the caller.
    if (index >= numProgramBytes)
        return isNumber (typed) ? typed.getIntValue() : -1;

    // A program byte: the value whose text this is, else the value shown as this number.
    const auto wanted = withoutSpaces (typed);

    for (int value = 0; value <= divisor; ++value)
        if (withoutSpaces (owner.getHostTextForValue (index, value)) == wanted)
            return value;

    if (! isNumber (typed))
        return -1;

    const auto typedNumber = typed.getIntValue();
    int shown = 0;

    // The first value whose shown text begins with the typed number wins, for example "64" picks
    // the value shown as "64 bpm".
    for (int value = 0; value <= divisor; ++value)
        if (startsWithNumber (owner.getHostTextForValue (index, value), shown) && shown == typedNumber)
            return value;

    return -1;
}
