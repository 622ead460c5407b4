/*
 * Checks the packing of controller event words and parameter change words. Going by the expected
 * values, a CntrEventWord holds the type from bit 44, the low four bits of the channel argument
 * from bit 28, a 12-bit first value from bit 16 and a 16-bit second value in the low bits. A
 * ParamChange holds the index times 65536 plus the value.
 */
#include <gtest/gtest.h>

#include "engine/CntrEvent.h"

namespace
{
    // 2^44, the weight of the type field.
    constexpr juce::uint64 p44 = (juce::uint64) 1 << 44;

    struct WordCase
    {
        int type, b, c, d;
        juce::uint64 expected;
    };

    // Worked example: type 16, channel 1, first 60 and second 100 give 16 * 2^44 + 2^28 + 60 *
    // 65536 + 100. Channel 17 keeps only 17 & 15 = 1, and -1 keeps 15.
    const WordCase wordCases[] =
    {
        { 18, 16, 1, 64,    18 * p44 + 65536 + 64 },          // channel 16 leaves the channel bits 0
        { 37, 0, 2, 127,    37 * p44 + 2 * 65536 + 127 },
        { 16, 1, 60, 100,   16 * p44 + (1ull << 28) + 60 * 65536 + 100 },
        { 16, 15, 0, 0,     16 * p44 + (15ull << 28) },
        { 16, 17, 0, 0,     16 * p44 + (1ull << 28) },        // only the low four bits of b survive
        { 16, -1, 0, 0,     16 * p44 + (15ull << 28) },       // a negative b is masked, never a signed remainder
        { 23, 0, 199, 254,  23 * p44 + 199 * 65536 + 254 },
        { 40, 0, 0, 729,    40 * p44 + 729 },
        { 24, 0, 0, 65535,  24 * p44 + 65535 },
        { 23, 0, 4095, 0,   23 * p44 + 4095ull * 65536 }
    };
}

TEST (CntrEventWord, BuildsTheDocumentedWords)
{
    for (auto& c : wordCases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " b " << c.b << " c " << c.c << " d " << c.d);
        const auto word = CntrEventWord::make (c.type, c.b, c.c, c.d);
        EXPECT_EQ (word, c.expected);
        EXPECT_EQ (CntrEventWord::getType (word), c.type);
        EXPECT_EQ (CntrEventWord::getFirst (word), c.c);
        EXPECT_EQ (CntrEventWord::getSecond (word), c.d);
        EXPECT_EQ (CntrEventWord::getChannel (word), c.b & 15);
    }
}

TEST (CntrEventWord, OversizedValuesCannotSpillIntoOtherFields)
{
    // 4096 + 5 overflows the 12-bit field and 65536 + 7 overflows the 16-bit field. Only 5 and 7
    // remain, and the type and channel are untouched.
    const auto word = CntrEventWord::make (23, 0, 4096 + 5, 65536 + 7);
    EXPECT_EQ (CntrEventWord::getType (word), 23);
    EXPECT_EQ (CntrEventWord::getChannel (word), 0);
    EXPECT_EQ (CntrEventWord::getFirst (word), 5);
    EXPECT_EQ (CntrEventWord::getSecond (word), 7);
}

TEST (ParamChangeWord, PacksIndexAndValue)
{
    // 16383, the largest value tested, still fits below the index's step of 65536.
    const struct { int index, value; ParamChange expected; } cases[] =
    {
        { 441, 8192, 441 * 65536 + 8192 },
        { 0, 0, 0 },
        { 184, 127, 184 * 65536 + 127 },
        { 442, 16383, 442 * 65536 + 16383 },
        { 455, 3, 455 * 65536 + 3 }
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (ParamChangeWord::make (c.index, c.value), c.expected);
        EXPECT_EQ (ParamChangeWord::getIndex (c.expected), c.index);
        EXPECT_EQ (ParamChangeWord::getValue (c.expected), c.value);
    }
}
