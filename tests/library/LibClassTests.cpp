/*
 * Drives the library view as a user would, on the fixture's processor: it presses buttons by
 * command id, clicks rows of the list and answers the view's text box with OK, No or Cancel. Menu
 * choices, file dialogs and messages are scripted through menuAnswers, dialogs and shownMenus, so
 * each test queues its answers before the press that uses them. The checks cover the list's
 * records, rows and filter, which buttons show, the labels, and the default library file the view
 * writes when it is destroyed. Several tests also check the copy written beside that file when it
 * cannot be read.
 */
#include "LibraryTestSupport.h"

#include "library/LibClass.h"
#include "library/LibraryRecords.h"

namespace
{
    using namespace LibraryTestSupport;

    /** The library view as the window lays it out, on a processor. */
    class LibClassTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            view = std::make_unique<LibClass> (processor.get());
            // The window's bounds for the view. Clicks below assume list rows 34 pixels high, so y
            // 10, 40 and 78 hit rows 0, 1 and 2; for example, 34 × 2 + 10 = 78 lands in row 2.
            view->setBounds (0, 50, 1000, 528);
        }

        void TearDown() override
        {
            // The view goes before the fixture tears down the processor, because destroying the
            // view writes the default library.
            view.reset();
            Fixture::TearDown();
        }

        QonsFile& list()   { return view->getList(); }

        // Searches the eight buttons for the command id; when none has it, the Done button is
        // returned.
        LibBut& button (int id)
        {
            for (int i = 0; i < 8; ++i)
                if (view->getButton (i).getCommandId() == id)
                    return view->getButton (i);

            return view->getDoneButton();
        }

        void press (int id)   { button (id).notifyClicked(); }

        TextInputCont& box()
        {
            EXPECT_NE (view->getTextBox(), nullptr);
            return *view->getTextBox();
        }

        // True only when the box exists and is visible; a hidden box counts as not shown.
        bool boxShown()   { return view->getTextBox() != nullptr && view->getTextBox()->isVisible(); }

        void answerOk()       { box().okButton.notifyClicked(); }
        void answerNo()       { box().noButton.notifyClicked(); }
        void answerCancel()   { box().cancelButton.notifyClicked(); }

        juce::String bankName (int k, int slot)
        {
            // The bank is read under the engine's bank lock.
            const juce::ScopedLock sl (engine().getBankLock());
            return engine().getBank (k)->getProgramName (slot);
        }

        // n records of 256 bytes, with category i % 26, so records 1 and 27 share category 1.
        // setFilterMode(0) rebuilds the rows so all of them are listed.
        void fillLibrary (int n)
        {
            juce::MemoryBlock block;
            for (int i = 0; i < n; ++i)
                block.append (makeRecord ("Lib " + juce::String (i), i % 26, 5000 + i).getData(), 256);
            list().records = block;
            list().setFilterMode (0);
        }

        std::unique_ptr<LibClass> view;
    };

    //==============================================================================
    TEST_F (LibClassTest, ButtonsFollowTheLibraryAndItsSelection)
    {
        // Captions of the visible buttons, in button order, joined with commas.
        auto visible = [this]
        {
            juce::StringArray shown;
            for (int i = 0; i < 8; ++i)
                if (view->getButton (i).isVisible())
                    shown.add (view->getButton (i).caption);
            return shown.joinIntoString (",");
        };

        // An empty library shows only LOAD, ADD CURRENT and DONE, and the size label (index 26)
        // reads 0.
        EXPECT_EQ (visible(), "LOAD,ADD CURRENT,DONE");
        EXPECT_EQ (view->getCategories().getCountLabel (26).getText(), "Size: 0");

        fillLibrary (3);
        EXPECT_EQ (visible(), "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");
        EXPECT_EQ (view->getCategories().getCountLabel (26).getText(), "Size: 3");
        // Categories 0 to 2 hold one record each; category 5 has none, and its label is blank
        // rather than "0".
        EXPECT_EQ (view->getCategories().getCountLabel (1).getText(), "1");
        EXPECT_EQ (view->getCategories().getCountLabel (5).getText(), "");

        // Selecting row 1 brings up RENAME and DELETE, and RENAME sits at x 880, y 528 − 130 =
        // 398.
        click (list(), { 100, 40 });
        EXPECT_EQ (visible(), "LOAD,SAVE,CLEAR ALL,RENAME,DELETE,ADD CURRENT,DONE");
        EXPECT_EQ (button (LibButId::rename).getBounds(), juce::Rectangle<int> (880, 528 - 130, 100, 34));
    }

    TEST_F (LibClassTest, SelectingARowMakesItTheCurrentProgram)
    {
        fillLibrary (3);
        const int before = hostChanges.count;
        // The click lands in row 2, which must become the edit buffer and the current preset slot,
        // with the host told of the change.
        click (list(), { 100, 34 * 2 + 10 });

        EXPECT_EQ (editBufferBytes(), juce::MemoryBlock (LibraryRecords::getRecord (list().records, 2), 256));
        // jmax keeps the slot index at 0 or above when no preset is current.
        EXPECT_EQ (slotBytes (juce::jmax (0, engine().currentPresetIndex.load())), editBufferBytes());
        EXPECT_GT (hostChanges.count, before);
    }

    TEST_F (LibClassTest, LoadingABankIntoAnEmptyLibraryAsksNothing)
    {
        // The menu choice is queued before the press that shows the menu; shownMenus captures the
        // items shown.
        menuAnswers.add (LibClass::fromBankA);
        press (LibButId::loadLibrary);

        ASSERT_EQ (shownMenus.size(), 1u);
        const auto& items = shownMenus[0];
        juce::StringArray texts;
        for (const auto& item : items)
            texts.add (item.isSeparator ? juce::String ("-") : juce::String (item.itemId) + " " + item.text);
        // Item ids: 200 and 300 for files, 100 to 102 for banks A to C, 777 for the preset bank
        // import, with separators between the groups.
        EXPECT_EQ (texts.joinIntoString ("|"), "200 From Library File|300 From Program Bank File|-|100 Program Bank A|"
                                               "101 Program Bank B|102 Program Bank C|-|777 Import from FX Preset Bank");

        // An empty library is replaced without asking.
        EXPECT_FALSE (boxShown());
        EXPECT_GT (list().getNumRecords(), 0);
        EXPECT_LE (list().getNumRecords(), 128);
        // A bank's first name, cut or padded to 16 characters, becomes record 0.
        EXPECT_EQ (getRecordName (list().records, 0), bankName (0, 0).substring (0, 16).paddedRight (' ', 16));
    }

    TEST_F (LibClassTest, LoadingIntoANonEmptyLibraryAsks)
    {
        // The answers in order: Y(es/OK), N(o), C(ancel); then whether the save dialog,
        // when it opens, is given a file.
        struct Case { const char* what; const char* answers; bool saveChosen; int expectedRecords; bool savedDialog; };

        // The file has three records, two of them distinct. Appending adds 2 to the 3, replacing
        // leaves 2, and a cancel keeps 3. A file chosen for the save holds the three old records:
        // 3 × 256 bytes plus twice the header size.
        const Case cases[] =
        {
            { "YES appends",                        "Y",  false, 3 + 2, false },
            { "CANCEL keeps",                       "C",  false, 3,     false },
            { "NO, NO replaces",                    "NN", false, 2,     false },
            { "NO, CANCEL keeps",                   "NC", false, 3,     false },
            { "NO, YES saves, replaces",            "NY", true,  2,     true },
            { "NO, YES, save dialog cancelled keeps", "NY", false, 3,   true }
        };

        for (const auto& c : cases)
        {
            // Each case starts from three records and a cleared request log.
            fillLibrary (3);
            dialogs.requests.clear();

            // Two distinct programs in a library file, one of them twice.
            const auto file = writeTempFile ("in.m_l", QonsFile::makeLibraryFile (concat ({ makeRecord ("X", 1, 1), makeRecord ("Y", 2, 2), makeRecord ("X", 1, 1) })));
            dialogs.answers.add (file);
            const auto saved = makeTempFolder().getChildFile ("saved.m_l");

            // The second answer is used only when the save dialog opens and is meant to receive a
            // file.
            if (c.saveChosen)
                dialogs.answers.add (saved);

            menuAnswers.add (LibClass::fromLibraryFile);
            press (LibButId::loadLibrary);

            ASSERT_TRUE (boxShown()) << c.what;
            EXPECT_EQ (box().titleLabel.getText(), "Append Programs?") << c.what;
            // Answers go in the given order: No on the append question leads to a save question,
            // and OK on that opens the save dialog.
            for (auto* a = c.answers; *a != 0; ++a)
                *a == 'Y' ? answerOk() : *a == 'N' ? answerNo() : answerCancel();

            EXPECT_FALSE (boxShown()) << c.what;
            EXPECT_EQ (list().getNumRecords(), c.expectedRecords) << c.what;
            // One request for the loaded file, plus a second when the save dialog opened.
            EXPECT_EQ (dialogs.requests.size(), c.savedDialog ? 2u : 1u) << c.what;
            EXPECT_EQ (saved.getSize(), c.saveChosen ? QonsFile::headerSize * 2 + 3 * 256 : 0) << c.what;
        }
    }

    TEST_F (LibClassTest, ClearAllAsksWhenTheLibraryHoldsPrograms)
    {
        fillLibrary (4);
        press (LibButId::clearAll);
        ASSERT_TRUE (boxShown());
        EXPECT_EQ (box().titleLabel.getText(), "Save Current Library?");
        // Cancel keeps the four records.
        answerCancel();
        EXPECT_EQ (list().getNumRecords(), 4);

        press (LibButId::clearAll);
        // No clears without saving, marks the list modified and hides CLEAR ALL now that the
        // library is empty.
        answerNo();
        EXPECT_EQ (list().getNumRecords(), 0);
        EXPECT_TRUE (list().modified);
        EXPECT_FALSE (button (LibButId::clearAll).isVisible());
    }

    TEST_F (LibClassTest, ASaveNotWrittenBeforeAReplaceOrClearKeepsTheLibrary)
    {
        // Every road that asks to save the library before it is replaced or cleared.
        juce::MemoryBlock dumps;
        // Three dumps for the bank-file road.
        for (int i = 0; i < 3; ++i)
            dumps.append (makeProgramDump ("Dump " + juce::String (i), i).getData(), 300);

        struct Road { const char* what; int loadItem; juce::MemoryBlock file; };
        const Road roads[] =
        {
            { "load from a library file",   LibClass::fromLibraryFile,     QonsFile::makeLibraryFile (makeRecord ("New", 1, 1)) },
            { "load from a bank file",      LibClass::fromProgramBankFile, dumps },
            { "load bank B",                LibClass::fromBankB,           {} },
            { "import the preset bank",     LibClass::fromPresetBank,      {} },
            { "clear all",                  0,                             {} }
        };

        // The save dialog is cancelled, or its file cannot be written.
        for (const bool writeFails : { false, true })
        {
            for (const auto& road : roads)
            {
                SCOPED_TRACE (juce::String (road.what) + (writeFails ? ", write fails" : ", dialog cancelled"));
                fillLibrary (3);
                // Marked modified, so closing the view writes the library.
                list().modified = true;
                const auto before = list().records;
                dialogs.messages.clear();
                dialogs.requests.clear();

                if (road.loadItem != 0)
                {
                    // Bank B, the preset bank and clear all need no input file.
                    if (road.file.getSize() > 0)
                        dialogs.answers.add (writeTempFile ("in.bin", road.file));

                    menuAnswers.add (road.loadItem);
                    press (LibButId::loadLibrary);
                    ASSERT_TRUE (boxShown());
                    answerNo();                                       // not appended
                    ASSERT_EQ (box().titleLabel.getText(), "Save the Current Library?");
                }
                else
                {
                    press (LibButId::clearAll);
                    // Clear all asks with a title slightly different from the loading roads'
                    // title.
                    ASSERT_EQ (box().titleLabel.getText(), "Save Current Library?");
                }

                const auto requestsBefore = dialogs.requests.size();

                if (writeFails)
                {
                    // A file is given and the write is made to fail inside the same scope as OK,
                    // so only the save's write fails.
                    dialogs.answers.add (makeTempFolder().getChildFile ("saved"));
                    ScopedWriteFailure failure;
                    answerOk();
                }
                else
                {
                    // No answer queued: the save dialog is cancelled.
                    answerOk();
                }

                EXPECT_EQ (dialogs.requests.size(), requestsBefore + 1);   // the save dialog opened

                if (writeFails)
                {
                    ASSERT_EQ (dialogs.messages.size(), 1);
                    // A failed write is reported, and a cancelled dialog reports nothing.
                    EXPECT_TRUE (dialogs.messages[0].startsWith ("Library not saved"));
                }
                else
                {
                    EXPECT_TRUE (dialogs.messages.isEmpty());
                }

                EXPECT_FALSE (boxShown());
                // In both cases the library is neither replaced nor cleared, and stays modified
                // with its three rows.
                EXPECT_EQ (list().records, before);
                EXPECT_TRUE (list().modified);
                EXPECT_EQ (list().rowCount, 3);

                // What the editor's close writes is the library the user kept.
                view.reset();
                juce::MemoryBlock written;
                // Destroying the view wrote the default library; it must hold the records that
                // were kept.
                ASSERT_TRUE (LibClass::getDefaultLibraryFile().loadFileAsData (written));
                EXPECT_EQ (QonsFile::readLibraryFile (written), before);
                // A fresh view for the next road, with the setup's bounds.
                view = std::make_unique<LibClass> (processor.get());
                view->setBounds (0, 50, 1000, 528);
            }
        }
    }

    TEST_F (LibClassTest, FilesWithoutProgramsAreRefusedWithAMessageAndNoQuestion)
    {
        struct Case { const char* what; int item; const char* name; juce::MemoryBlock content; };
        // No file holds a whole record or dump. Each must be refused with one message that names
        // it, no question and an empty staging buffer.
        const Case cases[] =
        {
            { "36-byte library",  LibClass::fromLibraryFile,     "short.m_l", concat ({ QonsFile::makeLibraryFile ({}), juce::MemoryBlock (10, true) }) },
            { "268-byte library", LibClass::fromLibraryFile,     "cut.m_l",   juce::MemoryBlock (268, true) },
            { "empty library",    LibClass::fromLibraryFile,     "empty.m_l", {} },
            { "bank, no dumps",   LibClass::fromProgramBankFile, "none.m_b",  bytes ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }) }
        };

        // Run with an empty and a filled library, so the refusal is shown to come before any
        // append question.
        for (int libraryRecords : { 0, 3 })
        {
            for (const auto& c : cases)
            {
                fillLibrary (libraryRecords);
                const auto before = list().records;
                dialogs.messages.clear();
                dialogs.answers.add (writeTempFile (c.name, c.content));
                menuAnswers.add (c.item);
                press (LibButId::loadLibrary);

                ASSERT_EQ (dialogs.messages.size(), 1) << c.what;
                EXPECT_TRUE (dialogs.messages[0].contains ("\"" + juce::String (c.name) + "\"")) << dialogs.messages[0];
                EXPECT_FALSE (boxShown()) << c.what;
                EXPECT_EQ (list().records, before) << c.what;
                EXPECT_EQ (list().staging.getSize(), 0u) << c.what;
            }
        }
    }

    TEST_F (LibClassTest, AnUnreadableDefaultLibraryIsNeverWrittenOver)
    {
        const auto file = LibClass::getDefaultLibraryFile();
        // The copy beside the file takes the file's name with -unsaved before the extension.
        const auto beside = MidiCntrState::getUnsavedSibling (file);
        EXPECT_EQ (beside.getFileName(), "vyrLib-unsaved.m_l");

        juce::MemoryBlock userRecords;
        for (int i = 0; i < 5; ++i)
            userRecords.append (makeRecord ("Mine " + juce::String (i), 1, 700 + i).getData(), 256);

        struct Case { const char* what; bool tooLarge; };
        const Case cases[] = { { "cannot be opened", false }, { "larger than a library can be", true } };

        // Read by the lambda below through its reference, so each case can switch the forced
        // failure.
        bool failReading = true;

        auto restart = [&]
        {
            view.reset();
            // The listener is removed before the processor goes and added again to the new one.
            processor->removeListener (&hostChanges);
            processor.reset();

            MidiCntrState::Options options;
            options.portDriver = driver;
            options.hostIsLogic = 0;
            // Every file the new processor opens goes through this hook. Only the default library
            // file fails, and only while failReading is set; other files open normally, or give
            // null when they cannot be opened.
            options.openFileForReading = [&failReading, file] (const juce::File& f) -> std::unique_ptr<juce::InputStream>
            {
                if (failReading && f == file)
                    return nullptr;

                auto stream = std::make_unique<juce::FileInputStream> (f);
                return stream->openedOk() ? std::move (stream) : nullptr;
            };

            processor = std::make_unique<TavrelAudioProcessor> (false, options);
            processor->addListener (&hostChanges);
            view = std::make_unique<LibClass> (processor.get());
            view->setBounds (0, 50, 1000, 528);
            view->loadDefaultLibrary();
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            view.reset();
            beside.deleteFile();
            // The too-large case opens normally but is one byte over the library limit.
            failReading = ! c.tooLarge;

            // The sparse file is moved over the default library's path.
            if (c.tooLarge)
                makeSparseFile ("huge.m_l", FileMan::getMaximumFileSize (FileMan::libraryFile) + 1).moveFileTo (file);
            else
                ASSERT_TRUE (file.replaceWithData (QonsFile::makeLibraryFile (userRecords).getData(),
                                                   QonsFile::makeLibraryFile (userRecords).getSize()));

            // Size and modification time are kept to show later that the user's file was never
            // written.
            const auto sizeBefore = file.getSize();
            const auto modifiedBefore = file.getLastModificationTime();
            dialogs.messages.clear();

            const auto peakBefore = getPeakResidentBytes();
            restart();
            EXPECT_LT (getPeakResidentBytes() - peakBefore, (juce::int64) 64 * 1024 * 1024);   // refused unread
            EXPECT_EQ (list().getNumRecords(), 0);
            ASSERT_EQ (dialogs.messages.size(), 1);
            // The one message names both the unreadable file and the file the session will be
            // saved to.
            EXPECT_TRUE (dialogs.messages[0].contains ("vyrLib.m_l")) << dialogs.messages[0];
            EXPECT_TRUE (dialogs.messages[0].contains ("vyrLib-unsaved.m_l")) << dialogs.messages[0];

            // A program added in this session goes beside the file at close.
            setEditBuffer (makeRecord ("Session", 2, 42));
            press (LibButId::addCurrent);
            // Adding the current program with OK puts one record into the empty library.
            answerOk();
            ASSERT_EQ (list().getNumRecords(), 1);
            const auto sessionRecords = list().records;
            view.reset();

            // At close the user's file is unchanged, and the session's records are written to the
            // -unsaved copy.
            EXPECT_EQ (file.getSize(), sizeBefore);
            EXPECT_EQ (file.getLastModificationTime(), modifiedBefore);
            juce::MemoryBlock written;
            ASSERT_TRUE (beside.loadFileAsData (written));
            EXPECT_EQ (QonsFile::readLibraryFile (written), sessionRecords);

            // The next window of the same plug-in reads it from there, and says nothing again.
            view = std::make_unique<LibClass> (processor.get());
            // A new view on the same processor reads the -unsaved copy, and the message count
            // stays at one.
            view->loadDefaultLibrary();
            EXPECT_EQ (list().records, sessionRecords);
            EXPECT_EQ (dialogs.messages.size(), 1);
        }

        // Readable again: the user's own file is read.
        ASSERT_TRUE (file.replaceWithData (QonsFile::makeLibraryFile (userRecords).getData(),
                                           QonsFile::makeLibraryFile (userRecords).getSize()));
        // The -unsaved copy still exists, yet once the user's file can be read it is loaded
        // instead, without a message.
        failReading = false;
        dialogs.messages.clear();
        restart();
        EXPECT_EQ (list().records, userRecords);
        EXPECT_TRUE (dialogs.messages.isEmpty());
    }

    TEST_F (LibClassTest, RenameFitsTheNameAndKeepsTheFilter)
    {
        fillLibrary (30);
        // Category 1 filters the list down to records 1 and 27.
        view->categorySelected (1);         // records 1 and 27
        ASSERT_EQ (list().rowCount, 2);
        EXPECT_EQ (view->getCategoryCaption().getText(), ProgramCategoryNames::getName (1));

        // Row 1 of the filtered list is record 27.
        click (list(), { 100, 34 + 10 });
        ASSERT_EQ (list().selectedRecord, 27);

        // The box edits the name without the blanks that pad it to 16; typed after it, a
        // word is kept.
        press (LibButId::rename);
        ASSERT_TRUE (boxShown());
        // The editor shows the name without the blanks that pad it to 16.
        EXPECT_EQ (box().nameEditor.getText(), getRecordName (list().records, 27).trimEnd());
        box().nameEditor.moveCaretToEnd();
        box().nameEditor.insertTextAtCaret (" X");
        answerOk();
        EXPECT_EQ (getRecordName (list().records, 27), juce::String ("Lib 27 X").paddedRight (' ', 16));

        struct Case { juce::String typed; juce::String stored; };
        // Typed text is cut to 16 characters or padded with blanks. Characters the record cannot
        // hold come out as in the stored column.
        const Case cases[] =
        {
            { "A twenty character n", "A twenty charact" },
            { "Pad",                  "Pad             " },
            { juce::String::fromUTF8 ("Caf\xc3\xa9 \xf0\x9f\x8e\xb9"), "Caf             " },
            { juce::String::fromUTF8 ("\xc2\x9f" "end"), juce::String::charToString (0x9f) + "end            " },
            { juce::String::fromUTF8 ("\xc3\xbf" "end"), " end            " }
        };

        for (const auto& c : cases)
        {
            click (list(), { 100, 34 + 10 });
            press (LibButId::rename);
            ASSERT_TRUE (boxShown());
            EXPECT_TRUE (box().titleLabel.getText().startsWith ("Rename "));
            box().nameEditor.setText (c.typed);
            answerOk();

            // The name is read straight from bytes 184 to 199 of the record, one character per
            // byte, so the check sees exactly what was stored.
            const auto* record = LibraryRecords::getRecord (list().records, 27);
            juce::String stored;
            for (int i = 0; i < 16; ++i)
                stored += (juce::juce_wchar) record[184 + i];
            EXPECT_EQ (stored, c.stored) << c.typed;
            // A rename keeps the category filter and its two rows.
            EXPECT_EQ (list().filterMode, 1);
            EXPECT_EQ (list().rowCount, 2);
        }

        // An empty text changes nothing.
        const juce::MemoryBlock before (LibraryRecords::getRecord (list().records, 27), 256);
        click (list(), { 100, 34 + 10 });
        press (LibButId::rename);
        box().nameEditor.setText ({});
        answerOk();
        // OK on an empty name leaves all 256 bytes of the record as they were.
        EXPECT_EQ (juce::MemoryBlock (LibraryRecords::getRecord (list().records, 27), 256), before);
    }

    TEST_F (LibClassTest, ConfirmationsCheckTheSelectionStillExists)
    {
        fillLibrary (3);
        click (list(), { 100, 10 });
        press (LibButId::remove);
        ASSERT_TRUE (boxShown());
        // The question uses the name padded to 16 characters.
        EXPECT_EQ (box().titleLabel.getText(), "Delete Lib 0            ?");

        // The library changes under the open question: nothing selected any more.
        list().records.reset();
        // The records are reset and the rows rebuilt while the question is open, so OK finds no
        // selection and deletes nothing.
        list().setFilterMode (0);
        answerOk();
        EXPECT_EQ (list().getNumRecords(), 0);

        fillLibrary (3);
        click (list(), { 100, 10 });
        press (LibButId::rename);
        // Rebuilding the rows while the rename box is open drops the selection, so OK must not
        // rename record 0.
        list().setFilterMode (0);
        box().nameEditor.setText ("Ghost");
        answerOk();
        EXPECT_EQ (getRecordName (list().records, 0).trimEnd(), "Lib 0");

        // Count codes outside the labels change no label.
        for (int value : { -3, 26, 27, 500 })
            view->fileListChanged (QonsFile::listRebuilt, value);
        // After these codes the size label still reads 3.
        EXPECT_EQ (view->getCategories().getCountLabel (26).getText(), "Size: 3");

        // Delete with a selection removes exactly that record.
        click (list(), { 100, 34 + 10 });
        press (LibButId::remove);
        answerOk();
        ASSERT_EQ (list().getNumRecords(), 2);
        // Record 1 is gone, and "Lib 2" moves to index 1.
        EXPECT_EQ (getRecordName (list().records, 1).trimEnd(), "Lib 2");
    }

    TEST_F (LibClassTest, AddCurrentNamesTheEditBufferAndRefusesDuplicates)
    {
        // A name with trailing blanks: the box shows it trimmed and preselects category 4.
        setEditBuffer (makeRecord ("Edited  ", 4, 321));
        press (LibButId::addCurrent);
        ASSERT_TRUE (boxShown());
        EXPECT_EQ (box().titleLabel.getText(), "Program name:");
        EXPECT_EQ (box().nameEditor.getText(), "Edited");
        EXPECT_EQ (box().categoryIndex, 4);
        // An empty name is stored as "Untitled".
        box().nameEditor.setText ({});
        answerOk();
        ASSERT_EQ (list().getNumRecords(), 1);
        EXPECT_EQ (getRecordName (list().records, 0).trimEnd(), "Untitled");

        // The library now holds the edit buffer's program as current: adding it again.
        const juce::MemoryBlock added (LibraryRecords::getRecord (list().records, 0), 256);
        setEditBuffer (added);
        press (LibButId::addCurrent);
        ASSERT_TRUE (boxShown());
        // A program already in the library is refused: OK is hidden, and No closes the box without
        // adding.
        EXPECT_EQ (box().titleLabel.getText(), "Untitled Program already exists in the library.");
        EXPECT_FALSE (box().okButton.isVisible());
        answerNo();
        EXPECT_FALSE (boxShown());
        EXPECT_EQ (list().getNumRecords(), 1);
    }

    TEST_F (LibClassTest, ProgramBankFileAndPresetBankImports)
    {
        // A bank file with 130 dumps stages at most 128 programs.
        juce::MemoryBlock file;
        for (int i = 0; i < 130; ++i)
            file.append (makeProgramDump ("D" + juce::String (i), i % 128).getData(), 300);

        dialogs.answers.add (writeTempFile ("bank.m_b", file));
        menuAnswers.add (LibClass::fromProgramBankFile);
        press (LibButId::loadLibrary);
        // Of the 130 dumps only 128 are staged, and the library was empty, so no question is
        // asked.
        EXPECT_EQ (list().getNumRecords(), 128);

        // A file without dumps asks nothing and changes nothing.
        dialogs.answers.add (writeTempFile ("none.m_b", bytes ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 })));
        menuAnswers.add (LibClass::fromProgramBankFile);
        press (LibButId::loadLibrary);
        EXPECT_FALSE (boxShown());
        EXPECT_EQ (list().getNumRecords(), 128);

        // Cancelling the library-file dialog empties the staging.
        list().staging.append ("x", 1);
        menuAnswers.add (LibClass::fromLibraryFile);
        press (LibButId::loadLibrary);
        // Nothing queued, so the dialog cancels, and the staging buffer is emptied.
        EXPECT_EQ (list().staging.getSize(), 0u);

        // The preset bank: 128 default slots, all identical, stage as one program.
        list().records.reset();
        list().setFilterMode (0);
        menuAnswers.add (LibClass::fromPresetBank);
        press (LibButId::loadLibrary);
        // The 128 identical default slots are staged as a single program.
        EXPECT_EQ (list().getNumRecords(), 1);
    }

    TEST_F (LibClassTest, BackgroundPressShowsTheLastCategoryAndDoubleClickPressesDone)
    {
        fillLibrary (30);
        // Category 26 lists all 30 records, with an empty caption.
        view->categorySelected (26);
        EXPECT_EQ (view->getCategoryCaption().getText(), "");
        EXPECT_EQ (list().rowCount, 30);

        // A press on the view's background, outside the list, switches to filter mode 1 and the
        // caption of category 0.
        view->mouseDown (makeMouseEvent (*view, { 700, 30 }));
        EXPECT_EQ (list().filterMode, 1);
        EXPECT_EQ (view->getCategoryCaption().getText(), ProgramCategoryNames::getName (0));

        struct DoneLog final : public LibButListener
        {
            void libButClicked (LibBut*, int id) override   { ids.add (id); }
            void libButMouseEnter (LibBut*, int) override   {}
            void libButMouseExit (LibBut*, int) override    {}
            juce::Array<int> ids;
        } done;

        view->getDoneButton().addListener (&done);
        // Double-clicking a row notifies the Done button's listeners with the done id.
        list().mouseDoubleClick (makeMouseEvent (list(), { 100, 10 }));
        EXPECT_EQ (done.ids, juce::Array<int> ({ LibButId::done }));

        // Hovering over a button shows its help text, and leaving it clears the text.
        button (LibButId::save).mouseEnter (makeMouseEvent (button (LibButId::save), { 3, 3 }));
        EXPECT_EQ (view->getHelpLabel().getText(), "Save Library File");
        button (LibButId::save).mouseExit (makeMouseEvent (button (LibButId::save), { 3, 3 }));
        EXPECT_EQ (view->getHelpLabel().getText(), "");
    }

    TEST_F (LibClassTest, DestructionWritesTheDefaultLibraryUnlessEmpty)
    {
        const auto file = LibClass::getDefaultLibraryFile();
        EXPECT_EQ (file.getFileName(), "vyrLib.m_l");
        EXPECT_EQ (file.getParentDirectory(), FileMan::getSettingsFolder());

        // An empty library writes no file.
        view.reset();
        EXPECT_FALSE (file.exists());

        view = std::make_unique<LibClass> (processor.get());
        fillLibrary (7);
        const auto records = list().records;
        // Seven records are written when the view is destroyed.
        view.reset();

        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        EXPECT_EQ (QonsFile::readLibraryFile (written), records);

        view = std::make_unique<LibClass> (processor.get());
        view->loadDefaultLibrary();
        EXPECT_EQ (list().records, records);
        // Loading the default library gives the same records, not marked modified.
        EXPECT_FALSE (list().modified);
    }
}
