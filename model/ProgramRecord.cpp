/*
 * Describes one program record and converts it. Reads and writes into juce::Array records check
 * their ranges, and copies and comparisons always cover exactly 256 bytes. Inside system exclusive
 * dumps the record travels as 7-bit data: its 256 bytes form 36 groups of seven plus one group of
 * four, and each group is led by a byte that carries the top bits of its data bytes. pack and
 * unpack share that group layout, and the dump writers place pack's 293 bytes after their header
 * bytes. The name helpers work on the 16 bytes 184..199.
 */
#include "ProgramRecord.h"

#include <algorithm>

namespace
{
    // The default program, byte by byte: a plain two-oscillator sound named "Untitled".
    const juce::uint8 defaultProgram[ProgramRecord::numBytes] =
    {
        //   0                                                               15
         24,  50,   0,   0,   1,   0,  24,  50,   0,   0,   1,   0,   0,   0,   0,  12,
        //  16
          0,   0,   0,   0,   9, 108,  26,  84,   1, 156,  82,   0,  12, 110,  24,  40,
        //  32
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   9,   0,   0,   3,
        //  48
          0,   9,   0,   0,   0,   0,   9,   0,   0,   0,   0,   0,   0,  40, 127,   0,
        //  64
          0,   0,   0,   0,  24,   0,  20, 127,  13,  11, 127,  19,  15, 127,  34,  11,
        //  80
        127,  21, 127,  41, 127,   9, 127,  32, 127,   0, 127,  11,  60, 100,   0, 120,
        //  96
          6,   0,   0,   0,   0,   0,   0,   0,   0,  71,  43,  48,  66,   0,   0,   0,
        // 112
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        // 128
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        // 144
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        // 160
          0,   0,   0,   0,   0,   0,   0,   0,  15,   0,   0,   0,   0,   0,   0,   0,
        // 176                                      'U'  'n'  't'  'i'  't'  'l'  'e'  'd'
          0,   0,   0,   0,   0,   0,   0,   0,  85, 110, 116, 105, 116, 108, 101, 100,
        // 192
         32,  32,  32,  32,  32,  32,  32,  32,   0,   0,   0,   0,   0,   0,   0,   0,
        // 208
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        // 224
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
        // 240
          0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0
    };

    constexpr int groupSize = 8;           // one MS byte and seven data bytes
    constexpr int numWholeGroups = 36;     // 36 x 7 = 252 bytes
    // 256 - 36 x 7 = 4, so the final group is one MS byte and four data bytes: 36 x 8 + 1 + 4 =
    // 293, the packedSize of the header.
    constexpr int lastGroupDataBytes = ProgramRecord::numBytes - numWholeGroups * 7;

    // The MS byte is applied from its highest weight down, each weight it holds taken off
    // it: below 128 that is its bits, from 127 up every weight (0x7f). A weight whose data
    // byte lies past the record changes nothing. Bit operations only: no branch per bit.
    void applyMsByte (int msByte, juce::uint8* data, int numData) noexcept
    {
        // Example: MS byte 0x05 gives weights 0b0000101, so data bytes 0 and 2 get bit 7 toggled
        // and the others keep theirs. For the four-byte last group, bits 4..6 of the weights reach
        // no data byte.
        const int weights = juce::jmin (msByte, 0x7f);

        for (int bit = 0; bit < numData; ++bit)
            data[bit] = (juce::uint8) (data[bit] ^ (((weights >> bit) & 1) << 7));
    }

    juce::uint8 collectMsBits (const juce::uint8* data, int numData) noexcept
    {
        int msByte = 0;

        // Bit k of the result is bit 7 of data byte k. Example: data bytes 0x80, 0x01, 0xff give
        // 0b101. With at most seven data bytes the result stays below 128, so it fits a 7-bit
        // stream.
        for (int k = 0; k < numData; ++k)
            msByte |= (data[k] >> 7) << k;

        return (juce::uint8) msByte;
    }
}

juce::uint8 ProgramRecord::readByte (const juce::Array<juce::uint8>& bytes, int index) noexcept
{
    return juce::isPositiveAndBelow (index, bytes.size()) ? bytes.getUnchecked (index) : (juce::uint8) 0;
}

void ProgramRecord::writeByte (juce::Array<juce::uint8>& bytes, int index, juce::uint8 value, int limit)
{
    // The check is against the caller's limit, not the array size, so a write past the current end
    // is accepted as long as it stays below limit.
    if (! juce::isPositiveAndBelow (index, limit))
        return;

    // Example: size 3 and index 5 insert 5 + 1 - 3 = 3 zeros, giving size 6, so setUnchecked lands
    // on a real element.
    if (bytes.size() <= index)
        bytes.insertMultiple (bytes.size(), 0, index + 1 - bytes.size());

    bytes.setUnchecked (index, value);
}

juce::Array<juce::uint8> ProgramRecord::readRecord (const juce::Array<juce::uint8>& bytes, int start)
{
    juce::uint8 record[numBytes];
    copyRecord (bytes, start, record);
    return { record, numBytes };
}

void ProgramRecord::copyRecord (const juce::Array<juce::uint8>& bytes, int start, juce::uint8* record) noexcept
{
    // present counts the bytes the array still holds from start, clamped to 0..256. Example: size
    // 300 and start 100 give 200, and the last 56 bytes of record are zeroed below. A start at or
    // past the end makes the difference negative, which clamps to 0.
    const int present = start < 0 ? 0 : juce::jlimit (0, numBytes, bytes.size() - start);

    if (present > 0)
        std::copy_n (bytes.begin() + start, present, record);

    std::fill (record + present, record + numBytes, (juce::uint8) 0);
}

bool ProgramRecord::sameRecord (const juce::Array<juce::uint8>& a, const juce::Array<juce::uint8>& b) noexcept
{
    // Exactly 256 positions are compared: bytes beyond 256 are ignored, and a shorter array
    // compares as if padded with zeros.
    for (int i = 0; i < numBytes; ++i)
        if (readByte (a, i) != readByte (b, i))
            return false;

    return true;
}

bool ProgramRecord::sameRecord (const void* a, size_t sizeA, const void* b, size_t sizeB) noexcept
{
    // A null pointer or a position at or beyond size reads as 0, matching readByte for arrays.
    auto byteAt = [] (const void* data, size_t size, size_t i) -> juce::uint8
    {
        return (data != nullptr && i < size) ? static_cast<const juce::uint8*> (data)[i] : (juce::uint8) 0;
    };

    for (size_t i = 0; i < (size_t) numBytes; ++i)
        if (byteAt (a, sizeA, i) != byteAt (b, sizeB, i))
            return false;

    return true;
}

void ProgramRecord::unpack (const juce::uint8* packed, juce::uint8* record) noexcept
{
    for (int g = 0; g < numWholeGroups; ++g)
    {
        const auto* group = packed + groupSize * g;
        auto* out = record + 7 * g;

        for (int k = 0; k < 7; ++k)
            out[k] = group[1 + k];

        applyMsByte (group[0], out, 7);
    }

    const auto* last = packed + groupSize * numWholeGroups;
    auto* out = record + 7 * numWholeGroups;

    for (int k = 0; k < lastGroupDataBytes; ++k)
        out[k] = last[1 + k];

    applyMsByte (last[0], out, lastGroupDataBytes);
}

void ProgramRecord::pack (const juce::uint8* record, juce::uint8* packed) noexcept
{
    for (int g = 0; g < numWholeGroups; ++g)
    {
        const auto* in = record + 7 * g;
        auto* group = packed + groupSize * g;

        // The leading byte is collected from the unmasked input before the data bytes are cut to
        // seven bits below.
        group[0] = collectMsBits (in, 7);

        for (int k = 0; k < 7; ++k)
            group[1 + k] = (juce::uint8) (in[k] & 0x7f);
    }

    const auto* in = record + 7 * numWholeGroups;
    auto* last = packed + groupSize * numWholeGroups;

    last[0] = collectMsBits (in, lastGroupDataBytes);

    for (int k = 0; k < lastGroupDataBytes; ++k)
        last[1 + k] = (juce::uint8) (in[k] & 0x7f);
}

juce::MemoryBlock ProgramRecord::createProgramDump (const juce::uint8* record, int bank, int program)
{
    // The block is not zeroed, because writeProgramDump fills all 300 bytes: six header bytes, 293
    // packed bytes and the end byte.
    juce::MemoryBlock dump ((size_t) programDumpSize, false);
    writeProgramDump (record, bank, program, static_cast<juce::uint8*> (dump.getData()));
    return dump;
}

void ProgramRecord::writeProgramDump (const juce::uint8* record, int bank, int program, juce::uint8* dump) noexcept
{
    dump[0] = sysexStart;
    dump[1] = manufacturerId;
    dump[2] = deviceId;
    dump[3] = programDumpType;
    // Masking keeps the header bytes within seven bits. Example: bank 130 would be sent as 2.
    dump[4] = (juce::uint8) (bank & 0x7f);
    dump[5] = (juce::uint8) (program & 0x7f);
    pack (record, dump + programDumpDataStart);
    dump[programDumpSize - 1] = sysexEnd;
}

juce::MemoryBlock ProgramRecord::createEditBufferDump (const juce::uint8* record)
{
    juce::MemoryBlock dump ((size_t) editBufferDumpSize, false);
    auto* bytes = static_cast<juce::uint8*> (dump.getData());

    bytes[0] = sysexStart;
    bytes[1] = manufacturerId;
    bytes[2] = deviceId;
    bytes[3] = editBufferDumpType;
    pack (record, bytes + editBufferDumpDataStart);
    bytes[editBufferDumpSize - 1] = sysexEnd;
    return dump;
}

juce::String ProgramRecord::fitName (const juce::String& name, juce::uint8* nameBytes)
{
    juce::juce_wchar fitted[nameLength + 1] = {};
    auto source = name.getCharPointer();

    // Takes the first 16 characters and pads a shorter name with spaces. Example: "Bass" becomes
    // "Bass" plus 12 spaces. The returned text keeps each character as read, while nameBytes
    // receives a space for any code outside 20..159, so the two can differ.
    for (int j = 0; j < nameLength; ++j)
    {
        const auto c = source.isEmpty() ? (juce::juce_wchar) ' ' : source.getAndAdvance();
        fitted[j] = c;
        nameBytes[j] = (c >= 20 && c <= 159) ? (juce::uint8) c : (juce::uint8) ' ';
    }

    return juce::String (juce::CharPointer_UTF32 (fitted));
}

juce::String ProgramRecord::nameForEditing (const juce::String& storedName)
{
    // Example: "Pad" followed by 13 spaces becomes "Pad"; spaces inside the name stay.
    return storedName.substring (0, nameLength).trimCharactersAtEnd (" ");
}

juce::String ProgramRecord::padName (const juce::String& typedName)
{
    return typedName.substring (0, nameLength).paddedRight (' ', nameLength);
}

juce::String ProgramRecord::readName (const juce::uint8* nameBytes)
{
    juce::juce_wchar text[nameLength + 1] = {};
    int length = 0;

    // A zero byte is skipped rather than ending the name, so the bytes 'A', 0, 'B' read as "AB".
    for (int j = 0; j < nameLength; ++j)
        if (nameBytes[j] != 0)
            text[length++] = (juce::juce_wchar) nameBytes[j];

    return juce::String (juce::CharPointer_UTF32 (text));
}

const juce::uint8* ProgramRecord::getDefaultProgram() noexcept
{
    return defaultProgram;
}
