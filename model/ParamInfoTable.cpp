/*
 * Builds per-byte limits, display codes and NRPN numbers for a program, plus the reverse map from
 * NRPN number to program byte. The constructor runs fill, which first resets every entry to
 * 0..127, display code 0 and an NRPN number equal to the byte index. It then overwrites bytes
 * 0..110 from soundBytes and the sequencer and name-character bytes 120..184, and fills nrpnMap
 * last. Getters bounds-check the index and return a fixed fallback, so out-of-range queries never
 * touch the arrays.
 */
#include "ParamInfoTable.h"

namespace
{
    // One row per program byte: allowed minimum and maximum, a display code of the kind
    // ParDes::getValueText takes, and the NRPN number for that byte.
    struct ByteInfo
    {
        // Sixteen bits hold display codes such as 777 and limits up to 254.
        juce::int16 minimum, maximum, displayCode, nrpnNumber;
    };

    // Bytes 0..110 of a program.
    const ByteInfo soundBytes[] =
    {
        { 0, 120, 777,   0 }, { 0, 100, 888,   1 }, { 0, 103,   2,   2 }, { 0, 127, 222,   3 },  //   0
        { 0,   1, 333,   4 }, { 0, 127, 222, 114 }, { 0, 120, 777,   5 }, { 0, 100, 888,   6 },  //   4
        { 0, 103,   2,   7 }, { 0, 127, 222,   8 }, { 0,   1, 333,   9 }, { 0, 127, 222, 115 },  //   8
        { 0,   1, 333,  10 }, { 0,   3,  11,  11 }, { 0,   5, 222,  12 }, { 0,  12,  93,  93 },  //  12
        { 0,   5,  96,  96 }, { 0, 127, 222,  13 }, { 0, 127, 222,  14 }, { 0, 127, 222, 116 },  //  16
        { 0, 164, 222,  15 }, { 0, 127, 222,  16 }, { 0, 127, 222,  17 }, { 0, 127, 222,  18 },  //  20
        { 0,   1, 333,  19 }, { 0, 254, 555,  20 }, { 0, 127, 222,  21 }, { 0, 127, 222,  22 },  //  24
        { 0, 127, 222,  23 }, { 0, 127, 222,  24 }, { 0, 127, 222,  25 }, { 0, 127, 222,  26 },  //  28
        { 0, 127, 222,  27 }, { 0, 127, 222,  30 }, { 0, 127, 222,  31 }, { 0, 127, 222,  32 },  //  32
        { 0, 127, 222,  33 }, { 0, 127, 222,  34 }, { 0, 127, 222,  35 }, { 0, 127, 222,  36 },  //  36
        { 0, 127, 222,  29 }, { 0, 166,  37,  37 }, { 0,   4,  38,  38 }, { 0, 127, 222,  39 },  //  40
        { 0,  46,  40,  40 }, { 0,   1, 333,  41 }, { 0, 166,  37,  42 }, { 0,   4,  38,  43 },  //  44
        { 0, 127, 222,  44 }, { 0,  46,  40,  45 }, { 0,   1, 333,  46 }, { 0, 166,  37,  47 },  //  48
        { 0,   4,  38,  48 }, { 0, 127, 222,  49 }, { 0,  46,  40,  50 }, { 0,   1, 333,  51 },  //  52
        { 0, 166,  37,  52 }, { 0,   4,  38,  53 }, { 0, 127, 222,  54 }, { 0,  46,  40,  55 },  //  56
        { 0,   1, 333,  56 }, { 0,  46,  40,  57 }, { 0, 254, 555,  58 }, { 0, 127, 222,  59 },  //  60
        { 0, 127, 222,  60 }, { 0, 127, 222,  61 }, { 0, 127, 222,  62 }, { 0, 127, 222,  63 },  //  64
        { 0, 127, 222,  64 }, { 0,   1, 333,  98 }, { 0,  22,  65,  65 }, { 0, 254, 555,  66 },  //  68
        { 0,  46,  40,  67 }, { 0,  22,  65,  68 }, { 0, 254, 555,  69 }, { 0,  46,  40,  70 },  //  72
        { 0,  22,  65,  71 }, { 0, 254, 555,  72 }, { 0,  46,  40,  73 }, { 0,  22,  65,  74 },  //  76
        { 0, 254, 555,  75 }, { 0,  46,  40,  76 }, { 0, 254, 555,  81 }, { 0,  46,  40,  82 },  //  80
        { 0, 254, 555,  83 }, { 0,  46,  40,  84 }, { 0, 254, 555,  85 }, { 0,  46,  40,  86 },  //  84
        { 0, 254, 555,  87 }, { 0,  46,  40,  88 }, { 0, 254, 555,  89 }, { 0,  46,  40,  90 },  //  88
        { 0, 127, 111, 111 }, { 0, 127, 222, 112 }, { 0,   2, 113, 113 }, { 30, 250, 444, 91 },  //  92
        { 0,  12,  92,  92 }, { 0,  14,  97,  97 }, { 0,   1, 333, 100 }, { 0,   5,  94,  94 },  //  96
        { 0,   1, 333, 101 }, { 0,  46,  40,  77 }, { 0,  47,  40,  78 }, { 0,  46,  40,  79 },  // 100
        { 0,  47,  40,  80 }, { 0, 199, 105, 105 }, { 0, 199, 105, 106 }, { 0, 199, 105, 107 },  // 104
        { 0, 199, 105, 108 }, { 0, 199,   0, 109 }, { 0, 199,   0, 110 }                         // 108
    };

    // The row count is derived from the table, so fillParameterTypes and fillParameterRanges cover
    // exactly the listed bytes, and the assert ties it to 111. Example: row 95 has range 30..250
    // and display code 444.
    constexpr int numSoundBytes = (int) (sizeof (soundBytes) / sizeof (soundBytes[0]));
    static_assert (numSoundBytes == 111, "bytes 0..110");

    // The program byte that NRPN numbers 0..116 change, in number order.
    const juce::uint8 nrpnTargets[] =
    {
          0,   1,   2,   3,   4,   6,   7,   8,   9,  10,     //   0
         12,  13,  14,  17,  18,  20,  21,  22,  23,  24,     //  10
         25,  26,  27,  28,  29,  30,  31,  32,  28,  40,     //  20
         33,  34,  35,  36,  37,  38,  39,  41,  42,  43,     //  30
         44,  45,  46,  47,  48,  49,  50,  51,  52,  53,     //  40
         54,  55,  56,  57,  58,  59,  60,  61,  62,  63,     //  50
         64,  65,  66,  67,  68,  70,  71,  72,  73,  74,     //  60
         75,  76,  77,  78,  79,  80,  81, 101, 102, 103,     //  70
        104,  82,  83,  84,  85,  86,  87,  88,  89,  90,     //  80
         91,  95,  96,  15,  99,  95,  16,  97,  69,  99,     //  90
         98, 100, 102, 103, 104, 105, 106, 107, 108, 109,     // 100
        110,  92,  93,  94,   5,  11,  19                     // 110
    };

    // Each entry is the program byte for one NRPN number; some bytes appear for more than one
    // number (byte 28 for NRPN 23 and 28, byte 99 for 94 and 99), so the map is not one-to-one.
    static_assert (sizeof (nrpnTargets) == 117, "NRPN numbers 0..116");
}

ParamInfoTable::ParamInfoTable()
{
    fill();
}

void ParamInfoTable::fill()
{
    // setDefaults must run first: the later steps overwrite only their own bytes and would be
    // erased if the defaults came after them.
    setDefaults();
    fillParameterTypes();
    fillSequencerSteps();
    fillParameterRanges();
    buildNrpnMap();
}

void ParamInfoTable::setDefaults()
{
    for (int i = 0; i < numEntries; ++i)
    {
        minimum[(size_t) i] = 0;
        maximum[(size_t) i] = 127;
        displayCode[(size_t) i] = 0;
        // Bytes with no row keep their own index as NRPN number.
        nrpnNumber[(size_t) i] = (juce::int16) i;
    }
}

void ParamInfoTable::fillParameterTypes()
{
    for (int i = 0; i < numSoundBytes; ++i)
        displayCode[(size_t) i] = soundBytes[i].displayCode;
}

void ParamInfoTable::fillSequencerSteps()
{
    for (int i = 120; i <= 135; ++i)
    {
        maximum[(size_t) i] = 127;
        displayCode[(size_t) i] = sequencerStepCode;
    }

    // Every track's steps reach the off code 127, so each step value has a host value of
    // its own within 0..1 ("RST" 126 and "OFF" 127 stay apart). Byte 184, the first name
    // character, keeps the synthesizer's own limit.
    for (int i = 136; i <= 183; ++i)
    {
        maximum[(size_t) i] = 127;
        displayCode[(size_t) i] = sequencerStepCode;
    }

    maximum[184] = 126;
    displayCode[184] = sequencerStepCode;
}

void ParamInfoTable::fillParameterRanges()
{
    // Overwrites limits and NRPN numbers only for bytes 0..110; the sequencer ranges set earlier
    // are left alone.
    for (int i = 0; i < numSoundBytes; ++i)
    {
        minimum[(size_t) i] = soundBytes[i].minimum;
        maximum[(size_t) i] = soundBytes[i].maximum;
        nrpnNumber[(size_t) i] = soundBytes[i].nrpnNumber;
    }
}

void ParamInfoTable::buildNrpnMap()
{
    // Identity first, so NRPN numbers beyond the table map to the byte with the same number; the
    // table then overrides numbers 0..116.
    for (int n = 0; n < numNrpns; ++n)
        nrpnMap[(size_t) n] = (juce::uint8) n;

    for (size_t n = 0; n < sizeof (nrpnTargets); ++n)
        nrpnMap[n] = nrpnTargets[n];
}

// Each getter checks the index against numEntries and otherwise returns a neutral fallback:
// minimum 0, maximum 127, display code 0 and NRPN -1; getProgramByteForNrpn gives -1 outside
// numNrpns.
int ParamInfoTable::getMinimum (int byteIndex) const noexcept
{
    return juce::isPositiveAndBelow (byteIndex, numEntries) ? minimum[(size_t) byteIndex] : 0;
}

int ParamInfoTable::getMaximum (int byteIndex) const noexcept
{
    return juce::isPositiveAndBelow (byteIndex, numEntries) ? maximum[(size_t) byteIndex] : 127;
}

int ParamInfoTable::getDisplayCode (int byteIndex) const noexcept
{
    return juce::isPositiveAndBelow (byteIndex, numEntries) ? displayCode[(size_t) byteIndex] : 0;
}

int ParamInfoTable::getNrpnNumber (int byteIndex) const noexcept
{
    return juce::isPositiveAndBelow (byteIndex, numEntries) ? nrpnNumber[(size_t) byteIndex] : -1;
}

int ParamInfoTable::getProgramByteForNrpn (int nrpn) const noexcept
{
    // Example: NRPN 29 gives byte 40, and NRPN 114 gives byte 5.
    return juce::isPositiveAndBelow (nrpn, numNrpns) ? nrpnMap[(size_t) nrpn] : -1;
}
