/*
 * Names the host parameters, gives each its value range, and converts between a value and the
 * host's normalised 0..1. It also builds the texts shown for program bytes, the bank and the
 * program. Program bytes take names and value texts from ParDes and maxima from the
 * ParamInfoTable; the other parameters take fixed names and ranges.
 */
#include "HostParameters.h"

#include "model/ParamInfoTable.h"
#include "model/ParDes.h"

#include <cmath>

namespace
{
// Bytes 105..119 have no short name: 105..108 are the assignable knobs, 117 the category, and the
// rest reserved.
constexpr int firstUnnamedByte = 105, lastKnobByte = 108, categoryByte = 117, lastUnnamedByte = 119;
constexpr int firstReservedByte = 109;
constexpr int track2DestinationByte = 102, track4DestinationByte = 104;
// Display codes: knob assignment values, and the track 2 and 4 destinations used instead of the
// bytes' own codes.
constexpr int knobAssignmentCode = 105, track2DestinationCode = 4009, track4DestinationCode = 4011;
}

juce::String HostParameters::getName (int index)
{
    using namespace HostParameterIndex;

    if (index < 0 || index >= numParameters)
        return {};

    if (index < numProgramBytes)
    {
        // Bytes without a short name still need a title in a VST3 host: the assignable
        // knobs take their long names, the others say what they are.
        if (index >= firstUnnamedByte && index <= lastUnnamedByte)
        {
            if (index == categoryByte)
                return "Category";

            if (index <= lastKnobByte)
                return ParDes::getParameterName (index);

            return "Reserved " + juce::String (index);
        }

        return ParDes::getParameterShortName (index);
    }

    switch (index)
    {
        case program:         return "PROGRAM";
        case modWheel:        return "MOD WHEEL";
        case volume:          return "VOLUME";
        case bank:            return "BANK";
        case pitchBend:       return "PITCHBEND";
        case channelPressure: return "CHANNELPRESS";
        default:              break;
    }

    // The index space gives controllers before aftertouch, so for example index 192 reads "CC# 7"
    // and index 313 reads "AT# 0".
    if (index < firstAftertouch)
        return "CC# " + juce::String (index - firstController);

    return "AT# " + juce::String (index - firstAftertouch);
}

int HostParameters::getDivisor (const ParamInfoTable& table, int index) noexcept
{
    using namespace HostParameterIndex;

    if (index < 0 || index >= numParameters)
        return 0;

    if (index < numProgramBytes)
        return index < ParamInfoTable::numEntries ? table.getMaximum (index) : 0;

    if (index == bank)
        return 2;

    if (index == pitchBend)
        return 16383;

    return 127;
}

float HostParameters::toNormalised (int value, int divisor) noexcept
{
    if (divisor <= 0)
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, (float) value / (float) divisor);
}

int HostParameters::fromNormalised (float normalised, int divisor) noexcept
{
    if (divisor <= 0)
        return 0;

    // Limited before any conversion: a host value far outside 0..1 would overflow the int.
    const auto limited = std::isnan (normalised) ? 0.0f : juce::jlimit (0.0f, 1.0f, normalised);

    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    const float scaled = (float) divisor * limited;
    // For example, divisor 127 at 0.5 scales to 63.5 and rounds to 64. Divisor 2 at 0.25 scales to
    // 0.5 and rounds to 0.
    return juce::jlimit (0, divisor, (int) std::nearbyint (scaled));
}

juce::String HostParameters::getProgramByteText (int index, int displayCode, int value)
{
    if (index == track2DestinationByte)
        return ParDes::getValueText (track2DestinationCode, value);

    if (index == track4DestinationByte)
        return ParDes::getValueText (track4DestinationCode, value);

    // A knob set to byte 110 reads "Reserved 110", and one set to byte 117 reads "Category",
    // matching those bytes' parameter names.
    if (displayCode == knobAssignmentCode && value >= firstReservedByte && value <= lastUnnamedByte)
        return getName (value);

    return ParDes::getValueText (displayCode, value);
}

juce::String HostParameters::getBankLetter (int bank)
{
    // The bank is clamped to 0..25, so any bank past 25 still shows "Z".
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 25, bank)));
}

juce::String HostParameters::getProgramText (int bank, int program, const juce::String& name)
{
    // For example, bank 1, program 4 and "NAME" give "B:005 NAME".
    return getBankLetter (bank) + ":" + juce::String (program + 1).paddedLeft ('0', 3) + " " + name;
}
