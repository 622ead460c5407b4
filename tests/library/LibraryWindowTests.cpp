/*
 * Drives the library window through the editor the way a user reaches it: the editor is opened on
 * the fixture's processor, the top bar's menu button is released, and then tabs, command buttons,
 * list rows and the text box are clicked. The window, its content, the library view and its list
 * are created lazily, so each accessor reaches them again through MainComp on every call. Dialog
 * and menu answers are queued into the base fixture's `dialogs` and `menuAnswers` before the click
 * that consumes them. Tests cover geometry, switching between the preset bank and library views,
 * dragging, the library file round trip and PNG snapshots.
 */
#include "LibraryTestSupport.h"

#include "common/RenderFiles.h"
#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Win.h"
#include "library/LibraryRecords.h"
#include "library/Plugin_Bank.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/MainComp.h"

namespace
{
    using namespace LibraryTestSupport;

    // RendersEachView creates this folder before it writes any PNG into it.
    juce::File getRenderFolder()   { return RenderFiles::getEditorRenderFolder(); }

    /** The editor open on a processor; the library window reached as a user reaches it. */
    class LibraryWindowTest : public Fixture
    {
    protected:
        // The editor is deleted before the base fixture's own teardown runs, so its components go
        // first; tests that call editor.reset() earlier leave an empty pointer here, which reset()
        // ignores.
        void TearDown() override
        {
            editor.reset();
            Fixture::TearDown();
        }

        void openEditor()
        {
            // The processor hands back its editor as a base pointer; the unique_ptr takes
            // ownership, and a failed cast leaves it null, which the ASSERT below catches. The
            // ASSERT returns only from this helper, so main stays null in that case.
            editor.reset (dynamic_cast<TavrelAudioProcessorEditor*> (processor->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            main = editor->getMainComp();
        }

        /** A release on the top bar's menu button, as the user gives it. */
        void pressMenuButton()
        {
            // The button is given only a release (mouseUp); the pump of up to 20 ms lets anything
            // the click posted run before the caller checks the window.
            auto& button = main->getTopBar().getMenuButton();
            button.mouseUp (makeMouseEvent (button, { 5, 5 }));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        }

        // window() is null until the first menu press; the others dereference through it, and
        // library() also needs tab 1 to have been clicked, because the library view does not exist
        // before then.
        Lib_Manager_Win* window()            { return main->getLibraryWindow(); }
        Lib_Manager_Comp& content()          { return window()->getContent(); }
        LibClass& library()                  { return *content().getLibraryView(); }
        QonsFile& list()                     { return library().getList(); }

        // Sends a press to each of the view's first eight buttons whose command id matches; if no
        // button matches, nothing happens and only the caller's later expectation fails.
        void press (LibClass& view, int id)
        {
            for (int i = 0; i < 8; ++i)
                if (view.getButton (i).getCommandId() == id)
                    view.getButton (i).mouseDown (makeMouseEvent (view.getButton (i), { 10, 10 }));
        }

        TextInputCont& box()                 { return *library().getTextBox(); }

        // Rows are taken as 34 pixels tall from the list's top, with no scroll offset: row 2 is
        // clicked at y = 80, so this works only while the list is shown from its first row.
        void clickRow (int row)
        {
            click (list(), { 100, 34 * row + 12 });
        }

        // Owns the editor; main points into it and is left dangling once the editor is reset.
        std::unique_ptr<TavrelAudioProcessorEditor> editor;
        MainComp* main = nullptr;
    };

    //==============================================================================
    TEST_F (LibraryWindowTest, OpensOnThePresetBankAndReadsTheLibraryOnlyForItsTab)
    {
        openEditor();
        // Opening the editor alone creates no library window.
        EXPECT_EQ (window(), nullptr);

        // A default library file of 268 bytes loads nothing but clears modified.
        LibClass::getDefaultLibraryFile().getParentDirectory().createDirectory();
        LibClass::getDefaultLibraryFile().replaceWithData (juce::MemoryBlock (268, true).getData(), 268);

        // The window appears only on this press, at 1000 by 620 and always on top, with the preset
        // bank view first.
        pressMenuButton();
        ASSERT_NE (window(), nullptr);
        EXPECT_TRUE (window()->isVisible());
        EXPECT_TRUE (window()->isAlwaysOnTop());
        EXPECT_EQ (window()->getWidth(), 1000);
        EXPECT_EQ (window()->getHeight(), 620);
        EXPECT_EQ (content().getTitle(), "PRESET BANK");
        EXPECT_NE (content().getPresetBankView(), nullptr);
        EXPECT_EQ (content().getLibraryView(), nullptr);
        // The bank view fills 50 pixels below the window's top down to y = 578, which leaves 42
        // pixels under it.
        EXPECT_EQ (content().getPresetBankView()->getBounds(), juce::Rectangle<int> (0, 50, 1000, 528));

        // Clicking tab 1 creates the library view; only then is the default library file read, and
        // its 268 zero bytes give an empty list.
        content().getTab (1).mouseDown (makeMouseEvent (content().getTab (1), { 10, 10 }));
        ASSERT_NE (content().getLibraryView(), nullptr);
        EXPECT_EQ (content().getTitle(), "LIBRARY");
        EXPECT_EQ (list().getNumRecords(), 0);
        EXPECT_FALSE (content().getPresetBankView()->isVisible());

        // DONE hides the window; the menu button shows it again in the same view.
        press (library(), LibButId::done);
        EXPECT_FALSE (window()->isVisible());
        pressMenuButton();
        EXPECT_TRUE (window()->isVisible());
        // The window keeps the view that was last chosen across a hide and show.
        EXPECT_EQ (content().getTitle(), "LIBRARY");
    }

    TEST_F (LibraryWindowTest, TitleStripDragsTheWindow)
    {
        openEditor();
        pressMenuButton();
        auto& c = content();

        // A press at y = 20 does not arm a drag; one at y = 19 does, so the drag strip covers rows
        // 0 to 19.
        c.mouseDown (makeMouseEvent (c, { 500, 20 }));
        EXPECT_FALSE (c.isDragArmed());
        c.mouseDown (makeMouseEvent (c, { 500, 19 }));
        EXPECT_TRUE (c.isDragArmed());

        const auto before = window()->getPosition();
        c.mouseDrag (makeMouseEvent (c, { 530, 59 }));
        // The drag from (500, 19) to (530, 59) moves the window by exactly that difference, (30,
        // 40).
        EXPECT_EQ (window()->getPosition(), before + juce::Point<int> (30, 40));

        ASSERT_NE (c.getKeyCatcher(), nullptr);
        EXPECT_EQ (c.getKeyCatcher()->getBounds(), juce::Rectangle<int> (100, 4, 200, 20));
    }

    TEST_F (LibraryWindowTest, WhatTheUserDidIsWhatTheFileHolds)
    {
        // A default library with a duplicate: the default reader keeps both.
        const auto a = makeRecord ("Alpha", 1, 1), b = makeRecord ("Bravo", 2, 2);
        FileMan::getSettingsFolder().createDirectory();
        // Alpha is written twice, and all three records are read back without the list being
        // marked modified.
        const auto content0 = QonsFile::makeLibraryFile (concat ({ a, b, a }));
        ASSERT_TRUE (LibClass::getDefaultLibraryFile().replaceWithData (content0.getData(), content0.getSize()));

        openEditor();
        pressMenuButton();
        content().getTab (1).mouseDown (makeMouseEvent (content().getTab (1), { 10, 10 }));
        ASSERT_EQ (list().getNumRecords(), 3);
        EXPECT_FALSE (list().modified);

        // Load a library file and append it.
        const auto c = makeRecord ("Charlie", 2, 3), d = makeRecord ("Delta", 5, 4);
        // The file answer and the menu choice are queued before LOAD, whose menu picks "from
        // library file"; the OK in the text box confirms the append.
        dialogs.answers.add (writeTempFile ("more.m_l", QonsFile::makeLibraryFile (concat ({ c, d, c }))));
        menuAnswers.add (LibClass::fromLibraryFile);
        press (library(), LibButId::loadLibrary);
        ASSERT_TRUE (box().isVisible());
        box().okButton.mouseDown (makeMouseEvent (box().okButton, { 10, 10 }));
        // 3 + 2 = 5: the loaded file's second Charlie is not appended, whereas the default file's
        // duplicate Alpha was kept.
        ASSERT_EQ (list().getNumRecords(), 5);

        // Filter by category 2 through its button.
        auto& categoryButton = library().getCategories().getButton (2);
        click (categoryButton, { 50, 9 });
        ASSERT_TRUE (pumpUntil ([this] { return list().filterMode == 1; }));
        // visibleList holds record indices: Bravo (1) and Charlie (3) are the two records made
        // with category 2.
        EXPECT_EQ (list().visibleList, juce::Array<int> ({ 1, 3 }));
        EXPECT_EQ (library().getCategoryCaption().getText(), ProgramCategoryNames::getName (2));

        // Select Charlie: it becomes the current program.
        clickRow (1);
        // Row 1 of the filtered list is record 3, so selectedRecord counts in records rather than
        // visible rows; selecting it loads Charlie into the edit buffer.
        EXPECT_EQ (list().selectedRecord, 3);
        EXPECT_EQ (editBufferBytes(), c);

        // Rename it through the text box.
        press (library(), LibButId::rename);
        box().nameEditor.setText ("Charles");
        box().okButton.mouseDown (makeMouseEvent (box().okButton, { 10, 10 }));
        EXPECT_FALSE (box().isVisible());

        // Delete Bravo.
        clickRow (0);
        // The filter is still on, so row 0 is Bravo, record 1.
        EXPECT_EQ (list().selectedRecord, 1);
        press (library(), LibButId::remove);
        box().okButton.mouseDown (makeMouseEvent (box().okButton, { 10, 10 }));
        EXPECT_EQ (list().getNumRecords(), 4);

        // Add the current program under a new name.
        setEditBuffer (makeRecord ("Echo", 7, 5));
        press (library(), LibButId::addCurrent);
        box().nameEditor.setText ("Echo new");
        box().okButton.mouseDown (makeMouseEvent (box().okButton, { 10, 10 }));
        EXPECT_EQ (list().getNumRecords(), 5);

        // Save as.
        const auto saved = makeTempFolder().getChildFile ("mine");
        dialogs.answers.add (saved);
        // The save dialog answers with a name that has no extension, and the file is written with
        // ".m_l" added.
        press (library(), LibButId::save);
        juce::MemoryBlock savedContent;
        ASSERT_TRUE (saved.withFileExtension ("m_l").loadFileAsData (savedContent));

        // The records the user made, in order.
        juce::StringArray names;
        for (int i = 0; i < list().getNumRecords(); ++i)
            names.add (getRecordName (list().records, i).trimEnd());
        EXPECT_EQ (names.joinIntoString (","), "Alpha,Alpha,Charles,Delta,Echo new");
        // The saved file decodes to exactly the list in memory, and it holds Alpha twice.
        EXPECT_EQ (QonsFile::readLibraryFile (savedContent), list().records);
        const auto expected = list().records;

        // Close with the window button, reopen: the same library; then the editor goes and
        // the default file holds it.
        content().getWindowButtons().mouseUp (makeMouseEvent (content().getWindowButtons(), { 5, 5 }));
        EXPECT_FALSE (window()->isVisible());
        pressMenuButton();
        EXPECT_TRUE (window()->isVisible());
        EXPECT_EQ (list().records, expected);

        // Deleting the editor writes the library back to the default file.
        editor.reset();
        juce::MemoryBlock defaultContent;
        ASSERT_TRUE (LibClass::getDefaultLibraryFile().loadFileAsData (defaultContent));
        EXPECT_EQ (QonsFile::readLibraryFile (defaultContent), expected);
    }

    TEST_F (LibraryWindowTest, CurrentPresetEventSelectsTheRow)
    {
        openEditor();
        pressMenuButton();
        auto& bank = *content().getPresetBankView();
        // The bank list starts on row 0, the program made current in the fixture.
        EXPECT_EQ (bank.getList().selectedRow, 0);

        processor->setCurrentProgram (40);
        // The program change reaches the list through an event that must be pumped; the list then
        // scrolls so that row 40 is at the top.
        ASSERT_TRUE (pumpUntil ([&] { return bank.getList().selectedRow == 40; }));
        EXPECT_EQ (bank.getList().topRow, 40);
    }

    //==============================================================================
    TEST_F (LibraryWindowTest, RendersEachView)
    {
        {
            // All 128 slots are written under the bank lock, each with a distinct name and
            // category slot % 26.
            const juce::ScopedLock sl (engine().getBankLock());
            for (int slot = 0; slot < 128; ++slot)
                presetBank().setProgramBlock (slot, makeRecord ("Preset " + juce::String (slot + 1), slot % 26, slot));
        }

        juce::MemoryBlock records;
        // Forty 256-byte records form the default library that tab 1 reads.
        for (int i = 0; i < 40; ++i)
            records.append (makeRecord ("Library " + juce::String (i + 1), i % 26, 100 + i).getData(), 256);

        FileMan::getSettingsFolder().createDirectory();
        const auto libraryFile = QonsFile::makeLibraryFile (records);
        LibClass::getDefaultLibraryFile().replaceWithData (libraryFile.getData(), libraryFile.getSize());

        openEditor();
        processor->setCurrentProgram (20);
        pressMenuButton();
        pump (50);

        // The second snapshot of each view uses the editor's minimum width as its scale, so the
        // small rendering is checked too.
        const float smallest = (float) TavrelAudioProcessorEditor::minimumWidth / 1148.0f;
        getRenderFolder().createDirectory();

        auto render = [&] (const juce::String& name)
        {
            for (auto [scale, suffix] : { std::pair<float, const char*> { 1.0f, "" }, { smallest, "-smallest" } })
            {
                auto& c = content();
                const auto file = getRenderFolder().getChildFile (name + suffix + ".png");
                bool written = false;
                const auto image = RenderFiles::saveSnapshot (c, file, scale, &written);
                // Each snapshot must be 1000 pixels wide times its scale, rounded, and must have
                // been written.
                EXPECT_EQ (image.getWidth(), juce::roundToInt (1000 * scale));
                EXPECT_TRUE (written) << file.getFullPathName();
            }
        };

        render ("library-window-preset-bank");

        auto& c = content();
        c.getTab (1).mouseDown (makeMouseEvent (c.getTab (1), { 10, 10 }));
        // The category is chosen and row 2 selected before rendering, so the library snapshot
        // shows a filtered list with a selection.
        library().categorySelected (26);
        clickRow (2);
        render ("library-window-library");

        press (library(), LibButId::rename);
        // The rename snapshot is taken with the text box open over the library view.
        render ("library-window-rename");

        // The pictures' pixels under the tab buttons are really drawn.
        const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
        EXPECT_NE (image.getPixelAt (70, 39), juce::Colour (0xff373535));
    }
}
