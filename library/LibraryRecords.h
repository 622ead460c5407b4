#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

/**
    Functions on the library's record block: whole 256-byte program records one after the
    other, record i at bytes 256 i .. 256 i + 255. Any thread, on blocks the caller owns.
*/
namespace LibraryRecords
{
    constexpr int recordSize = 256;

    /** The number of whole records in the block. */
    int getNumRecords (const juce::MemoryBlock& block) noexcept;

    /** Record index, or null outside the block. */
    const juce::uint8* getRecord (const juce::MemoryBlock& block, int index) noexcept;

    /** True when the block already holds a record byte-identical to the given one. */
    bool containsRecord (const juce::MemoryBlock& block, const void* record) noexcept;
}

/** Appends a 256-byte record unless the block already holds an identical one; other
    sizes change nothing.
*/
void appendRecordUnlessDuplicate (juce::MemoryBlock& block, const void* record, size_t size);

/** True when bytes 184..200 of record index equal those of the given record. */
bool recordNameMatches (const juce::MemoryBlock& block, int index, const void* record);

/** The 16 name characters of record index: bytes 32..127 as themselves, any other as
    "A". Empty for an index outside the block.
*/
juce::String getRecordName (const juce::MemoryBlock& block, int index);

/**
    Collects distinct records fast: a hash of each record's 256 bytes finds the candidates,
    which are then compared byte for byte. Keeps the first of identical records, in order,
    as a comparison of every record with every other would.
*/
class DistinctRecords final
{
public:
    DistinctRecords() = default;

    /** Appends the record to the block unless an identical one was appended before. */
    bool add (const juce::uint8* record);

    int getNumRecords() const noexcept   { return (int) (bytes.size() / (size_t) LibraryRecords::recordSize); }

    /** The records kept, in the order they were added. */
    juce::MemoryBlock toBlock() const;

    void reserve (int numRecords);

private:
    static juce::uint64 hashRecord (const juce::uint8* record) noexcept;

    std::vector<juce::uint8> bytes;
    std::unordered_multimap<juce::uint64, int> index;
};
