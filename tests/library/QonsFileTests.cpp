/*
 * Exercises a list of 256-byte library records through its public members: staging records from
 * raw data and banks, committing them, filtering by category, selecting and scrolling with the
 * mouse, adding programs, and writing library files. ListFixture sizes the list the same way every
 * time and attaches ListLog, which records each change notification as a "code:value" string, so a
 * test can check event order with one joined string. Most tests fill the fixture, drive the list
 * directly, then compare records, visible rows, selection and events. The file tests use a
 * temporary folder, a scoped write failure and scripted dialogs from the support header.
 */
#include "LibraryTestSupport.h"

#include "library/LibraryRecords.h"
#include "library/QonsFile.h"

namespace
{
    using namespace LibraryTestSupport;

    // Keeps change events in arrival order so tests can compare them as "a:b,c:d"; double clicks
    // are only counted.
    struct ListLog final : public QonsFileListener
    {
        void fileListChanged (int code, int value) override   { events.add (juce::String (code) + ":" + juce::String (value)); }
        void fileListDoubleClicked (int, int) override        { ++doubleClicks; }
        juce::StringArray events;
        int doubleClicks = 0;
    };

    juce::MemoryBlock recordsOf (std::initializer_list<juce::MemoryBlock> records)
    {
        return concat (records);
    }

    /** A list laid out as the library view lays it: 302 wide rows, 15 rows tall. */
    struct ListFixture
    {
        ListFixture()
        {
            list.listWidth = 302;
            // The height is 15 rows of 34 pixels, so exactly 15 rows are visible: fill (15) fits
            // and fill (40) overflows.
            list.setBounds (20, 10, 334, 15 * 34);
            list.addListener (&log);
        }

        // Appends 256 bytes per record, named "R0", "R1" and so on with i as the third argument,
        // then sets filter mode 0 so every new record can be clicked and scrolled.
        void fill (int numRecords, int category = 0)
        {
            juce::MemoryBlock block;
            for (int i = 0; i < numRecords; ++i)
                block.append (makeRecord ("R" + juce::String (i), category, i).getData(), 256);
            list.records = block;
            list.setFilterMode (0);
        }

        QonsFile list;
        ListLog log;
    };

    //==============================================================================
    TEST (QonsFile, StagingDropsDuplicatesAndShortData)
    {
        QonsFile list;
        const auto a = makeRecord ("A", 1), b = makeRecord ("B", 2);

        // Offset 3 skips the three junk bytes; the second copy of a is dropped and the single
        // trailing byte is too short for a record, leaving 2.
        list.stageRecords (concat ({ bytes ({ 1, 2, 3 }), a, b, a, bytes ({ 9 }) }), 3);
        EXPECT_EQ (LibraryRecords::getNumRecords (list.staging), 2);

        // Offsets past the data and data shorter than one record never read outside it.
        for (int offset : { 13, 600, 100000, -5 })
        {
            list.stageRecords (concat ({ a, bytes ({ 1, 2 }) }), offset);
            EXPECT_EQ (list.staging.getSize(), 0u) << offset;
        }

        Bank_Program bank ("B");
        bank.setProgramBlock (0, a);
        bank.setProgramBlock (1, a);
        bank.setProgramBlock (2, b);
        // Slots 0 to 2 hold a, a and b; the repeated a is dropped, giving 2.
        list.stageBank (&bank, 3);
        EXPECT_EQ (LibraryRecords::getNumRecords (list.staging), 2);

        // A bank whose data ends early reads zeros; a count above 128 takes 128.
        Bank_Program empty ("E");
        // All 128 slots read the same bytes, so after duplicates are dropped one record remains.
        list.stageBank (&empty, 500);
        EXPECT_EQ (LibraryRecords::getNumRecords (list.staging), 1);
        // A count of 0 stages nothing and also clears the record left by the previous call.
        list.stageBank (&empty, 0);
        EXPECT_EQ (list.staging.getSize(), 0u);
    }

    TEST (QonsFile, CommitAppendsOrReplaces)
    {
        ListFixture f;
        f.fill (2);
        // The first staged record has the same bytes as the fixture's record 0.
        f.list.stageRecords (recordsOf ({ makeRecord ("R0", 0, 0), makeRecord ("New", 0, 77) }), 0);

        // Appending does not compare against the existing records, so the copy of R0 is added: 2 +
        // 2 = 4, and the row count follows.
        f.list.commitStaged (true);
        EXPECT_EQ (f.list.getNumRecords(), 4);     // appended without a check against the library
        EXPECT_TRUE (f.list.modified);
        EXPECT_EQ (f.list.rowCount, 4);

        // The staging buffer survives the first commit; replacing sets the library to the two
        // staged records and clears the modified flag.
        f.list.commitStaged (false);
        EXPECT_EQ (f.list.getNumRecords(), 2);
        EXPECT_FALSE (f.list.modified);

        // With nothing staged, a replacing commit leaves the existing two records in place.
        f.list.staging.reset();
        f.list.commitStaged (false);
        EXPECT_EQ (f.list.getNumRecords(), 2);
    }

    TEST (QonsFile, FilterAndCategoryCounts)
    {
        ListFixture f;
        // The categories are 3, 40, 3 and 0.
        f.list.records = recordsOf ({ makeRecord ("A", 3, 1), makeRecord ("B", 40, 2), makeRecord ("C", 3, 3), makeRecord ("D", 0, 4) });
        f.list.filterCategory = 3;
        f.log.events.clear();
        // Filter mode 1 keeps only category 3, which is records 0 and 2, and sends one 202:100
        // event.
        f.list.setFilterMode (1);

        EXPECT_EQ (f.list.visibleList, juce::Array<int> ({ 0, 2 }));
        EXPECT_EQ (f.list.categoryCounts[3], 2);
        EXPECT_EQ (f.list.categoryCounts[0], 1);
        int total = 0;
        for (auto c : f.list.categoryCounts)
            total += c;
        EXPECT_EQ (total, 3);   // category 40 counts nowhere
        EXPECT_EQ (f.log.events.joinIntoString (","), "202:100");

        // Category 40 shows no category name.
        f.list.setFilterMode (0);
        f.list.selectedRow = -1;
        // Renders record B unselected, whose category 40 has no count slot; only the image width
        // is checked.
        const auto row = f.list.renderRow (1, false);
        EXPECT_EQ (row.getWidth(), 298);
    }

    TEST (QonsFile, ClicksSelectRowsAndBelowTheLastSelectsTheLast)
    {
        ListFixture f;
        f.fill (5);
        f.log.events.clear();

        struct Case { juce::Point<int> at; int selectedRow; const char* event; };

        // Rows are 34 pixels tall, so y = 73 is in row 2. With 5 rows, y = 400 lies below the last
        // one. x = 272 is the list width 302 minus 30, the start of the column where clicks do not
        // select.
        const Case cases[] =
        {
            { { 100, 34 * 2 + 5 }, 2, "201:2" },
            { { 100, 400 },        4, "201:4" },    // below the last row
            { { 0, 10 },           4, nullptr },    // x = 0 does nothing
            { { 272, 10 },         4, nullptr }     // exactly at L - 30: nothing
        };

        for (const auto& c : cases)
        {
            f.log.events.clear();
            click (f.list, c.at);
            EXPECT_EQ (f.list.selectedRow, c.selectedRow) << c.at.toString();
            EXPECT_EQ (f.log.events.joinIntoString (","), c.event != nullptr ? juce::String (c.event) : juce::String()) << c.at.toString();
        }

        // A double click only counts; it sends no change event.
        f.list.mouseDoubleClick (makeMouseEvent (f.list, { 100, 10 }));
        EXPECT_EQ (f.log.doubleClicks, 1);
    }

    TEST (QonsFile, ScrollBarOnlyWhenRowsOverflow)
    {
        ListFixture f;
        f.fill (15);
        // With 15 rows in 15 visible rows, clicks in the scroll column and wheel moves leave the
        // top row at 0.
        EXPECT_FALSE (f.list.overflows());
        click (f.list, { 290, 300 });     // scroll column: nothing
        EXPECT_EQ (f.list.topRow, 0);
        f.list.mouseWheelMove (makeMouseEvent (f.list, { 100, 100 }), { 0.0f, -1.0f, false, false, false });
        EXPECT_EQ (f.list.topRow, 0);

        f.fill (40);
        ASSERT_TRUE (f.list.overflows());
        // The list is painted at 40 rows before the scroll bar is clicked, and again before
        // thumbTop is read.
        juce::Image image (juce::Image::ARGB, 334, 510, true);
        juce::Graphics g (image);
        f.list.paint (g);

        // Below the thumb: one row down, repeated while held.
        f.list.mouseDown (makeMouseEvent (f.list, { 290, 300 }));
        EXPECT_EQ (f.list.topRow, 1);
        EXPECT_TRUE (f.list.isTimerRunning());
        f.list.timerCallback();
        EXPECT_EQ (f.list.topRow, 2);
        f.list.mouseUp (makeMouseEvent (f.list, { 290, 300 }));
        EXPECT_FALSE (f.list.isTimerRunning());

        // Thumb drag to the bottom shows the last rows.
        f.list.paint (g);
        f.list.mouseDown (makeMouseEvent (f.list, { 290, f.list.thumbTop + 20 }));
        EXPECT_TRUE (f.list.thumbDrag);
        f.list.mouseDrag (makeMouseEvent (f.list, { 290, 2000 }));
        // Dragging far past the bottom clamps at 40 - 15 = 25.
        EXPECT_EQ (f.list.topRow, 25);

        // Steps past the end are remembered unclamped: back up first returns to the end.
        f.list.scrollStep (1);
        f.list.scrollStep (1);
        EXPECT_EQ (f.list.topRow, 25);
    }

    TEST (QonsFile, AddProgramNamesAppendsAndSelects)
    {
        ListFixture f;
        f.fill (20);
        f.log.events.clear();

        auto record = makeRecord ("Old", 5, 999);
        // The name is cut to 16 characters, "Brand new name t", and the record is added as record
        // 20.
        f.list.addProgram ("Brand new name that is long", record);
        ASSERT_EQ (f.list.getNumRecords(), 21);
        EXPECT_EQ (getRecordName (f.list.records, 20), "Brand new name t");
        EXPECT_EQ (f.list.selectedRecord, 20);
        EXPECT_EQ (f.list.selectedRow, 20);
        EXPECT_TRUE (f.list.modified);
        // The count change (202:100) comes before the selection of row 20 (201:20).
        EXPECT_EQ (f.log.events.joinIntoString (","), "202:100,201:20");
        // Row 20 is scrolled into the visible range.
        EXPECT_LE (f.list.topRow, 20);
        EXPECT_GE (f.list.topRow + f.list.getVisibleRows(), 21);

        // A second add of the same bytes adds nothing but still selects the last row.
        f.list.addProgram ("Brand new name that is long", record);
        EXPECT_EQ (f.list.getNumRecords(), 21);
        EXPECT_EQ (f.list.selectedRecord, 20);

        // Filtered on another category: added, not selected.
        f.list.filterCategory = 7;
        f.list.setFilterMode (1);
        // The new record has category 5 while the filter shows category 7, so it is stored but no
        // row is selected.
        f.list.addProgram ("Other", makeRecord ("x", 5, 1234));
        EXPECT_EQ (f.list.getNumRecords(), 22);
        EXPECT_EQ (f.list.selectedRecord, -1);
    }

    //==============================================================================
    TEST (LibraryFile, LayoutAndReaders)
    {
        // The third record repeats the first, so the readers can be told apart.
        const auto records = recordsOf ({ makeRecord ("One", 1, 1), makeRecord ("Two", 2, 2), makeRecord ("One", 1, 1) });
        const auto file = QonsFile::makeLibraryFile (records);

        // A 13-byte start marker, three 256-byte records and a 13-byte end marker.
        ASSERT_EQ (file.getSize(), 13u + 3u * 256u + 13u);
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (file.getData()), 13), "Rized  Libr >");
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (file.getData()) + 13 + 768, 13), "< Rized  Libr");
        EXPECT_EQ (std::memcmp (static_cast<const char*> (file.getData()) + 13, records.getData(), 768), 0);

        // The default-file reader keeps duplicates; staging drops them.
        EXPECT_EQ (QonsFile::readLibraryFile (file), records);
        QonsFile list;
        // headerSize skips the start marker so staging reads from the first record.
        list.stageRecords (file, QonsFile::headerSize);
        EXPECT_EQ (LibraryRecords::getNumRecords (list.staging), 2);

        // 268 bytes are no library; 269 hold one record.
        juce::MemoryBlock short268 (file.getData(), 268), one269 (file.getData(), 269);
        EXPECT_EQ (QonsFile::readLibraryFile (short268).getSize(), 0u);
        EXPECT_EQ (QonsFile::readLibraryFile (one269).getSize(), 256u);
    }

    TEST (LibraryFile, SaveWritesOnlyALibraryAndKeepsModifiedWhenTheWriteFails)
    {
        const auto folder = makeTempFolder();
        const auto target = folder.getChildFile ("lib.m_l");
        target.replaceWithText ("old library");

        ListFixture f;
        f.list.modified = true;
        // With no records the call returns false and the existing file keeps its text.
        EXPECT_FALSE (f.list.saveLibraryToFile (target.getFullPathName()));   // empty: nothing written
        EXPECT_EQ (target.loadFileAsString(), "old library");

        f.fill (50);
        f.list.modified = true;

        {
            // While this object exists writes fail, so the save returns false, the flag stays set
            // and the old text remains.
            ScopedWriteFailure failure;
            EXPECT_FALSE (f.list.saveLibraryToFile (target.getFullPathName()));
        }

        EXPECT_TRUE (f.list.modified);
        EXPECT_EQ (target.loadFileAsString(), "old library");

        // A successful save clears the flag, and reading the written file returns the list's
        // records.
        ASSERT_TRUE (f.list.saveLibraryToFile (target.getFullPathName()));
        EXPECT_FALSE (f.list.modified);
        juce::MemoryBlock written;
        target.loadFileAsData (written);
        EXPECT_EQ (QonsFile::readLibraryFile (written), f.list.records);
    }

    TEST (LibraryFile, SaveAsTellsTheUserWhenTheWriteFails)
    {
        const auto folder = makeTempFolder();
        // Supplies queued answers to file dialogs and records each request and shown message.
        ScriptedDialogs dialogs;
        ListFixture f;
        f.fill (50);
        f.list.modified = true;

        // The answer has no extension; the saved file gets ".m_l" appended.
        dialogs.answers.add (folder.getChildFile ("Mine"));
        {
            ScopedWriteFailure failure;
            EXPECT_EQ (f.list.saveLibraryAs(), QonsFile::SaveResult::failed);
        }
        EXPECT_TRUE (f.list.modified);
        // The failed write shows one message to the user and creates no file.
        EXPECT_EQ (dialogs.messages.size(), 1);
        EXPECT_FALSE (folder.getChildFile ("Mine.m_l").exists());

        dialogs.answers.add (folder.getChildFile ("Mine"));
        EXPECT_EQ (f.list.saveLibraryAs(), QonsFile::SaveResult::written);
        EXPECT_FALSE (f.list.modified);
        EXPECT_EQ (f.list.libraryPath, folder.getChildFile ("Mine.m_l").getFullPathName());
        // The last dialog request is checked for its title and a suggested name of "Untitled".
        EXPECT_EQ (dialogs.requests.back().title, "Save Rized Program Library");
        EXPECT_EQ (dialogs.requests.back().initialFile.getFileName(), "Untitled");
    }
}
