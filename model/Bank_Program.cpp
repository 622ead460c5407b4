/*
 * Keeps a 128-slot program bank and a 256-byte edit buffer, and tracks which slot the edit buffer
 * came from. loadEditBufferFrom and storeEditBufferTo set that origin, and replacing the edit
 * buffer with different bytes clears it. getEditBufferSlot drops the origin once the slot no
 * longer matches the reference copy editBufferSlotProgram; renames and category changes of that
 * slot refresh the copy, so the link survives them. Slot writers pad the bank to full size through
 * padBank and clip at its end, and SysEx import and export convert between dumps and records
 * through ProgramRecord.
 */
#include "Bank_Program.h"
#include "SYN_Program.h"
#include "FactoryBank.h"

namespace
{
    // Takes a record's name and category as the reference that is later compared with the edit
    // buffer's own.
    void copyNameAndCategory (const juce::uint8* record, Bank_Program::EditBufferOrigin& origin) noexcept
    {
        std::copy_n (record + ProgramRecord::nameStart, origin.name.size(), origin.name.begin());
        origin.category = record[ProgramRecord::categoryByte];
    }
}

Bank_Program::Bank_Program (const juce::String& name)
    : bankName (name)
{
}

Bank_Program::~Bank_Program() = default;

void Bank_Program::initialiseWithDefaultPrograms()
{
    const SYN_Program defaultProgram;

    // Assigning the edit buffer directly and resetting the origin means the default program comes
    // from no slot.
    editBuffer = defaultProgram.programData;
    editBufferOrigin = {};

    // The bank is rebuilt as numSlots copies of the default record, with storage reserved once.
    bankData.clearQuick();
    bankData.ensureStorageAllocated (ProgramRecord::bankSize);

    for (int slot = 0; slot < ProgramRecord::numSlots; ++slot)
        bankData.addArray (defaultProgram.programData);
}

void Bank_Program::setEditBuffer (const juce::Array<juce::uint8>& bytes)
{
    Record record;
    // copyRecord fills the fixed-size record from the array; replaceEditBuffer then forgets the
    // origin only if the bytes differ.
    ProgramRecord::copyRecord (bytes, 0, record.data());
    replaceEditBuffer (record.data());
}

void Bank_Program::setEditBuffer (const void* data, int size)
{
    // Null data or a non-positive size copies nothing and leaves the record zeroed; longer input
    // is cut to one record.
    const int count = data == nullptr ? 0 : juce::jlimit (0, ProgramRecord::numBytes, size);

    Record record {};

    if (count > 0)
        std::copy_n (static_cast<const juce::uint8*> (data), count, record.begin());

    replaceEditBuffer (record.data());
}

void Bank_Program::loadEditBufferFrom (const Bank_Program& source, int index)
{
    Record record;
    source.copyProgram (index, record.data());
    replaceEditBuffer (record.data());

    // Only a load from this bank's own slot records that slot as the origin.
    if (&source == this)
        setEditBufferSlot (index, record.data());
}

int Bank_Program::getEditBufferSlot() const noexcept
{
    const int slot = editBufferOrigin.slot;

    if (slot < 0)
        return -1;

    Record current;
    copyProgram (slot, current.data());
    // The link holds only while the slot's bytes equal the reference copy, so any other write to
    // that slot breaks it with no further bookkeeping.
    return current == editBufferSlotProgram ? slot : -1;
}

Bank_Program::EditBufferOrigin Bank_Program::getEditBufferOrigin() const noexcept
{
    // An origin whose slot no longer matches reads as the empty origin.
    return getEditBufferSlot() >= 0 ? editBufferOrigin : EditBufferOrigin {};
}

Bank_Program::EditBufferOrigin Bank_Program::getOriginOfSlot (int index) const noexcept
{
    // An out-of-range index gives slot -1 with a zero name and category.
    if (! juce::isPositiveAndBelow (index, ProgramRecord::numSlots))
        return {};

    Record record;
    copyProgram (index, record.data());

    EditBufferOrigin origin;
    origin.slot = index;
    copyNameAndCategory (record.data(), origin);
    return origin;
}

void Bank_Program::setEditBufferOrigin (const EditBufferOrigin& origin) noexcept
{
    if (! juce::isPositiveAndBelow (origin.slot, ProgramRecord::numSlots))
    {
        editBufferOrigin = {};
        return;
    }

    editBufferOrigin = origin;
    // The slot's current bytes become the reference, so the edit buffer counts as that slot's
    // program as the slot now stands.
    copyProgram (origin.slot, editBufferSlotProgram.data());
}

juce::Array<juce::uint8> Bank_Program::getEditBufferAsSlotProgram() const
{
    Record record;
    copyEditBufferAsSlotProgram (record.data());
    return { record.data(), ProgramRecord::numBytes };
}

void Bank_Program::copyEditBufferAsSlotProgram (juce::uint8* record) const noexcept
{
    // The edit buffer is copied as it is; the adjustments below apply only while it still comes
    // from a slot.
    ProgramRecord::copyRecord (editBuffer, 0, record);

    if (getEditBufferSlot() < 0)
        return;

    // Name and category: what the edit was given since it agreed with its slot stays; where
    // it kept its own, the slot's goes with it (the slot may have been renamed since).
    auto* name = record + ProgramRecord::nameStart;
    auto& category = record[ProgramRecord::categoryByte];
    const auto* slotName = editBufferSlotProgram.data() + ProgramRecord::nameStart;

    // Example: if the edit was loaded with name A and the slot was later renamed B, the edit still
    // holds A, so the record takes B. If the edit was renamed C, C differs from A and C stays. The
    // category follows the same rule.
    if (std::equal (editBufferOrigin.name.begin(), editBufferOrigin.name.end(), name))
        std::copy_n (slotName, ProgramRecord::nameLength, name);

    if (category == editBufferOrigin.category)
        category = editBufferSlotProgram[(size_t) ProgramRecord::categoryByte];
}

void Bank_Program::replaceEditBuffer (const juce::uint8* record)
{
    // The same program written again is no other program.
    if (editBuffer.size() == ProgramRecord::numBytes && std::equal (record, record + ProgramRecord::numBytes, editBuffer.begin()))
        return;

    editBuffer.clearQuick();
    editBuffer.addArray (record, ProgramRecord::numBytes);
    // Different bytes make another program, so the slot link is dropped.
    editBufferOrigin = {};
}

void Bank_Program::setEditBufferSlot (int index, const juce::uint8* record) noexcept
{
    if (! juce::isPositiveAndBelow (index, ProgramRecord::numSlots))
        return;

    // From here the edit buffer and the slot agree: their names and categories part only
    // by what either is given later.
    Record edit;
    // The origin takes the edit buffer's own name and category, while the reference copy takes
    // record. In storeEditBufferTo these differ when the slot's name was carried over.
    ProgramRecord::copyRecord (editBuffer, 0, edit.data());

    editBufferOrigin.slot = index;
    copyNameAndCategory (edit.data(), editBufferOrigin);
    std::copy_n (record, ProgramRecord::numBytes, editBufferSlotProgram.begin());
}

void Bank_Program::setEditBufferByte (int index, juce::uint8 value)
{
    if (! juce::isPositiveAndBelow (index, ProgramRecord::numBytes))
        return;

    // A short or empty buffer is zero-padded to a full record so that setUnchecked stays inside
    // it; the origin is left alone.
    if (editBuffer.size() < ProgramRecord::numBytes)
        editBuffer.insertMultiple (editBuffer.size(), 0, ProgramRecord::numBytes - editBuffer.size());

    editBuffer.setUnchecked (index, value);
}

juce::uint8 Bank_Program::getEditBufferByte (int index) const noexcept
{
    return ProgramRecord::readByte (editBuffer, index);
}

juce::String Bank_Program::getEditBufferName() const
{
    const auto record = ProgramRecord::readRecord (editBuffer, 0);
    return ProgramRecord::readName (record.begin() + ProgramRecord::nameStart);
}

juce::MemoryBlock Bank_Program::storeEditBufferTo (int index)
{
    Record record;

    // Storing back into the slot the edit came from carries that slot's rename along; any other
    // slot gets the raw edit buffer.
    if (index == getEditBufferSlot())
        copyEditBufferAsSlotProgram (record.data());
    else
        ProgramRecord::copyRecord (editBuffer, 0, record.data());

    writeSlotBytes (index, record.data(), ProgramRecord::numBytes);
    // From here the edit buffer comes from that slot; an out-of-range index is ignored here as it
    // is in writeSlotBytes.
    setEditBufferSlot (index, record.data());
    return { record.data(), record.size() };
}

juce::String Bank_Program::getProgramName (int index) const
{
    if (! juce::isPositiveAndBelow (index, ProgramRecord::numSlots))
        return {};

    const auto record = getProgram (index);
    return ProgramRecord::readName (record.begin() + ProgramRecord::nameStart);
}

void Bank_Program::setProgramName (int index, const juce::String& name)
{
    if (! juce::isPositiveAndBelow (index, ProgramRecord::numSlots))
        return;

    juce::uint8 nameBytes[ProgramRecord::nameLength];
    ProgramRecord::fitName (name, nameBytes);

    // This is checked before the write, since the new name makes the slot differ from the
    // reference copy.
    const bool isEditBufferSlot = getEditBufferSlot() == index;
    padBank();
    // The name bytes are overwritten in place; padBank has made sure the slot exists.
    std::copy (nameBytes, nameBytes + ProgramRecord::nameLength,
               bankData.begin() + index * ProgramRecord::numBytes + ProgramRecord::nameStart);

    // A renamed program is still the same one.
    if (isEditBufferSlot)
        copyProgram (index, editBufferSlotProgram.data());
}

void Bank_Program::setProgramCategory (int index, int value)
{
    if (! juce::isPositiveAndBelow (index, ProgramRecord::numSlots))
        return;

    // Same pattern as setProgramName: note the link, write the byte, then refresh the reference
    // copy.
    const bool isEditBufferSlot = getEditBufferSlot() == index;
    padBank();
    // Only the low byte is kept; for example, 300 stores 44.
    bankData.setUnchecked (index * ProgramRecord::numBytes + ProgramRecord::categoryByte, (juce::uint8) (value & 0xff));

    if (isEditBufferSlot)
        copyProgram (index, editBufferSlotProgram.data());
}

int Bank_Program::getProgramCategory (int index) const noexcept
{
    if (! juce::isPositiveAndBelow (index, ProgramRecord::numSlots))
        return 0;

    return ProgramRecord::readByte (bankData, index * ProgramRecord::numBytes + ProgramRecord::categoryByte);
}

void Bank_Program::setProgram (int index, const juce::Array<juce::uint8>& bytes)
{
    writeSlotBytes (index, bytes.begin(), bytes.size());
}

void Bank_Program::setProgramBlock (int index, const juce::MemoryBlock& block)
{
    // A block longer than a bank is cut to bank size, and writeSlotBytes then clips it to what
    // fits from this slot on.
    writeSlotBytes (index, static_cast<const juce::uint8*> (block.getData()),
                    (int) juce::jmin (block.getSize(), (size_t) ProgramRecord::bankSize));
}

void Bank_Program::setProgram (int index, const juce::uint8* data, int size)
{
    writeSlotBytes (index, data, size);
}

juce::Array<juce::uint8> Bank_Program::getProgram (int index) const
{
    juce::uint8 record[ProgramRecord::numBytes];
    copyProgram (index, record);
    return { record, ProgramRecord::numBytes };
}

void Bank_Program::copyProgram (int index, juce::uint8* record) const noexcept
{
    ProgramRecord::copyRecord (bankData, juce::isPositiveAndBelow (index, ProgramRecord::numSlots) ? index * ProgramRecord::numBytes : -1,
                               record);
}

void Bank_Program::importSysexBank (const juce::Array<juce::uint8>& bytes)
{
    importSysexBank (bytes.begin(), (size_t) bytes.size());
}

void Bank_Program::importSysexBank (const juce::MemoryBlock& block)
{
    importSysexBank (block.getData(), block.getSize());
}

void Bank_Program::importSysexBank (const void* data, size_t size)
{
    if (data == nullptr)
        return;

    // Only whole dumps count. For example, 1000 bytes hold 3 dumps of 300 and the last 100 bytes
    // are ignored; more than 128 dumps are cut to 128.
    const auto numDumps = (int) juce::jmin (size / (size_t) ProgramRecord::programDumpSize,
                                            (size_t) ProgramRecord::numSlots);
    const auto* bytes = static_cast<const juce::uint8*> (data);

    for (int k = 0; k < numDumps; ++k)
    {
        juce::uint8 record[ProgramRecord::numBytes];
        // Each dump's data is read from a fixed offset inside it; the header is not checked, and
        // the position k picks the slot.
        ProgramRecord::unpack (bytes + k * ProgramRecord::programDumpSize + ProgramRecord::programDumpDataStart, record);
        writeSlotBytes (k, record, ProgramRecord::numBytes);
    }
}

juce::MemoryBlock Bank_Program::createSysexBank (int bankNumber) const
{
    // One dump per slot, each written at slot × dump size.
    juce::MemoryBlock dumps ((size_t) (ProgramRecord::numSlots * ProgramRecord::programDumpSize), false);
    auto* dest = static_cast<juce::uint8*> (dumps.getData());

    for (int slot = 0; slot < ProgramRecord::numSlots; ++slot)
    {
        juce::uint8 record[ProgramRecord::numBytes];
        copyProgram (slot, record);
        ProgramRecord::writeProgramDump (record, bankNumber, slot, dest + slot * ProgramRecord::programDumpSize);
    }

    return dumps;
}

void Bank_Program::loadFactoryBank (int k)
{
    if (! juce::isPositiveAndBelow (k, FactoryBank::numBanks))
        return;

    const auto* bank = FactoryBank::getBank (k);

    // A missing factory bank leaves the current bank untouched.
    if (bank == nullptr)
        return;

    bankData.clearQuick();
    bankData.addArray (bank, ProgramRecord::bankSize);
}

void Bank_Program::loadBankFromData (int k, const juce::MemoryBlock& block)
{
    constexpr size_t headerSize = 14;

    if (! juce::isPositiveAndBelow (k, FactoryBank::numBanks))
        return;

    // Bank k starts after the 14-byte header; for example, k = 1 starts at 14 + 32768 = 32782.
    // available is what the block holds from there, at most one bank, and 0 when the block ends
    // before it.
    const size_t start = headerSize + (size_t) ProgramRecord::bankSize * (size_t) k;
    const auto available = block.getSize() > start ? (int) juce::jmin (block.getSize() - start, (size_t) ProgramRecord::bankSize)
                                                   : 0;

    // A short block replaces only what it holds; the rest of the bank stays as it was.
    padBank();

    if (available > 0)
        std::copy_n (static_cast<const juce::uint8*> (block.getData()) + start, available, bankData.begin());
}

void Bank_Program::padBank()
{
    // Pads with zeros up to one bank; a bank already at full size is left as it is.
    if (bankData.size() < ProgramRecord::bankSize)
        bankData.insertMultiple (bankData.size(), 0, ProgramRecord::bankSize - bankData.size());
}

void Bank_Program::writeSlotBytes (int index, const juce::uint8* data, int size)
{
    if (data == nullptr || size <= 0 || ! juce::isPositiveAndBelow (index, ProgramRecord::numSlots))
        return;

    const int start = index * ProgramRecord::numBytes;
    // count clips at the bank's end. For example, slot 127 starts at 32512, so at most 256 bytes
    // land there, while slot 0 can take a whole bank.
    const int count = juce::jmin (size, ProgramRecord::bankSize - start);

    padBank();
    std::copy_n (data, count, bankData.begin() + start);
}
