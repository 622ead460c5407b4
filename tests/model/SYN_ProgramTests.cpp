/*
 * Checks SYN_Program, a 256-byte program record with a name, and its conversion to and from SysEx.
 * The record is packed into 293 seven-bit bytes in groups of eight. Each group has an MS byte
 * whose bits mark which of the next seven data bytes had bit 7 set, and the last group carries
 * only four: 36 × 8 + 1 + 4 = 293. loadFromSysex picks the dump format by size alone, and the dump
 * creators wrap the packed data in a header and an end byte. Random records round-trip through
 * both dump kinds, and other tests cover name fitting, Latin-1 reading, raw data sizing and
 * comparison.
 */
#include <gtest/gtest.h>

#include "model/SYN_Program.h"

#include <map>
#include <random>

namespace
{
    using Bytes = juce::Array<juce::uint8>;

    // Takes a seeded generator, so a failing record can be reproduced.
    Bytes randomRecord (std::mt19937& rng)
    {
        Bytes record;
        std::uniform_int_distribution<int> byteValue (0, 255);

        for (int i = 0; i < ProgramRecord::numBytes; ++i)
            record.add ((juce::uint8) byteValue (rng));

        return record;
    }

    Bytes toBytes (const juce::MemoryBlock& block)
    {
        Bytes bytes;
        bytes.addArray (static_cast<const juce::uint8*> (block.getData()), (int) block.getSize());
        return bytes;
    }

    // A dump around the given packed bytes, with header bytes that a size-only loader must ignore.
    Bytes wrapPacked (const Bytes& packed, int prefixSize)
    {
        // The prefix bytes are not a real header. With one trailing byte, a 6-byte prefix gives 6
        // + 293 + 1 = 300 bytes and a 4-byte prefix gives 298.
        Bytes dump;
        for (int i = 0; i < prefixSize; ++i)
            dump.add ((juce::uint8) (0x55 + i));

        dump.addArray (packed);
        dump.add (0x42);
        return dump;
    }
}

TEST (SYN_Program, DefaultProgramMatchesItsRecordByteForByte)
{
    // Only the non-zero bytes of the default record are listed; every other byte up to 255 is
    // expected to be 0.
    std::map<int, int> expected =
    {
        { 0, 24 }, { 1, 50 }, { 4, 1 }, { 6, 24 }, { 7, 50 }, { 10, 1 }, { 15, 12 },
        { 20, 9 }, { 21, 108 }, { 22, 26 }, { 23, 84 }, { 24, 1 }, { 25, 156 }, { 26, 82 },
        { 28, 12 }, { 29, 110 }, { 30, 24 }, { 31, 40 },
        { 44, 9 }, { 47, 3 }, { 49, 9 }, { 54, 9 },
        { 61, 40 }, { 62, 127 }, { 68, 24 },
        { 70, 20 }, { 71, 127 }, { 72, 13 }, { 73, 11 }, { 74, 127 }, { 75, 19 },
        { 76, 15 }, { 77, 127 }, { 78, 34 }, { 79, 11 }, { 80, 127 }, { 81, 21 },
        { 82, 127 }, { 83, 41 }, { 84, 127 }, { 85, 9 }, { 86, 127 }, { 87, 32 },
        { 88, 127 }, { 89, 0 }, { 90, 127 }, { 91, 11 },
        { 92, 60 }, { 93, 100 }, { 95, 120 }, { 96, 6 },
        { 105, 71 }, { 106, 43 }, { 107, 48 }, { 108, 66 }, { 168, 15 }
    };

    // The name is padded with spaces to 16 characters and stored as character codes in bytes
    // 184..199.
    const juce::String name ("Untitled        ");
    for (int j = 0; j < 16; ++j)
        expected[184 + j] = (int) name[j];

    SYN_Program program;
    ASSERT_EQ (program.programData.size(), 256);

    for (int i = 0; i < 256; ++i)
    {
        const auto it = expected.find (i);
        EXPECT_EQ ((int) program.programData[i], it == expected.end() ? 0 : it->second) << "byte " << i;
    }

    EXPECT_EQ (program.programName, name);
    EXPECT_EQ (program.getName(), name);
    EXPECT_EQ (program.dumpCount, 0);
}

TEST (SYN_Program, LoadFromSysexChoosesByTheSizeAlone)
{
    std::mt19937 rng (7);
    const auto record = randomRecord (rng);

    SYN_Program source;
    source.setRawData (record);
    const auto packed = source.packSysex();

    struct Case
    {
        const char* what;
        Bytes message;
        bool accepted;
    };

    // A bare 256-byte record is accepted as it is.
    Bytes rawRecord (record);
    Bytes tooShort = wrapPacked (packed, 6);
    tooShort.removeLast();
    Bytes tooLong = wrapPacked (packed, 6);
    tooLong.add (0);

    // Sizes 300, 298 and 256 are accepted; 299, 301, 297 (4 + 292 + 1), 255 and 0 are rejected,
    // whatever the header bytes hold.
    const Case cases[] =
    {
        { "program dump, any header",     wrapPacked (packed, 6), true },
        { "edit-buffer dump, any header", wrapPacked (packed, 4), true },
        { "raw record",                   rawRecord,              true },
        { "299 bytes",                    tooShort,               false },
        { "301 bytes",                    tooLong,                false },
        { "297 bytes",                    wrapPacked (Bytes (packed.begin(), 292), 4), false },
        { "255 bytes",                    Bytes (record.begin(), 255), false },
        { "empty",                        Bytes(),                false },
    };

    for (const auto& c : cases)
    {
        SYN_Program program;
        // A rejected load must leave both the data and the padded name untouched.
        program.setName ("Keep Me");
        const auto before = program.programData;

        EXPECT_EQ (program.loadFromSysex (c.message.begin(), c.message.size()), c.accepted) << c.what;

        if (c.accepted)
        {
            EXPECT_EQ (program.programData, record) << c.what;
            EXPECT_EQ (program.programName, ProgramRecord::readName (record.begin() + 184)) << c.what;
        }
        else
        {
            EXPECT_EQ (program.programData, before) << c.what;
            EXPECT_EQ (program.programName, juce::String ("Keep Me         ")) << c.what;
        }
    }

    SYN_Program program;
    // A null pointer is rejected even with an accepted size.
    EXPECT_FALSE (program.loadFromSysex (nullptr, 300));
}

TEST (SYN_Program, UnpackingAppliesTheMsBytes)
{
    Bytes packed;
    // Every byte starts at 0x11, so any MS byte not set below also flips data bits 0 and 4 of its
    // group.
    packed.insertMultiple (0, 0x11, 293);

    packed.set (0, 0);          // group 0: data unchanged
    packed.set (8, 127);        // group 1: bit 7 set on all seven
    packed.set (16, 0x05);      // group 2: bits 0 and 2
    packed.set (17, 0x91);      // group 2: a data byte with bit 7 already set has it cleared
    // 0x70 marks data bytes 5..7, which the last group, holding only four data bytes, does not
    // have, so nothing changes.
    packed.set (288, 0x70);     // last group: bits 4..6 point past the record

    SYN_Program program;
    program.unpackSysex (packed);
    ASSERT_EQ (program.programData.size(), 256);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (program.programData[i], 0x11);
        // 0x11 with bit 7 set is 0x91.
        EXPECT_EQ (program.programData[7 + i], 0x91);
    }

    EXPECT_EQ (program.programData[14], 0x11);      // 0x91 ^ 0x80
    EXPECT_EQ (program.programData[15], 0x11);
    // Bit 2 of 0x05 marks the third data byte of group 2, which is record byte 16.
    EXPECT_EQ (program.programData[16], 0x91);
    EXPECT_EQ (program.programData[17], 0x11);

    for (int i = 252; i < 256; ++i)
        EXPECT_EQ (program.programData[i], 0x11);

    // 0x0f marks all four data bytes of the last group.
    packed.set (288, 0x0f);
    program.unpackSysex (packed);
    ASSERT_EQ (program.programData.size(), 256);

    for (int i = 252; i < 256; ++i)
        EXPECT_EQ (program.programData[i], 0x91);

    // An MS byte of 128 or more (only in files, never from the synthesizer) runs down the
    // whole ladder: each weight is still subtracted, so every data byte is inverted.
    packed.set (0, 0x80);
    // 0x80 at group 0 inverts bytes 0..6, 0xff at group 3 inverts bytes 21..27, and 0x80 at the
    // last group inverts bytes 252..255.
    packed.set (24, 0xff);
    packed.set (288, 0x80);
    program.unpackSysex (packed);

    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (program.programData[i], 0x91) << i;
        EXPECT_EQ (program.programData[21 + i], 0x91) << 21 + i;
    }

    for (int i = 252; i < 256; ++i)
        EXPECT_EQ (program.programData[i], 0x91) << i;

    // Another size leaves the record alone.
    const auto before = program.programData;
    // 294 bytes; unpacking needs exactly 293.
    packed.add (0);
    program.unpackSysex (packed);
    EXPECT_EQ (program.programData, before);
}

TEST (SYN_Program, EveryMsByteValueInvertsTheBytesOfTheWeightsItHolds)
{
    // Below 128 the weights an MS byte holds are its bits; from 127 up it holds them all.
    for (int msByte = 0; msByte < 256; ++msByte)
    {
        juce::uint8 packed[ProgramRecord::packedSize];
        // A fresh buffer for each case: every MS byte is 0 and every data byte is 0x11.
        for (int i = 0; i < ProgramRecord::packedSize; ++i)
            packed[i] = (juce::uint8) (i % 8 == 0 ? 0 : 0x11);

        packed[8] = (juce::uint8) msByte;      // group 1: bytes 7..13
        packed[288] = (juce::uint8) msByte;    // last group: bytes 252..255

        juce::uint8 record[ProgramRecord::numBytes];
        ProgramRecord::unpack (packed, record);

        for (int bit = 0; bit < 7; ++bit)
        {
            // Up to 126 the set bits choose the bytes, so 5 flips record[7] and record[9]. At 127
            // every bit is set anyway.
            const auto expected = (juce::uint8) (msByte >= 127 || ((msByte >> bit) & 1) != 0 ? 0x91 : 0x11);
            EXPECT_EQ (record[7 + bit], expected) << "MS byte " << msByte << ", bit " << bit;

            // The last group has only four data bytes.
            if (bit < 4)
            {
                EXPECT_EQ (record[252 + bit], expected) << "MS byte " << msByte << ", last group, bit " << bit;
            }
        }

        // Bytes next to group 1 must stay unchanged.
        EXPECT_EQ (record[0], 0x11);
        EXPECT_EQ (record[14], 0x11);
    }
}

TEST (SYN_Program, EncodeThenDecodeGivesTheRecordBack)
{
    std::mt19937 rng (20261213);

    for (int round = 0; round < 500; ++round)
    {
        const auto record = randomRecord (rng);

        SYN_Program source;
        source.setRawData (record);

        const auto packed = source.packSysex();
        ASSERT_EQ (packed.size(), 293);

        // Every packed byte must be below 0x80 to be allowed inside a SysEx message.
        for (auto b : packed)
            ASSERT_LT (b, 0x80);

        const auto programDump = source.createProgramDump (2, 127);
        const auto editDump = source.createEditBufferDump();
        // A program dump is 6 header bytes + 293 + the 0xf7 end byte = 300. An edit-buffer dump
        // has a 4-byte header, giving 298.
        ASSERT_EQ (programDump.getSize(), 300u);
        ASSERT_EQ (editDump.getSize(), 298u);

        const auto dumpBytes = toBytes (programDump);
        EXPECT_EQ (dumpBytes[0], 0xf0);
        EXPECT_EQ (dumpBytes[1], 0x01);
        EXPECT_EQ (dumpBytes[2], 0x25);
        EXPECT_EQ (dumpBytes[3], 0x02);
        EXPECT_EQ (dumpBytes[4], 2);
        EXPECT_EQ (dumpBytes[5], 127);
        EXPECT_EQ (dumpBytes[299], 0xf7);
        EXPECT_EQ (toBytes (editDump)[3], 0x03);

        SYN_Program fromProgramDump, fromEditDump;
        ASSERT_TRUE (fromProgramDump.loadFromSysex (programDump.getData(), (int) programDump.getSize()));
        ASSERT_TRUE (fromEditDump.loadFromSysex (editDump.getData(), (int) editDump.getSize()));

        EXPECT_EQ (fromProgramDump.programData, record);
        EXPECT_EQ (fromEditDump.programData, record);
        EXPECT_TRUE (fromProgramDump.isSameProgram (source));
    }
}

TEST (SYN_Program, DumpHeaderKeepsBankAndProgramInSevenBits)
{
    SYN_Program program;
    // Both values are masked to seven bits: 130 & 0x7f = 2, and −1 gives 0x7f.
    const auto dump = toBytes (program.createProgramDump (130, -1));
    EXPECT_EQ (dump[4], 130 & 0x7f);
    EXPECT_EQ (dump[5], 0x7f);
}

TEST (SYN_Program, SetNameFitsSixteenCharacters)
{
    struct Case
    {
        juce::String name;
        juce::String fitted;    // programName after setName
        juce::String stored;    // the name as read back from the bytes
    };

    const auto ch = [] (juce::juce_wchar c) { return juce::String::charToString (c); };
    const auto euro = ch (0x20ac);

    // programName keeps every character and is cut or space-padded to 16. The stored bytes can
    // differ: é and € read back as spaces.
    const Case cases[] =
    {
        { "Twenty Characters!!!", "Twenty Character", "Twenty Character" },
        { "", "                ", "                " },
        { "Untitled ", "Untitled        ", "Untitled        " },
        { "Organ " + ch (0xe9), "Organ " + ch (0xe9) + "         ", "Organ           " },
        { ch (20) + ch (159) + ch (19) + ch (160), ch (20) + ch (159) + ch (19) + ch (160) + "            ",
          ch (20) + ch (159) + "              " },
        { "Euro " + euro + "Sign", "Euro " + euro + "Sign      ", "Euro  Sign      " },
    };

    for (const auto& c : cases)
    {
        SYN_Program program;
        program.setName (c.name);
        EXPECT_EQ (program.programName, c.fitted) << c.name;
        EXPECT_EQ (program.getName(), c.stored) << c.name;
        EXPECT_EQ (program.programData.size(), 256);
    }
}

TEST (SYN_Program, GetNameReadsTheBytesAsLatin1)
{
    SYN_Program program;
    program.setName ("ABCDEFGHIJKLMNOP");
    // A zero byte is left out of the name, so 15 characters remain, and byte 200 is read as the
    // Latin-1 character U+00C8.
    program.programData.set (190, 0);
    program.programData.set (191, 200);

    const auto name = program.getName();
    EXPECT_EQ (name.length(), 15);
    EXPECT_EQ (name, "ABCDEF" + juce::String::charToString ((juce::juce_wchar) 200) + "IJKLMNOP");
}

TEST (SYN_Program, RawDataAndBlocksKeepTheRecordAt256Bytes)
{
    SYN_Program program;
    const juce::uint8 shortData[] = { 1, 2, 3 };

    // Short data is padded with zeros to 256 bytes.
    program.setRawData (shortData, 3);
    ASSERT_EQ (program.programData.size(), 256);
    EXPECT_EQ (program.programData[2], 3);
    EXPECT_EQ (program.programData[3], 0);

    Bytes longData;
    longData.insertMultiple (0, 9, 400);
    // Long data is cut to its first 256 bytes.
    program.setRawData (longData);
    EXPECT_EQ (program.programData.size(), 256);
    EXPECT_EQ (program.programData[255], 9);

    program.setRawData (nullptr, 256);
    EXPECT_EQ (program.programData, ProgramRecord::readRecord ({}, 0));

    // setData takes exactly 256 bytes and nothing else.
    const auto before = program.programData;
    // setData ignores a block that is not exactly 256 bytes long.
    program.setData (juce::MemoryBlock (255, true));
    EXPECT_EQ (program.programData, before);

    juce::MemoryBlock block (256, true);
    static_cast<juce::uint8*> (block.getData())[100] = 77;
    program.setData (block);
    EXPECT_EQ (program.programData[100], 77);
}

TEST (SYN_Program, RecordsAreTheSameOnlyWhenAll256BytesAre)
{
    SYN_Program a, b;
    EXPECT_TRUE (a.isSameProgram (b));

    b.programData.set (255, 1);
    EXPECT_FALSE (a.isSameProgram (b));

    b.programData.set (255, 0);
    b.programData.removeLast();       // a missing byte reads as 0
    EXPECT_TRUE (a.isSameProgram (b));

    // The shorter record is compared as if padded with zeros; the default record has non-zero
    // bytes, so it cannot equal an empty one.
    EXPECT_TRUE (ProgramRecord::sameRecord (a.programData.begin(), 256, b.programData.begin(), 255));
    EXPECT_FALSE (ProgramRecord::sameRecord (a.programData.begin(), 256, nullptr, 0));
}
