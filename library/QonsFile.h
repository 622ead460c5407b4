#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ListenerArray.h"
#include "ScrollingList.h"

#include <array>

class Bank_Program;

/** Told about the library list: fileListChanged (201, record) when a record was
    selected, (202, 100) when the rows and category counts were rebuilt; a double click
    gives fileListDoubleClicked (0, 0). Message thread only.
*/
class QonsFileListener
{
public:
    virtual ~QonsFileListener() = default;

    virtual void fileListChanged (int code, int value) = 0;
    virtual void fileListDoubleClicked (int, int) = 0;
};

/**
    The program library: its records (whole 256-byte programs in library order), a
    staging block for programs loaded but not yet taken in, and the scrolling list that
    shows all records or those of one category.

    The library file is the 13-byte header "Rized  Libr >", the records, and the 13-byte
    trailer "< Rized  Libr". It is written to a temporary file that then replaces the old
    one, so a failed write never loses the old file.

    Message thread only.
*/
class QonsFile final : public ScrollingList
{
public:
    QonsFile();
    ~QonsFile() override;

    enum Code : int
    {
        recordSelected = 201,
        listRebuilt = 202,
        allCategories = 100
    };

    static constexpr int headerSize = 13;
    static constexpr int minimumLibraryFileSize = 269;

    void addListener (QonsFileListener* listener);

    /** Rebuilds the rows (0 all records, 1 those of filterCategory), the category
        counts, clears the selection and notifies (202, 100).
    */
    void setFilterMode (int mode);

    /** Staging := the distinct whole records of data from offset on (empty when none). */
    void stageRecords (const juce::MemoryBlock& data, int offset);

    /** Staging := the distinct records among the first count programs of bank. The
        caller holds the bank's lock.
    */
    void stageBank (const Bank_Program* bank, int count);

    /** Takes the staging into the library: appended, or replacing the records. */
    void commitStaged (bool append);

    /** Adds one 256-byte record under a new name (unless identical to one already
        there) and selects the last row.
    */
    void addProgram (const juce::String& name, const juce::MemoryBlock& record);

    /** Writes the library file (only for a library of at least one record). modified
        becomes false when the write succeeded; returns whether it did.
    */
    bool saveLibraryToFile (const juce::String& path);

    enum class SaveResult { written, cancelled, failed };

    /** Asks for a file (save dialog 104, "Untitled") and writes it there; tells the user
        when the write fails. A cancelled dialog, or an empty library, writes nothing.
    */
    SaveResult saveLibraryAs();

    /** The records of a library file's content: floor((size - 13) / 256) records from
        offset 13, as they are; none for fewer than 269 bytes.
    */
    static juce::MemoryBlock readLibraryFile (juce::MemoryBlock content);

    /** A library file's content for the records. */
    static juce::MemoryBlock makeLibraryFile (const juce::MemoryBlock& records);

    int getNumRecords() const noexcept;

    /** True when a row is shown and the selected record lies in the library. */
    bool hasSelection() const noexcept;

    juce::MemoryBlock records;
    juce::MemoryBlock staging;
    juce::String libraryPath;
    bool modified = false;
    int filterMode = 0;
    int filterCategory = 0;
    std::array<int, 30> categoryCounts {};
    juce::Array<int> visibleList;
    int selectedRecord = -1;

private:
    RowContent getRowContent (int row) const override;
    void rowPressed (int row, const juce::MouseEvent& event) override;
    void listDoubleClicked() override;

    void notifyChanged (int code, int value);

    ListenerArray<QonsFileListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QonsFile)
};
