/*
 * Works on a flat block of 256-byte program records: counting them, finding one by index, testing
 * for and appending unless a byte-identical record is present, comparing names and reading them as
 * text. DistinctRecords builds such a block without duplicates. It keeps a byte vector plus a
 * multimap from each record's hash to its position, so each add compares only records with the
 * same hash.
 */
#include "LibraryRecords.h"

#include "model/ProgramRecord.h"

#include <cstring>

int LibraryRecords::getNumRecords (const juce::MemoryBlock& block) noexcept
{
    // A trailing partial record is not counted; a block of 600 bytes holds 2 records.
    return (int) (block.getSize() / (size_t) recordSize);
}

const juce::uint8* LibraryRecords::getRecord (const juce::MemoryBlock& block, int index) noexcept
{
    // Negative indices and indices at or past the count give null.
    if (! juce::isPositiveAndBelow (index, getNumRecords (block)))
        return nullptr;

    // Record 2 starts at byte 512.
    return static_cast<const juce::uint8*> (block.getData()) + (size_t) index * (size_t) recordSize;
}

bool LibraryRecords::containsRecord (const juce::MemoryBlock& block, const void* record) noexcept
{
    const auto* wanted = static_cast<const juce::uint8*> (record);
    const int numRecords = getNumRecords (block);

    // Cheap bytes first: category, two name characters, then the rest.
    for (int i = 0; i < numRecords; ++i)
    {
        // Never null here, since i is below the count.
        const auto* r = getRecord (block, i);

        if (r[ProgramRecord::categoryByte] == wanted[ProgramRecord::categoryByte]
             && r[ProgramRecord::nameStart] == wanted[ProgramRecord::nameStart]
             && r[ProgramRecord::nameStart + 3] == wanted[ProgramRecord::nameStart + 3]
             && std::memcmp (r, wanted, (size_t) recordSize) == 0)
            return true;
    }

    return false;
}

void appendRecordUnlessDuplicate (juce::MemoryBlock& block, const void* record, size_t size)
{
    // Any size other than exactly 256 is ignored.
    if (size != (size_t) LibraryRecords::recordSize || record == nullptr)
        return;

    if (LibraryRecords::containsRecord (block, record))
        return;

    block.append (record, size);
}

bool recordNameMatches (const juce::MemoryBlock& block, int index, const void* record)
{
    const auto* r = LibraryRecords::getRecord (block, index);

    if (r == nullptr || record == nullptr)
        return false;

    // Compares nameLength + 1 bytes starting at nameStart: the name and the byte after it.
    return std::memcmp (r + ProgramRecord::nameStart,
                        static_cast<const juce::uint8*> (record) + ProgramRecord::nameStart,
                        (size_t) ProgramRecord::nameLength + 1) == 0;
}

juce::String getRecordName (const juce::MemoryBlock& block, int index)
{
    const auto* r = LibraryRecords::getRecord (block, index);

    if (r == nullptr)
        return {};

    juce::String name;
    name.preallocateBytes (ProgramRecord::nameLength + 1);

    for (int i = 0; i < ProgramRecord::nameLength; ++i)
    {
        const auto c = r[ProgramRecord::nameStart + i];
        // Each byte becomes one character, so the name is always nameLength characters long.
        name += (c >= 32 && c <= 127) ? (juce::juce_wchar) c : (juce::juce_wchar) 'A';
    }

    return name;
}

//==============================================================================
juce::uint64 DistinctRecords::hashRecord (const juce::uint8* record) noexcept
{
    // FNV-1a over eight-byte words.
    juce::uint64 hash = 0xcbf29ce484222325ull;

    for (int i = 0; i < LibraryRecords::recordSize; i += 8)
    {
        juce::uint64 word;
        // Copying into a word avoids unaligned reads. 256 bytes make 32 words.
        std::memcpy (&word, record + i, sizeof (word));
        hash = (hash ^ word) * 0x100000001b3ull;
        // Folds the high bits of the product into the low bits.
        hash ^= hash >> 29;
    }

    return hash;
}

void DistinctRecords::reserve (int numRecords)
{
    // A negative count is clamped to 0.
    index.reserve ((size_t) juce::jmax (0, numRecords));
    bytes.reserve ((size_t) juce::jmax (0, numRecords) * (size_t) LibraryRecords::recordSize);
}

juce::MemoryBlock DistinctRecords::toBlock() const
{
    // An empty vector gives an empty block rather than passing its data pointer.
    return bytes.empty() ? juce::MemoryBlock() : juce::MemoryBlock (bytes.data(), bytes.size());
}

bool DistinctRecords::add (const juce::uint8* record)
{
    const auto hash = hashRecord (record);
    const auto range = index.equal_range (hash);

    // Only records whose hash matches are compared, byte for byte; a match means a duplicate,
    // which is refused.
    for (auto it = range.first; it != range.second; ++it)
        if (std::memcmp (bytes.data() + (size_t) it->second * (size_t) LibraryRecords::recordSize,
                         record, (size_t) LibraryRecords::recordSize) == 0)
            return false;

    // The record count is taken before the bytes are inserted, so it is the new record's position;
    // swapping these two lines would store an off-by-one position.
    index.emplace (hash, getNumRecords());
    bytes.insert (bytes.end(), record, record + LibraryRecords::recordSize);
    return true;
}
