#include "LibraryTestSupport.h"

#include "engine/processor/HostStateBlocks.h"
#include "library/Plugin_Bank.h"

namespace
{
    using namespace LibraryTestSupport;

    class PresetBankTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            view = std::make_unique<Plugin_Bank> (processor.get());
            view->setBounds (0, 50, 1000, 528);

            // Distinct presets, so that every slot can be told apart.
            {
                const juce::ScopedLock sl (engine().getBankLock());
                for (int slot = 0; slot < 128; ++slot)
                    presetBank().setProgramBlock (slot, makeRecord ("Preset " + juce::String (slot), slot % 26, slot));
            }

            processor->setCurrentProgram (0);
        }

        void TearDown() override
        {
            view.reset();
            Fixture::TearDown();
        }

        juce::String slotName (int slot)
        {
            const juce::ScopedLock sl (engine().getBankLock());
            return presetBank().getProgramName (slot);
        }

        void chooseMenu (int loadOrSaveId, int item)
        {
            menuAnswers.add (item);

            for (int i = 0; i < 6; ++i)
                if (view->getButton (i).getCommandId() == loadOrSaveId)
                    view->getButton (i).notifyClicked();
        }

        /** The preset bank as the host state holds it: the bank block, without the session. */
        juce::MemoryBlock hostState()
        {
            juce::MemoryBlock block;
            processor->getPresetBankBlob (block);
            return block;
        }

        juce::MemoryBlock hostPreset()
        {
            juce::MemoryBlock block;
            processor->getCurrentProgramStateInformation (block);
            return block;
        }

        std::unique_ptr<Plugin_Bank> view;
    };

    //==============================================================================
    TEST_F (PresetBankTest, SavedFilesAreTheHostStateBlocksByteForByte)
    {
        // An edit of slot 7's program, not yet stored.
        processor->setCurrentProgram (7);
        const auto edited = makeRecord ("Preset 7", 2, 4242);
        setEditBuffer (edited);
        const auto folder = makeTempFolder();

        dialogs.answers.add (folder.getChildFile ("bank"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetBankFile);
        EXPECT_EQ (dialogs.requests.back().initialFile.getFileName(), "Rized Preset Bank");
        juce::MemoryBlock bankFile;
        ASSERT_TRUE (folder.getChildFile ("bank.fxb").loadFileAsData (bankFile));
        EXPECT_EQ (bankFile.getSize(), 33050u);
        EXPECT_EQ (bankFile, hostState());

        dialogs.answers.add (folder.getChildFile ("one"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        juce::MemoryBlock presetFile;
        ASSERT_TRUE (folder.getChildFile ("one.fxp").loadFileAsData (presetFile));
        EXPECT_EQ (presetFile.getSize(), 285u);
        EXPECT_EQ (presetFile, hostPreset());

        // Saving a preset stored the edit buffer into the current slot first.
        EXPECT_EQ (slotBytes (7), edited);
    }

    TEST_F (PresetBankTest, SavingAPresetWritesTheProgramItNames)
    {
        const auto folder = makeTempFolder();
        auto presetFile = [] (const juce::MemoryBlock& record)
        {
            juce::MemoryBlock blob;
            HostStateBlocks::appendStringToBlock (HostStateBlocks::getPresetHeader(), blob);
            blob.append (record.getData(), record.getSize());
            return blob;
        };

        // Slot 5 current; then bank A, whose slot 5 is "Perc Organ", is loaded into the presets.
        processor->setCurrentProgram (5);
        const auto beingEdited = editBufferBytes();
        const auto percOrgan = makeRecord ("Perc Organ", 7, 4444);
        {
            const juce::ScopedLock sl (engine().getBankLock());
            engine().getBank (0)->setProgramBlock (5, percOrgan);
        }
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadFromBankA);
        ASSERT_EQ (slotBytes (5), percOrgan);

        dialogs.answers.add (folder.getChildFile ("perc"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        EXPECT_EQ (shownMenus.back()[0].text, "Save Perc Organ Preset as");
        EXPECT_EQ (dialogs.requests.back().initialFile.getFileName(), "Perc Organ");

        juce::MemoryBlock written;
        ASSERT_TRUE (folder.getChildFile ("perc.fxp").loadFileAsData (written));
        EXPECT_EQ (written, presetFile (percOrgan));
        EXPECT_EQ (slotBytes (5), percOrgan);
        EXPECT_EQ (editBufferBytes(), beingEdited);
        EXPECT_EQ (engine().currentPresetIndex.load(), 5);

        // An edit of the program the slot holds is what is saved, and the slot takes it.
        processor->setCurrentProgram (5);
        const auto editedOrgan = makeRecord ("Perc Organ", 7, 4545);
        setEditBuffer (editedOrgan);
        dialogs.answers.add (folder.getChildFile ("edited"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        juce::MemoryBlock writtenEdit;
        ASSERT_TRUE (folder.getChildFile ("edited.fxp").loadFileAsData (writtenEdit));
        EXPECT_EQ (writtenEdit, presetFile (editedOrgan));
        EXPECT_EQ (slotBytes (5), editedOrgan);
    }

    TEST_F (PresetBankTest, LoadedFilesRestoreThePresetsAndTheHostIsTold)
    {
        const auto folder = makeTempFolder();
        const auto savedBank = hostState();
        const auto bankFile = writeTempFile ("saved.fxb", savedBank);

        {
            const juce::ScopedLock sl (engine().getBankLock());
            for (int slot = 0; slot < 128; ++slot)
                presetBank().setProgramName (slot, "Changed");
        }

        const int before = hostChanges.count;
        dialogs.answers.add (bankFile);
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadPresetBankFile);
        EXPECT_EQ (slotName (100).trimEnd(), "Preset 100");
        EXPECT_GT (hostChanges.count, before);
        EXPECT_EQ (hostState(), savedBank);

        // A preset file becomes the current slot and the edit buffer.
        processor->setCurrentProgram (3);
        juce::MemoryBlock preset;
        HostStateBlocks::appendStringToBlock (HostStateBlocks::getPresetHeader(), preset);
        preset.append (makeRecord ("From file", 9, 77).getData(), 256);
        dialogs.answers.add (writeTempFile ("p.fxp", preset));
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadPresetFile);
        EXPECT_EQ (slotName (3).trimEnd(), "From file");
        EXPECT_EQ (editBufferBytes(), makeRecord ("From file", 9, 77));
    }

    TEST_F (PresetBankTest, LoadingAPresetBankFileReplacesTheSlotsAndNothingElse)
    {
        // A bank file saved while slot 2 was current.
        processor->setCurrentProgram (2);
        {
            const juce::ScopedLock sl (engine().getBankLock());
            for (int slot = 0; slot < 128; ++slot)
                presetBank().setProgramName (slot, "Filed " + juce::String (slot));
        }
        const auto savedBank = hostState();
        const auto bankFile = writeTempFile ("saved.fxb", savedBank);

        // Slot 7 current, and an edit that is in no slot yet.
        processor->setCurrentProgram (7);
        const auto unsavedEdit = makeRecord ("Unsaved edit", 3, 9999);
        setEditBuffer (unsavedEdit);

        dialogs.answers.add (bankFile);
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadPresetBankFile);

        EXPECT_TRUE (dialogs.messages.isEmpty());
        for (int slot : { 0, 2, 7, 127 })
            EXPECT_EQ (slotName (slot).trimEnd(), "Filed " + juce::String (slot)) << slot;
        EXPECT_EQ (engine().currentPresetIndex.load(), 7);
        EXPECT_EQ (editBufferBytes(), unsavedEdit);

        // The host's own restore of the same block still brings back its current program.
        processor->setStateInformation (savedBank.getData(), (int) savedBank.getSize());
        EXPECT_EQ (engine().currentPresetIndex.load(), 2);
        EXPECT_EQ (editBufferBytes(), slotBytes (2));
    }

    TEST_F (PresetBankTest, FilesOfTheWrongSizeOrTagAreRefusedAndChangeNothing)
    {
        juce::MemoryBlock goodPreset;
        HostStateBlocks::appendStringToBlock (HostStateBlocks::getPresetHeader(), goodPreset);
        goodPreset.append (makeRecord ("Bad", 1, 1).getData(), 256);
        auto wrongTag = goodPreset;
        static_cast<char*> (wrongTag.getData())[0] = 'X';

        struct Case { const char* what; int item; juce::MemoryBlock content; };

        const Case cases[] =
        {
            { "empty preset",      Plugin_Bank::loadPresetFile,     {} },
            { "284-byte preset",   Plugin_Bank::loadPresetFile,     juce::MemoryBlock (goodPreset.getData(), 284) },
            { "286-byte preset",   Plugin_Bank::loadPresetFile,     concat ({ goodPreset, bytes ({ 0 }) }) },
            { "preset, wrong tag", Plugin_Bank::loadPresetFile,     wrongTag },
            { "empty bank",        Plugin_Bank::loadPresetBankFile, {} },
            { "32792-byte bank",   Plugin_Bank::loadPresetBankFile, juce::MemoryBlock (32792, true) },
            { "40000-byte bank",   Plugin_Bank::loadPresetBankFile, juce::MemoryBlock (40000, true) },
            { "preset as bank",    Plugin_Bank::loadPresetBankFile, goodPreset }
        };

        const auto stateBefore = hostState();
        const auto editBefore = editBufferBytes();

        for (const auto& c : cases)
        {
            dialogs.messages.clear();
            dialogs.answers.add (writeTempFile ("wrong.bin", c.content));
            chooseMenu (LibButId::loadPreset, c.item);
            EXPECT_EQ (dialogs.messages.size(), 1) << c.what;
            EXPECT_EQ (hostState(), stateBefore) << c.what;
            EXPECT_EQ (editBufferBytes(), editBefore) << c.what;
        }

        // A file far too large is refused from its size, before it is read.
        const auto huge = makeSparseFile ("huge.fxb", 300 * 1024 * 1024);
        const auto peakBefore = getPeakResidentBytes();

        for (int item : { Plugin_Bank::loadPresetFile, Plugin_Bank::loadPresetBankFile })
        {
            dialogs.messages.clear();
            dialogs.answers.add (huge);
            chooseMenu (LibButId::loadPreset, item);
            ASSERT_EQ (dialogs.messages.size(), 1) << item;
            EXPECT_TRUE (dialogs.messages[0].contains ("\"huge.fxb\"")) << dialogs.messages[0];
        }

        EXPECT_LT (getPeakResidentBytes() - peakBefore, (juce::int64) 100 * 1024 * 1024);
        EXPECT_EQ (hostState(), stateBefore);
    }

    TEST_F (PresetBankTest, ProgramBankFilesAndSynthBanksFillTheFirstSlots)
    {
        juce::MemoryBlock five;
        for (int i = 0; i < 5; ++i)
            five.append (makeProgramDump ("Dump " + juce::String (i), i).getData(), 300);

        dialogs.answers.add (writeTempFile ("five.m_b", five));
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadProgramBankFile);
        EXPECT_EQ (slotName (4).trimEnd(), "Dump 4");
        EXPECT_EQ (slotName (5).trimEnd(), "Preset 5");

        // 130 dumps: the first 128 fill the bank, nothing lands past it.
        juce::MemoryBlock many;
        for (int i = 0; i < 130; ++i)
            many.append (makeProgramDump ("Many " + juce::String (i), i % 128).getData(), 300);

        dialogs.answers.add (writeTempFile ("many.m_b", many));
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadProgramBankFile);
        EXPECT_EQ (slotName (127).trimEnd(), "Many 127");
        {
            const juce::ScopedLock sl (engine().getBankLock());
            EXPECT_EQ (presetBank().bankData.size(), 32768);
        }

        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadFromBankA + 1);
        for (int slot : { 0, 64, 127 })
        {
            const juce::ScopedLock sl (engine().getBankLock());
            EXPECT_EQ (presetBank().getProgram (slot), engine().getBank (1)->getProgram (slot)) << slot;
        }

        const auto& loadMenu = shownMenus.back();
        EXPECT_EQ (loadMenu.back().text, "Load From Program Bank C");
    }

    TEST_F (PresetBankTest, SaveProposesATrimmedLegalName)
    {
        processor->setCurrentProgram (2);
        {
            const juce::ScopedLock sl (engine().getBankLock());
            presetBank().setProgramName (2, "../../x");
        }

        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        EXPECT_EQ (shownMenus.back()[0].text, "Save ../../x Preset as");
        ASSERT_FALSE (dialogs.requests.empty());
        const auto proposed = dialogs.requests.back().initialFile;
        EXPECT_EQ (proposed.getParentDirectory(), FileMan::getSettingsFolder());

        {
            const juce::ScopedLock sl (engine().getBankLock());
            presetBank().setProgramName (2, "Untitled");
        }
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        EXPECT_EQ (shownMenus.back()[0].text, "Save Untitled Preset as");
        EXPECT_EQ (dialogs.requests.back().initialFile.getFileName(), "Untitled");
    }

    TEST_F (PresetBankTest, RowClicksApplyAndRenameKeepsOrChangesTheName)
    {
        auto& list = view->getList();
        const int before = hostChanges.count;
        click (list, { 100, 34 * 3 + 10 });
        EXPECT_EQ (engine().currentPresetIndex.load(), 3);
        EXPECT_EQ (editBufferBytes(), slotBytes (3));
        EXPECT_GT (hostChanges.count, before);
        EXPECT_TRUE (view->getButton (3).isVisible());   // RENAME
        EXPECT_FALSE (view->getButton (2).isVisible());  // APPLY

        view->getButton (3).notifyClicked();
        auto* box = view->getRenameBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->titleLabel.getText(), "Rename Preset 3:");
        EXPECT_EQ (box->nameEditor.getText(), "Preset 3") << "without the blanks that pad it to 16";
        EXPECT_EQ (box->categoryIndex, 3);

        // Category only: an empty name keeps the old one.
        box->nameEditor.setText ({});
        box->categoryIndex = 9;
        box->okButton.notifyClicked();
        EXPECT_FALSE (box->isVisible());
        EXPECT_EQ (slotName (3).trimEnd(), "Preset 3");
        {
            const juce::ScopedLock sl (engine().getBankLock());
            EXPECT_EQ (presetBank().getProgramCategory (3), 9);
        }

        view->getButton (3).notifyClicked();
        box->nameEditor.setText ("Renamed");
        box->cancelButton.notifyClicked();
        EXPECT_EQ (slotName (3).trimEnd(), "Preset 3");

        view->getButton (3).notifyClicked();
        box->nameEditor.setText ("Renamed");
        box->okButton.notifyClicked();
        EXPECT_EQ (slotName (3).trimEnd(), "Renamed");
    }

    TEST_F (PresetBankTest, SetCurrentStoresTheEditedProgramUnderANewName)
    {
        processor->setCurrentProgram (5);
        setEditBuffer (makeRecord ("--- init", 4, 555));

        view->getButton (4).notifyClicked();
        auto* box = view->getSetCurrentBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->nameEditor.getText(), "Untitled");
        EXPECT_EQ (box->chosenSlot, 5);
        EXPECT_EQ (box->chosenSlotText, "6    Preset 5        ");

        menuAnswers.add (1009);
        click (*box, box->chooserBounds.getCentre());
        EXPECT_EQ (box->chosenSlot, 9);
        EXPECT_EQ (box->chosenSlotText, "10    Preset 9        ");
        ASSERT_EQ (shownMenus.back().size(), 128u);

        box->nameEditor.setText ("My sound");
        box->okButton.notifyClicked();
        EXPECT_FALSE (box->isVisible());
        EXPECT_EQ (slotName (9).trimEnd(), "My sound");
        EXPECT_EQ (engine().currentPresetIndex.load(), 9);
        auto expected = makeRecord ("My sound", 4, 555);
        EXPECT_EQ (slotBytes (9), expected);
        EXPECT_EQ (editBufferBytes(), expected);
    }

    TEST_F (PresetBankTest, ShowingFollowsTheCurrentPreset)
    {
        auto& list = view->getList();
        engine().currentPresetIndex = -1;
        view->selectCurrentPreset();
        EXPECT_EQ (engine().currentPresetIndex.load(), 0);
        EXPECT_EQ (list.selectedRow, 0);

        engine().currentPresetIndex = 120;
        view->selectCurrentPreset();
        EXPECT_EQ (list.selectedRow, 120);
        EXPECT_EQ (list.selectedSlot, 120);
        EXPECT_EQ (list.topRow, 113);
        EXPECT_EQ (list.scrollPosition, 0);
    }

    TEST_F (PresetBankTest, PopupAndDoubleClicks)
    {
        struct RowLog final : public PlugFileListener
        {
            void presetRowClicked (int code, int) override   { codes.add (code); }
            void presetRowDoubleClicked (int, int) override  { ++doubles; }
            juce::Array<int> codes;
            int doubles = 0;
        } log;

        auto& list = view->getList();
        list.addListener (&log);

        click (list, { 100, 10 }, EditorTest::popupClick());
        click (list, { 200, 10 }, EditorTest::popupClick());
        click (list, { 100, 5000 });
        EXPECT_EQ (log.codes, juce::Array<int> ({ 65, 90, 65, 88, 65 }));
        EXPECT_EQ (list.selectedRow, 127);

        list.mouseDoubleClick (makeMouseEvent (list, { 100, 10 }));
        EXPECT_EQ (log.doubles, 1);

        // With 128 rows and 15 in view, the end of the list is row 113.
        for (int i = 0; i < 200; ++i)
            list.mouseWheelMove (makeMouseEvent (list, { 100, 10 }), { 0.0f, -1.0f, false, false, false });
        EXPECT_EQ (list.topRow, 113);
    }

    TEST_F (PresetBankTest, AViewDeletedDuringItsDialogIsNotTouchedAfterwards)
    {
        const auto target = makeTempFolder().getChildFile ("gone.fxb");

        FileMan::Script script;
        script.chooseFile = [&] (const FileMan::DialogRequest&)
        {
            view.reset();      // the host closes the editor while the dialog is open
            return target;
        };
        FileMan::setScript (script);

        menuAnswers.add (Plugin_Bank::savePresetBankFile);
        auto* save = &view->getButton (1);
        save->notifyClicked();

        EXPECT_EQ (view, nullptr);
        EXPECT_FALSE (target.exists());
    }
}
