#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ProgramRecord.h"

#include <array>

/**
    A bank of 128 programs (32768 bytes, slot i at bytes 256 i .. 256 i + 255), an edit
    buffer of 256 bytes and a name.

    The bank is empty after construction; every writer first pads it with zeros to 32768
    bytes, so that a slot written lands in that slot, and never lets it grow past 32768.
    Reads past the end give 0. Slot indexes outside 0..127 are ignored by every writer.
    The edit buffer knows the slot its program came from, so that only that program is
    ever stored back into it; a rename of that slot leaves it that slot's program.

    The class takes no lock: its owner guards it when several threads use it.
*/
class Bank_Program final : public juce::Component
{
public:
    explicit Bank_Program (const juce::String& name);
    ~Bank_Program() override;

    /** The edit buffer and every slot become the default program ("Untitled"). */
    void initialiseWithDefaultPrograms();

    /** Edit-buffer byte i := byte i of the array (0 where it is shorter); 256 bytes. */
    void setEditBuffer (const juce::Array<juce::uint8>& bytes);

    /** The same from raw memory. */
    void setEditBuffer (const void* data, int size);

    /** Writes one edit-buffer byte (0..255); the buffer is zero-padded to 256 first. */
    void setEditBufferByte (int index, juce::uint8 value);

    /** Edit-buffer byte index, 0 outside the buffer. */
    juce::uint8 getEditBufferByte (int index) const noexcept;

    /** The name in edit-buffer bytes 184..199. */
    juce::String getEditBufferName() const;

    /** Edit buffer := the program of slot index of source (zeros outside it). Loaded from
        this bank's own slot, the edit buffer then comes from that slot (getEditBufferSlot).
    */
    void loadEditBufferFrom (const Bank_Program& source, int index);

    /** The slot whose program the edit buffer holds, edited or not: the slot it was last
        loaded from or stored into, while that slot still holds that program (renamed or
        not). -1 once another program replaced the edit buffer (a write of the same bytes
        is none) or the slot was given other bytes. Edits of single bytes keep it.
    */
    int getEditBufferSlot() const noexcept;

    /** Where the edit buffer's program came from, as the host state keeps it: the slot
        (-1: none), and the edit buffer's own name and category when it last agreed with
        that slot, which tell a name or category the edit was given from one the slot was
        given by a rename.
    */
    struct EditBufferOrigin
    {
        int slot = -1;
        std::array<juce::uint8, (size_t) ProgramRecord::nameLength> name {};
        juce::uint8 category = 0;

        bool operator== (const EditBufferOrigin& other) const noexcept
        {
            return slot == other.slot && name == other.name && category == other.category;
        }
    };

    /** Where the edit buffer's program came from; slot -1 (and nothing else) when it came
        from no slot (getEditBufferSlot).
    */
    EditBufferOrigin getEditBufferOrigin() const noexcept;

    /** The origin of a program just loaded from slot index: that slot, with its name and
        category.
    */
    EditBufferOrigin getOriginOfSlot (int index) const noexcept;

    /** The edit buffer's program comes from origin.slot, as that slot holds it now (a
        restored host state says so); a slot outside 0..127: from none.
    */
    void setEditBufferOrigin (const EditBufferOrigin& origin) noexcept;

    /** The edit buffer as the program of the slot it came from: its 256 bytes with the
        slot's name and category, except a name or category the edit was given since it
        last agreed with the slot. So a rename of the slot goes with the edit, and a
        category chosen for the edit stays. From no slot: the edit buffer as it is.
    */
    juce::Array<juce::uint8> getEditBufferAsSlotProgram() const;

    /** Slot index := the edit buffer's 256 bytes (0 where it is shorter), as the slot's
        program when it came from that slot (getEditBufferAsSlotProgram); returns them. An
        index outside 0..127 writes nothing but still returns the bytes. The edit buffer
        then comes from that slot.
    */
    juce::MemoryBlock storeEditBufferTo (int index);

    /** The name in bytes 184..199 of a slot ("" for a slot outside the bank). */
    juce::String getProgramName (int index) const;

    /** Fits the name as SYN_Program::setName does and writes it into the slot. The slot
        keeps the edit buffer's program, when it had it.
    */
    void setProgramName (int index, const juce::String& name);

    /** Byte 117 of the slot := the low 8 bits of value. The slot keeps the edit buffer's
        program, when it had it.
    */
    void setProgramCategory (int index, int value);

    /** Byte 117 of the slot (0 for a slot outside the bank). */
    int getProgramCategory (int index) const noexcept;

    /** Writes the bytes from position 256 index on; bytes that would fall past the end of
        the bank are dropped.
    */
    void setProgram (int index, const juce::Array<juce::uint8>& bytes);

    /** The same from a block. */
    void setProgramBlock (int index, const juce::MemoryBlock& block);

    /** The same from raw memory. */
    void setProgram (int index, const juce::uint8* data, int size);

    /** The 256 bytes of a slot (zeros where the bank is short or the slot is outside it). */
    juce::Array<juce::uint8> getProgram (int index) const;

    /** The same into 256 bytes at record. */
    void copyProgram (int index, juce::uint8* record) const noexcept;

    /** Takes program dumps of 300 bytes each, one after the other: 128 or more replace the
        whole bank (the first 128 are used), fewer replace slots 0..n-1 and keep the rest,
        less than 300 bytes change nothing. Each dump is decoded whatever its header says;
        its position chooses the slot. The edit buffer is not touched.
    */
    void importSysexBank (const juce::Array<juce::uint8>& bytes);

    /** The same from a block. */
    void importSysexBank (const juce::MemoryBlock& block);

    /** The same from raw memory. */
    void importSysexBank (const void* data, size_t size);

    /** The bank as 128 program dumps of 300 bytes, slot order, each naming the given bank
        number (0..2) and its slot: the content of a SysEx bank file. importSysexBank reads it back.
    */
    juce::MemoryBlock createSysexBank (int bankNumber) const;

    /** The bank := bank k (0..2) of the compiled-in factory data; other k change nothing. */
    void loadFactoryBank (int k);

    /** The bank := the 32768 bytes from position 14 + 32768 k of the bank-data file's
        content. When the block holds less, the bytes present replace the start of the bank
        and the rest keeps what it held. k outside 0..2 changes nothing.
    */
    void loadBankFromData (int k, const juce::MemoryBlock& block);

    juce::String bankName;
    juce::Array<juce::uint8> bankData;      // up to 32768 bytes
    juce::Array<juce::uint8> editBuffer;    // 256 bytes once filled

private:
    using Record = std::array<juce::uint8, (size_t) ProgramRecord::numBytes>;

    void padBank();
    void writeSlotBytes (int index, const juce::uint8* data, int size);
    void replaceEditBuffer (const juce::uint8* record);
    void setEditBufferSlot (int index, const juce::uint8* record) noexcept;
    void copyEditBufferAsSlotProgram (juce::uint8* record) const noexcept;

    // Where the edit buffer's program came from, and what that slot holds as far as the
    // edit buffer knows (its renames included).
    EditBufferOrigin editBufferOrigin;
    Record editBufferSlotProgram {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Bank_Program)
};
