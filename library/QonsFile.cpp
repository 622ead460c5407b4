/*
 * Keeps the program library as one block of fixed-size records and shows it through visibleList,
 * which maps rows to record indices. Loading takes two steps: stageRecords or stageBank fill
 * staging with distinct records, and commitStaged moves them into records. Every rebuild of the
 * rows goes through setFilterMode, which also recounts the categories and clears the selection.
 * Library files wrap the records between a 13-byte header and a 13-byte trailer, and
 * readLibraryFile strips both again.
 */
#include "QonsFile.h"

#include "FileMan.h"
#include "LibraryRecords.h"
#include "engine/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/ProgramCategoryNames.h"
#include "model/ProgramRecord.h"
#include "model/SYN_Program.h"

namespace
{
    const char libraryHeader[] = "Rized  Libr >";
    const char libraryTrailer[] = "< Rized  Libr";

    // Records are cut from the start of data, and a trailing partial record is dropped.
    // DistinctRecords decides which repeated records are kept out.
    juce::MemoryBlock distinctRecords (const juce::uint8* data, size_t size)
    {
        const int numRecords = (int) (size / (size_t) LibraryRecords::recordSize);
        DistinctRecords distinct;
        distinct.reserve (numRecords);

        for (int i = 0; i < numRecords; ++i)
            distinct.add (data + (size_t) i * (size_t) LibraryRecords::recordSize);

        return distinct.toBlock();
    }
}

QonsFile::QonsFile()
{
    listWidth = 242;
}

QonsFile::~QonsFile()
{
    stopTimer();
}

void QonsFile::addListener (QonsFileListener* listener)
{
    listeners.add (listener);
}

void QonsFile::notifyChanged (int code, int value)
{
    listeners.call (this, [code, value] (QonsFileListener& l) { l.fileListChanged (code, value); });
}

int QonsFile::getNumRecords() const noexcept
{
    return LibraryRecords::getNumRecords (records);
}

bool QonsFile::hasSelection() const noexcept
{
    return rowCount > 0 && juce::isPositiveAndBelow (selectedRecord, getNumRecords());
}

void QonsFile::setFilterMode (int mode)
{
    filterMode = mode;
    // The old selection and scroll values may point at rows that no longer exist, so all of them
    // are reset before the rows are rebuilt.
    selectedRow = -1;
    topRow = 0;
    scrollPosition = 0;
    lastScrollPosition = 0;
    selectedRecord = -1;
    visibleList.clearQuick();

    const int numRecords = getNumRecords();
    const auto* bytes = static_cast<const juce::uint8*> (records.getData());
    categoryCounts.fill (0);
    visibleList.ensureStorageAllocated (numRecords);

    for (int i = 0; i < numRecords; ++i)
    {
        const int category = bytes[(size_t) i * (size_t) LibraryRecords::recordSize + ProgramRecord::categoryByte];

        // Records whose category is beyond the 30 counters are still listed, but they are not
        // counted.
        if (category < (int) categoryCounts.size())
            ++categoryCounts[(size_t) category];

        // Every mode other than 1 shows all records. Mode 1 shows only records whose category byte
        // equals filterCategory.
        if (mode != 1 || category == filterCategory)
            visibleList.add (i);
    }

    rowCount = visibleList.size();
    repaint();
    notifyChanged (listRebuilt, allCategories);
}

void QonsFile::stageRecords (const juce::MemoryBlock& data, int offset)
{
    staging.reset();

    // Staging stays empty unless at least one whole record fits after offset. For example, 300
    // bytes read from offset 13 leave 287 bytes: one 256-byte record, with 31 bytes dropped.
    if (offset < 0 || (size_t) offset + (size_t) LibraryRecords::recordSize > data.getSize())
        return;

    staging = distinctRecords (static_cast<const juce::uint8*> (data.getData()) + offset,
                               data.getSize() - (size_t) offset);
}

void QonsFile::stageBank (const Bank_Program* bank, int count)
{
    staging.reset();

    if (bank == nullptr)
        return;

    count = juce::jlimit (0, ProgramRecord::numSlots, count);
    // The block is zero-filled, so slots beyond the end of the bank's data become zero records
    // before duplicates are removed.
    juce::MemoryBlock block ((size_t) count * (size_t) LibraryRecords::recordSize, true);
    // Copies only as many bytes as both the block and the bank data hold.
    const auto available = juce::jmin ((int) block.getSize(), bank->bankData.size());

    if (available > 0)
        block.copyFrom (bank->bankData.begin(), 0, (size_t) available);

    staging = distinctRecords (static_cast<const juce::uint8*> (block.getData()), block.getSize());
}

void QonsFile::commitStaged (bool append)
{
    const int numStaged = LibraryRecords::getNumRecords (staging);

    if (numStaged == 0)
        return;

    modified = true;

    // After a replace, modified is false and the library holds only the loaded programs. After an
    // append, modified stays true.
    if (! append)
    {
        records.reset();
        modified = false;
    }

    records.append (staging.getData(), (size_t) numStaged * (size_t) LibraryRecords::recordSize);
    // The view always returns to mode 0, so the committed records are all shown.
    setFilterMode (0);
}

void QonsFile::addProgram (const juce::String& name, const juce::MemoryBlock& record)
{
    SYN_Program program;

    // A record of any other size is ignored. The program keeps what a new SYN_Program holds and
    // only gets the name.
    if (record.getSize() == (size_t) ProgramRecord::numBytes)
        program.setData (record);

    program.setName (name);

    const auto bytes = ProgramRecord::readRecord (program.programData, 0);
    const int category = bytes[ProgramRecord::categoryByte];
    appendRecordUnlessDuplicate (records, bytes.begin(), (size_t) bytes.size());

    modified = true;
    setFilterMode (filterMode);

    // Runs only when the filter shows the record's category. The last row is selected and scrolled
    // to the bottom of the view: with 40 rows and 20 visible, topRow becomes 20.
    if ((filterMode == 0 || category == filterCategory) && rowCount > 0)
    {
        selectedRow = rowCount - 1;
        selectedRecord = visibleList[selectedRow];

        // Show the new row.
        const int maxTop = juce::jmax (0, rowCount - getVisibleRows());
        scrollPosition = lastScrollPosition = topRow = maxTop;

        repaint();
        notifyChanged (recordSelected, selectedRecord);
    }
}

juce::MemoryBlock QonsFile::makeLibraryFile (const juce::MemoryBlock& libraryRecords)
{
    const auto recordBytes = (size_t) LibraryRecords::getNumRecords (libraryRecords) * (size_t) LibraryRecords::recordSize;
    // The header goes at offset 0, the records at 13, and the trailer at 13 + record bytes. For
    // example, 2 records give 13 + 512 + 13 = 538 bytes. Only whole records of the input are
    // written.
    juce::MemoryBlock content ((size_t) (2 * headerSize) + recordBytes, false);
    content.copyFrom (libraryHeader, 0, (size_t) headerSize);
    content.copyFrom (libraryRecords.getData(), headerSize, recordBytes);
    content.copyFrom (libraryTrailer, headerSize + (int) recordBytes, (size_t) headerSize);
    return content;
}

juce::MemoryBlock QonsFile::readLibraryFile (juce::MemoryBlock content)
{
    // Only the size is checked, and 269 is the header plus one record. For example, a 538-byte
    // file gives (538 - 13) / 256 = 2 records, and setSize drops the 13-byte trailer.
    if (content.getSize() < (size_t) minimumLibraryFileSize)
        return {};

    // In place: a large library is moved once, never copied into a new block.
    const auto numRecords = (content.getSize() - (size_t) headerSize) / (size_t) LibraryRecords::recordSize;
    content.removeSection (0, (size_t) headerSize);
    content.setSize (numRecords * (size_t) LibraryRecords::recordSize, false);
    return content;
}

bool QonsFile::saveLibraryToFile (const juce::String& path)
{
    if (getNumRecords() == 0 || path.isEmpty())
        return false;

    // A relative path resolves against the current working directory, while an absolute path is
    // used as it is.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    // When the write fails, modified keeps its value.
    if (! MidiCntrState::writeBlockToFile (makeLibraryFile (records), file))
        return false;

    modified = false;
    return true;
}

QonsFile::SaveResult QonsFile::saveLibraryAs()
{
    // The modal dialog may outlive this list, so self is checked after it. The library may also
    // have become empty in the meantime.
    juce::Component::SafePointer<QonsFile> self (this);
    FileMan fileMan;

    if (! fileMan.browse (FileMan::saveAction, FileMan::saveOffset + FileMan::libraryFile, "Untitled"))
        return SaveResult::cancelled;

    if (self == nullptr || getNumRecords() == 0)
        return SaveResult::cancelled;

    if (! saveLibraryToFile (fileMan.chosenPath))
    {
        FileMan::showMessage ("Library not saved",
                              "The library could not be written to\n" + fileMan.chosenPath
                                + "\nThe file there was left as it was.");
        return SaveResult::failed;
    }

    // libraryPath changes only after a successful write.
    libraryPath = fileMan.chosenPath;
    return SaveResult::written;
}

ScrollingList::RowContent QonsFile::getRowContent (int row) const
{
    // A row outside visibleList reads as record 0. A null record gives an empty row.
    const int record = visibleList[row];
    const auto* bytes = LibraryRecords::getRecord (records, record);

    if (bytes == nullptr)
        return {};

    const int category = bytes[ProgramRecord::categoryByte];
    return { getRecordName (records, record),
             category < ProgramCategoryNames::numCategories ? ProgramCategoryNames::getName (category) : juce::String() };
}

void QonsFile::rowPressed (int row, const juce::MouseEvent&)
{
    // A press outside the shown rows changes nothing.
    if (! juce::isPositiveAndBelow (row, visibleList.size()))
        return;

    selectedRecord = visibleList.getUnchecked (row);
    notifyChanged (recordSelected, selectedRecord);
}

void QonsFile::listDoubleClicked()
{
    listeners.call (this, [] (QonsFileListener& l) { l.fileListDoubleClicked (0, 0); });
}
