#pragma once

#include <juce_core/juce_core.h>

#include "engine/CntrEvent.h"

struct ParamInfoTable;

/**
    The 443 host parameters: their names, value ranges and the conversion between a
    value and the normalised value 0..1 that the host sees.

    Index space: 0..183 program bytes of the edit buffer, 184 program, 185 + n
    controller n, 313 + n poly aftertouch of key n, 441 pitch bend, 442 channel
    pressure. Pure functions; any thread (getName builds a String).
*/
struct HostParameters final
{
    static constexpr int numParameters = HostParameterIndex::numParameters;
    static constexpr int numProgramBytes = HostParameterIndex::numProgramBytes;

    /** The parameter's name: a program byte's short name ("Knob 1".."Knob 4" for 105..108,
        "Category" for 117, "Reserved n" for the other bytes 109..119), "PROGRAM", "CC# n",
        "MOD WHEEL", "VOLUME", "BANK", "AT# n", "PITCHBEND", "CHANNELPRESS"; "" outside 0..442.
    */
    static juce::String getName (int index);

    /** The value that normalised 1.0 stands for: a program byte's maximum (0 beyond the
        table), 2 for the bank, 16383 for pitch bend, 127 for the others; 0 outside 0..442.
    */
    static int getDivisor (const ParamInfoTable& table, int index) noexcept;

    /** value / divisor, 0 when the divisor is 0 or less; limited to 0..1. */
    static float toNormalised (int value, int divisor) noexcept;

    /** divisor x normalised in single precision, to the nearest integer with a half going
        to the even neighbour, limited to 0..divisor.
    */
    static int fromNormalised (float normalised, int divisor) noexcept;

    /** The text the host shows for a value of program byte index with that display code:
        the editor's value text, except where it would not tell values apart. The sequencer
        destinations of tracks 2 and 4 (bytes 102 and 104) name their slew value 47, and an
        assignable knob set to a reserved byte (109..119) names that byte as its parameter
        name does.
    */
    static juce::String getProgramByteText (int index, int displayCode, int value);

    /** The text of "PROGRAM" for a bank and a program: the bank letter, ":", the program
        number 001..128, a space and the given name.
    */
    static juce::String getProgramText (int bank, int program, const juce::String& name);

    /** The bank letter A, B, C (and on for banks the synthesizer sends beyond C). */
    static juce::String getBankLetter (int bank);
};
