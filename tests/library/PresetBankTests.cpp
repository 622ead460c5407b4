/*
 * Tests the preset bank view, Plugin_Bank, built directly on the fixture's processor: the menus
 * behind its LOAD and SAVE buttons, row clicks, and the RENAME and SET CURRENT boxes, along with
 * the files they read and write. SetUp fills all 128 slots with distinct programs and makes slot 0
 * current. Helpers turn knobs, connect a SimulatedSynth to the engine's ports, and restore
 * projects either in place or into a fresh processor, either of which a test can do at any point.
 * Several tests loop over a table of roads, and each iteration seeds slot 3 or 5 again before
 * acting, so one case does not change the next. Menu and dialog answers are queued before the
 * click that shows the menu or dialog.
 */
#include "LibraryTestSupport.h"

#include "engine/processor/HostStateBlocks.h"
#include "library/Plugin_Bank.h"
#include "sim/SimulatedSynth.h"

#include <functional>

namespace
{
    using namespace LibraryTestSupport;

    class PresetBankTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // The view gets the same bounds the library window gives it, so row positions match
            // the window tests.
            view = std::make_unique<Plugin_Bank> (processor.get());
            view->setBounds (0, 50, 1000, 528);

            // Distinct presets, so that every slot can be told apart.
            {
                // Every slot gets "Preset n", category n % 26 and its own third value, so any two
                // slots hold different bytes.
                const juce::ScopedLock sl (engine().getBankLock());
                for (int slot = 0; slot < 128; ++slot)
                    presetBank().setProgramBlock (slot, makeRecord ("Preset " + juce::String (slot), slot % 26, slot));
            }

            // Slot 0 is current before each test starts.
            processor->setCurrentProgram (0);
        }

        void TearDown() override
        {
            // The view holds the processor, so it is deleted before the base fixture tears down.
            view.reset();
            Fixture::TearDown();
        }

        juce::String slotName (int slot)
        {
            // Names come back padded with blanks, so callers trimEnd() before comparing.
            const juce::ScopedLock sl (engine().getBankLock());
            return presetBank().getProgramName (slot);
        }

        void chooseMenu (int loadOrSaveId, int item)
        {
            // The answer is queued first because the click opens the menu that consumes it; only
            // the view's first six buttons are searched for the LOAD or SAVE command id.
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

        static juce::MemoryBlock presetFileOf (const juce::MemoryBlock& record)
        {
            // The preset header string followed by the record: with a 256-byte record this is the
            // 285-byte .fxp that SAVE writes and the host's current program state matches.
            juce::MemoryBlock blob;
            HostStateBlocks::appendStringToBlock (HostStateBlocks::getPresetHeader(), blob);
            blob.append (record.getData(), record.getSize());
            return blob;
        }

        /** A knob turned in the editor: the byte moves one step, and the synthesizer hears it. */
        void turnKnob (int index)
        {
            const int maximum = engine().paramInfo.getMaximum (index);
            // The value is the byte plus one, modulo maximum + 1. With a maximum of 127, 40
            // becomes 41 and 127 wraps to 0, so the byte changes whenever the maximum is above 0.
            const int value = (static_cast<const juce::uint8*> (editBufferBytes().getData())[index] + 1) % (maximum + 1);
            processor->setParameterFromEditor (index, value, true, true);
        }

        /** A click on a row the list shows. */
        void clickRow (int row)
        {
            auto& list = view->getList();
            // Only rows in the visible window can be clicked: y = 34 × (row − topRow) + 10, so
            // with topRow 0, row 5 is hit at y = 180.
            ASSERT_TRUE (row >= list.topRow && row < list.topRow + list.getVisibleRows()) << row;
            click (list, { 100, 34 * (row - list.topRow) + 10 });
        }

        /** The slot given the program, clicked in the list and a knob turned. */
        void clickAndEdit (int slot, const juce::MemoryBlock& program)
        {
            {
                // The slot is written before the click, so the click loads this program into the
                // edit buffer, and the knob turned after it makes the edit differ from the slot.
                const juce::ScopedLock sl (engine().getBankLock());
                presetBank().setProgramBlock (slot, program);
            }

            clickRow (slot);
            turnKnob (20);
        }

        /** The simulated synthesizer on the engine's ports, applying each edit to the sound
            it plays as the engine maps it.
        */
        void connectSynth (SimulatedSynth& synth)
        {
            // Index i holds the program byte the engine maps NRPN i to, so each edit the
            // synthesizer receives lands on the same byte the engine changed.
            std::vector<int> targets;

            for (int number = 0; number < ParamInfoTable::numNrpns; ++number)
                targets.push_back (engine().paramInfo.getProgramByteForNrpn (number));

            synth.setNrpnTargets (targets);
            openSynthPorts();
        }

        void openSynthPorts()
        {
            auto& ports = engine().getPorts();
            // Both device lists are refreshed before the simulated synthesizer's ports are found
            // by name; this must happen again for each new processor.
            ports.updateDeviceList (true);
            ports.updateDeviceList (false);
            engine().openPort (true, ports.getDeviceNames (true).indexOf (SimulatedSynth::defaultFromSynthName));
            engine().openPort (false, ports.getDeviceNames (false).indexOf (SimulatedSynth::defaultToSynthName));
        }

        /** RENAME of the selected slot, OK: an empty name keeps the slot's, a negative
            category keeps the one the box shows.
        */
        void renameSelected (const juce::String& name, int category = -1)
        {
            // Button 3 is RENAME; the box must exist once it is clicked.
            view->getButton (3).notifyClicked();
            auto* box = view->getRenameBox();
            ASSERT_NE (box, nullptr);
            box->nameEditor.setText (name);

            // A negative category leaves the box's category as shown, which starts as the slot's
            // own.
            if (category >= 0)
                box->categoryIndex = category;

            box->okButton.notifyClicked();
        }

        /** The host restores a project: into a new instance, whose page is shown afresh
            (the old instance and its page gone first), or into the same one.
        */
        void reopenProject (const juce::MemoryBlock& project, bool newInstance)
        {
            if (newInstance)
            {
                // The view goes before the processor it points to. The counting listener is moved
                // to the new processor, so hostChanges keeps counting, and the ports are opened
                // again for its engine.
                view.reset();
                processor->removeListener (&hostChanges);
                processor.reset();
                processor = std::make_unique<TavrelAudioProcessor> (false, driver, 0);
                processor->addListener (&hostChanges);
                openSynthPorts();
                view = std::make_unique<Plugin_Bank> (processor.get());
                view->setBounds (0, 50, 1000, 528);
            }

            processor->setStateInformation (project.getData(), (int) project.getSize());
            // As a freshly shown page would, the view selects whichever preset the restore made
            // current.
            view->selectCurrentPreset();
        }

        void reopenProject (bool newInstance)
        {
            // The project is the processor's own full state, saved and restored unchanged.
            juce::MemoryBlock project;
            processor->getStateInformation (project);
            reopenProject (project, newInstance);
        }

        /** SAVE, "Save ... Preset as", into a new file: what the file holds. */
        juce::MemoryBlock saveCurrentPreset()
        {
            // The file name is the same each time, but each call gets a new temporary folder. If
            // nothing is written, the block stays empty and the caller's comparison fails.
            const auto file = makeTempFolder().getChildFile ("saved.fxp");
            dialogs.answers.add (file);
            chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);

            juce::MemoryBlock written;
            file.loadFileAsData (written);
            return written;
        }

        static SimulatedSynth::Record toSynthRecord (const juce::MemoryBlock& program)
        {
            // Copies at most the record's size; any bytes the program lacks stay zero from the
            // value initialization.
            SimulatedSynth::Record record {};
            std::copy_n (static_cast<const juce::uint8*> (program.getData()), juce::jmin (record.size(), program.getSize()),
                         record.begin());
            return record;
        }

        static juce::MemoryBlock withLabel (const juce::MemoryBlock& record, const juce::String& name, int category)
        {
            // A copy of the record with its name field refitted and its category byte set; the
            // original is untouched.
            auto labelled = record;
            auto* bytes = static_cast<juce::uint8*> (labelled.getData());
            ProgramRecord::fitName (name, bytes + ProgramRecord::nameStart);
            bytes[ProgramRecord::categoryByte] = (juce::uint8) category;
            return labelled;
        }

        /** The program names and the current program as the host reads them. */
        juce::StringArray hostProgramView()
        {
            // The host's names for all programs, with the current program index appended as the
            // last entry, so one comparison covers both.
            juce::StringArray names;
            for (int i = 0; i < processor->getNumPrograms(); ++i)
                names.add (processor->getProgramName (i));
            names.add (juce::String (processor->getCurrentProgram()));
            return names;
        }

        std::unique_ptr<Plugin_Bank> view;
    };

    //==============================================================================
    TEST_F (PresetBankTest, SavedFilesAreTheHostStateBlocksByteForByte)
    {
        // An edit of slot 7's program, not yet stored.
        processor->setCurrentProgram (7);
        // The turned knob exists only in the edit buffer, so the assertion below shows slot 7 does
        // not yet hold it.
        turnKnob (20);
        const auto edited = editBufferBytes();
        ASSERT_NE (edited, slotBytes (7));
        const auto folder = makeTempFolder();

        // Answered without an extension, the bank is saved as "bank.fxb".
        dialogs.answers.add (folder.getChildFile ("bank"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetBankFile);
        EXPECT_EQ (dialogs.requests.back().initialFile.getFileName(), "Rized Preset Bank");
        juce::MemoryBlock bankFile;
        ASSERT_TRUE (folder.getChildFile ("bank.fxb").loadFileAsData (bankFile));
        EXPECT_EQ (bankFile.getSize(), 33050u);
        // The bank file is byte for byte the block the host stores as the preset bank.
        EXPECT_EQ (bankFile, hostState());

        dialogs.answers.add (folder.getChildFile ("one"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        juce::MemoryBlock presetFile;
        ASSERT_TRUE (folder.getChildFile ("one.fxp").loadFileAsData (presetFile));
        EXPECT_EQ (presetFile.getSize(), 285u);
        // The preset file equals the host's current program state information.
        EXPECT_EQ (presetFile, hostPreset());

        // Saving a preset stored the edit buffer into the current slot.
        EXPECT_EQ (slotBytes (7), edited);
    }

    TEST_F (PresetBankTest, SavingAPresetWritesTheProgramItNames)
    {
        const auto folder = makeTempFolder();

        // Slot 5 current; then bank A, whose slot 5 is "Perc Organ", is loaded into the presets.
        processor->setCurrentProgram (5);
        const auto beingEdited = editBufferBytes();
        const auto percOrgan = makeRecord ("Perc Organ", 7, 4444);
        {
            const juce::ScopedLock sl (engine().getBankLock());
            // Bank 0 is the source for "Load From Bank A"; its slot 5 is changed before the load,
            // so the load can be seen to copy it.
            engine().getBank (0)->setProgramBlock (5, percOrgan);
        }
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadFromBankA);
        ASSERT_EQ (slotBytes (5), percOrgan);

        dialogs.answers.add (folder.getChildFile ("perc"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        // The first item of the SAVE menu names the program the slot holds, and the dialog
        // proposes that name.
        EXPECT_EQ (shownMenus.back()[0].text, "Save Perc Organ Preset as");
        EXPECT_EQ (dialogs.requests.back().initialFile.getFileName(), "Perc Organ");

        juce::MemoryBlock written;
        ASSERT_TRUE (folder.getChildFile ("perc.fxp").loadFileAsData (written));
        EXPECT_EQ (written, presetFileOf (percOrgan));
        EXPECT_EQ (slotBytes (5), percOrgan);
        // The program came from the slot and was not edited, so the save writes the slot and
        // leaves the edit buffer and the current index alone.
        EXPECT_EQ (editBufferBytes(), beingEdited);
        EXPECT_EQ (engine().currentPresetIndex.load(), 5);

        // An edit of the program the slot holds is what is saved, and the slot takes it.
        processor->setCurrentProgram (5);
        turnKnob (20);
        const auto editedOrgan = editBufferBytes();
        ASSERT_NE (editedOrgan, percOrgan);
        dialogs.answers.add (folder.getChildFile ("edited"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        juce::MemoryBlock writtenEdit;
        ASSERT_TRUE (folder.getChildFile ("edited.fxp").loadFileAsData (writtenEdit));
        EXPECT_EQ (writtenEdit, presetFileOf (editedOrgan));
        EXPECT_EQ (slotBytes (5), editedOrgan);
    }

    TEST_F (PresetBankTest, APresetSaveStoresOnlyTheProgramThatCameFromItsSlot)
    {
        SimulatedSynth synth (*driver);
        openSynthPorts();

        // Slot 5 holds one "Init Prog"; the synthesizer and its mirrors hold another.
        const auto slotsOwn = makeRecord ("Init Prog", 0, 111);
        const auto another = makeRecord ("Init Prog", 0, 222);
        SimulatedSynth::Record anotherRecord;
        std::copy_n (static_cast<const juce::uint8*> (another.getData()), 256, anotherRecord.begin());
        {
            const juce::ScopedLock sl (engine().getBankLock());
            presetBank().setProgramBlock (5, slotsOwn);

            // Programs 9 to 11 of all three engine banks, and of the synthesizer, hold the other
            // record, so each road below brings it in whichever of these it addresses.
            for (int bank = 0; bank < 3; ++bank)
                for (int program = 9; program < 12; ++program)
                    engine().getBank (bank)->setProgramBlock (program, another);
        }
        for (int bank = 0; bank < 3; ++bank)
            for (int program = 9; program < 12; ++program)
                synth.setProgram (bank, program, anotherRecord);
        synth.setEditBuffer (anotherRecord);

        auto hostParameter = [this] (int index, int value)
        {
            // The host parameter takes a normalized value, so program 9 is sent as 9 / 127.
            processor->getParameters()[index]->setValue ((float) value / 127.0f);
        };

        struct Road { const char* what; std::function<void()> load; };
        const Road roads[] =
        {
            { "synthesizer's edit-buffer dump", [&] { synth.sendEditBufferDump(); } },
            { "synthesizer's program dump",     [&] { synth.sendProgramDump (1, 10); } },
            { "synthesizer's program change",   [&] { synth.changeProgram (0, 11); } },
            { "host's program parameter",       [&] { hostParameter (HostParameterIndex::program, 9); } },
            { "host's state restore",           [&]
                {
                    // A project saved while the other program was edited, restored after
                    // slot 5 was chosen again.
                    synth.sendEditBufferDump();
                    // The state is captured while the other program is in the edit buffer; slot 5
                    // is then clicked, and the old state is restored over it.
                    ASSERT_TRUE (synth.waitUntilIdle());
                    ASSERT_TRUE (pumpUntil ([&] { return editBufferBytes() == another; }));
                    juce::MemoryBlock state;
                    processor->getStateInformation (state);
                    clickRow (5);
                    ASSERT_EQ (editBufferBytes(), slotsOwn);
                    processor->setStateInformation (state.getData(), (int) state.getSize());
                } }
        };

        const auto folder = makeTempFolder();

        for (const auto& road : roads)
        {
            SCOPED_TRACE (road.what);

            // Slot 5 chosen in the list, then another program of the same name loaded and edited.
            {
                // Slot 5 is reset on every pass, so the previous road's save cannot change what
                // this one starts from.
                const juce::ScopedLock sl (engine().getBankLock());
                presetBank().setProgramBlock (5, slotsOwn);
            }
            clickRow (5);
            ASSERT_EQ (editBufferBytes(), slotsOwn);
            road.load();
            ASSERT_TRUE (synth.waitUntilIdle());
            ASSERT_TRUE (pumpUntil ([&] { return editBufferBytes() == another; }));
            turnKnob (20);
            const auto editedOther = editBufferBytes();

            const auto file = folder.getNonexistentChildFile ("saved", ".fxp");
            dialogs.answers.add (file);
            chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
            EXPECT_EQ (shownMenus.back()[0].text, "Save Init Prog Preset as");

            juce::MemoryBlock written;
            ASSERT_TRUE (file.loadFileAsData (written));
            // Whatever road brought the other program in, the save writes slot 5's own program;
            // the slot keeps it, the edited other program stays only in the edit buffer, and slot
            // 5 stays current.
            EXPECT_EQ (written, presetFileOf (slotsOwn));
            EXPECT_EQ (slotBytes (5), slotsOwn);
            EXPECT_EQ (editBufferBytes(), editedOther);
            EXPECT_EQ (engine().currentPresetIndex.load(), 5);
        }

        // The slot's own program, loaded and edited, is saved and stored; edited further, again.
        clickRow (5);
        // Once the slot's own program is loaded again, each save writes the current edit and
        // stores it, on both passes.
        for (int pass = 0; pass < 2; ++pass)
        {
            turnKnob (20 + pass);
            const auto edited = editBufferBytes();
            const auto file = folder.getNonexistentChildFile ("own", ".fxp");
            dialogs.answers.add (file);
            chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);

            juce::MemoryBlock written;
            ASSERT_TRUE (file.loadFileAsData (written)) << pass;
            EXPECT_EQ (written, presetFileOf (edited)) << pass;
            EXPECT_EQ (slotBytes (5), edited) << pass;
        }

        // A reopened project whose sound is its current slot's program: its edits are saved
        // into the slot as well.
        juce::MemoryBlock project;
        // The project is saved while slot 5's own edited program is current; the synthesizer dump
        // then replaces the buffer, and the restore brings back the slot's program.
        processor->getStateInformation (project);
        synth.sendEditBufferDump();
        ASSERT_TRUE (synth.waitUntilIdle());
        ASSERT_TRUE (pumpUntil ([&] { return editBufferBytes() == another; }));
        processor->setStateInformation (project.getData(), (int) project.getSize());
        ASSERT_EQ (editBufferBytes(), slotBytes (5));

        turnKnob (22);
        const auto editedAfterReopen = editBufferBytes();
        dialogs.answers.add (folder.getChildFile ("reopened"));
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        EXPECT_EQ (slotBytes (5), editedAfterReopen);
    }

    TEST_F (PresetBankTest, APresetSaveWhoseWriteFailsChangesNoSlot)
    {
        // Slot 3 chosen in the list and edited; a preset file of it already on disk.
        clickRow (3);
        turnKnob (20);
        const auto edited = editBufferBytes();
        const auto slotBefore = slotBytes (3);
        ASSERT_NE (edited, slotBefore);

        const auto file = makeTempFolder().getChildFile ("kept.fxp");
        const auto oldContent = presetFileOf (makeRecord ("On disk", 1, 1));
        ASSERT_TRUE (file.replaceWithData (oldContent.getData(), oldContent.getSize()));

        const auto stateBefore = hostState();
        const auto hostViewBefore = hostProgramView();

        dialogs.answers.add (file);
        {
            // Writing fails only inside this scope, so the retry below writes normally.
            ScopedWriteFailure failure;
            chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        }

        // One message is shown, and the file on disk keeps its old content.
        ASSERT_EQ (dialogs.messages.size(), 1);
        EXPECT_TRUE (dialogs.messages[0].startsWith ("File not saved")) << dialogs.messages[0];
        EXPECT_TRUE (dialogs.messages[0].contains ("left as it was")) << dialogs.messages[0];
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (file.loadFileAsData (onDisk));
        EXPECT_EQ (onDisk, oldContent);

        EXPECT_EQ (slotBytes (3), slotBefore);
        EXPECT_EQ (hostState(), stateBefore);
        // Pending audio-thread events are delivered before the host's view is read, so a program
        // change or rename the failed save caused would show up here.
        processor->deliverAudioThreadEvents();
        EXPECT_EQ (hostProgramView(), hostViewBefore);
        EXPECT_EQ (editBufferBytes(), edited);

        // Written the second time: the file and the slot hold the edit.
        dialogs.answers.add (file);
        // With writing working again, the same file and the slot both take the edit.
        chooseMenu (LibButId::save, Plugin_Bank::savePresetFile);
        juce::MemoryBlock written;
        ASSERT_TRUE (file.loadFileAsData (written));
        EXPECT_EQ (written, presetFileOf (edited));
        EXPECT_EQ (slotBytes (3), edited);
    }

    TEST_F (PresetBankTest, APresetSaveStoresTheEditOfItsSlotAfterARenameOrAReopenedProject)
    {
        SimulatedSynth synth (*driver);
        connectSynth (synth);
        const auto ownProgram = makeRecord ("Preset 3", 3, 3);
        // A bank file of the unchanged presets, used by the last road to load the same presets
        // from a file.
        const auto sameBankFile = writeTempFile ("same.fxb", hostState());

        // Each road runs after preset 3 is clicked and a knob turned. The edit is still the
        // slot's: the file and the slot take it, under the name and category the slot shows
        // (a RENAME goes with it), the category the editor gave it staying its own.
        struct Road { const char* what; std::function<void()> run; const char* name; int category; };
        // Each road carries the name and category the saved record must have: a RENAME's own
        // values, or the slot's "Preset 3" and category 3 when nothing renamed it.
        const Road roads[] =
        {
            { "renamed",                                  [&] { renameSelected ("Renamed", 9); },  "Renamed",  9 },
            { "its category changed by RENAME",           [&] { renameSelected ({}, 12); },        "Preset 3", 12 },
            { "project reopened in a new instance",       [&] { reopenProject (true); },           "Preset 3", 3 },
            { "project reopened in the same instance",    [&] { reopenProject (false); },          "Preset 3", 3 },
            { "renamed, then the project reopened",       [&] { renameSelected ("Renamed", 9); reopenProject (true); },
                                                                                                   "Renamed",  9 },
            { "project reopened, then renamed",           [&] { reopenProject (true); renameSelected ("Renamed", 9); },
                                                                                                   "Renamed",  9 },
            { "a category chosen in the editor, renamed", [&]
                {
                    // The category is set through the editor before a RENAME that passes no
                    // category, so the box shows 20 and keeps it.
                    processor->setParameterFromEditor (ProgramRecord::categoryByte, 20, true, true);
                    renameSelected ("Renamed");
                },                                                                                 "Renamed",  20 },
            { "renamed twice, reopened between",          [&]
                {
                    renameSelected ("First", 9);
                    reopenProject (true);
                    renameSelected ("Second", 10);
                },                                                                                 "Second",   10 },
            { "the same presets loaded from a file",      [&]
                {
                    dialogs.answers.add (sameBankFile);
                    chooseMenu (LibButId::loadPreset, Plugin_Bank::loadPresetBankFile);
                },                                                                                 "Preset 3", 3 }
        };

        for (const auto& road : roads)
        {
            SCOPED_TRACE (road.what);
            // Slot 3 is seeded again and edited on every road, so each road starts from the same
            // edit.
            clickAndEdit (3, ownProgram);
            road.run();
            ASSERT_EQ (engine().currentPresetIndex.load(), 3);

            // Saved twice, the second time after another turn: the name stays, the edit grows.
            for (int knob : { 0, 21 })
            {
                if (knob > 0)
                    turnKnob (knob);

                const auto edit = editBufferBytes();
                // The expected record is the edit relabelled with the road's name and category; it
                // must differ from the slot's original, or the check would prove nothing.
                const auto expected = withLabel (edit, road.name, road.category);
                ASSERT_NE (expected, ownProgram);

                EXPECT_EQ (saveCurrentPreset(), presetFileOf (expected)) << "knob " << knob;
                EXPECT_EQ (shownMenus.back()[0].text, "Save " + juce::String (road.name) + " Preset as") << "knob " << knob;
                // Each save stores the relabelled edit into slot 3 and leaves the edit buffer as
                // it was.
                EXPECT_EQ (slotBytes (3), expected) << "knob " << knob;
                EXPECT_EQ (editBufferBytes(), edit) << "knob " << knob;
            }

            // The synthesizer plays what the file holds.
            ASSERT_TRUE (synth.waitUntilIdle());
            // Bytes 20 and 21 are the two knobs turned, and the synthesizer must hold the same
            // values as the edit buffer.
            for (int byte : { 20, 21 })
                EXPECT_EQ (synth.getEditBuffer()[(size_t) byte], static_cast<const juce::uint8*> (editBufferBytes().getData())[byte])
                    << "byte " << byte;
        }
    }

    TEST_F (PresetBankTest, AProjectOfTheEarlierVersionFallsBackToTheNameRule)
    {
        SimulatedSynth synth (*driver);
        connectSynth (synth);
        const auto ownProgram = makeRecord ("Preset 3", 3, 3);
        // A project cut to this size has the bank block and the session but nothing after them.
        const int earlierSize = HostStateBlocks::bankBlobSize + HostStateBlocks::sessionSize;

        auto loadFromSynth = [&] (const juce::String& name)
        {
            const auto program = makeRecord (name, 5, 999);
            synth.setEditBuffer (toSynthRecord (program));
            synth.sendEditBufferDump();
            ASSERT_TRUE (synth.waitUntilIdle());
            // The dump replaces the edit buffer with a program of the given name, category 5, that
            // no slot holds.
            ASSERT_TRUE (pumpUntil ([&] { return editBufferBytes() == program; }));
        };

        // Preset 3 clicked and a knob turned; perhaps another program loaded; the project
        // saved, perhaps as the earlier version wrote it or damaged, and reopened.
        struct Case
        {
            const char* what;
            std::function<void()> load;
            std::function<void (juce::MemoryBlock&)> asSaved;
            bool savesTheEdit;
        };

        // earlierVersion truncates the project to earlierSize. thisVersion leaves it whole.
        // flip(offset) inverts the byte at earlierSize + offset, and does nothing if the project
        // is too short to have it.
        const auto earlierVersion = [=] (juce::MemoryBlock& project) { project.setSize ((size_t) earlierSize); };
        const auto thisVersion = [] (juce::MemoryBlock&) {};
        const auto flip = [=] (int offset)
        {
            return [=] (juce::MemoryBlock& project)
            {
                if ((int) project.getSize() > earlierSize + offset)
                    static_cast<juce::uint8*> (project.getData())[earlierSize + offset] ^= 0xff;
            };
        };

        // Traced from the table: if the project is cut to earlierSize, a loaded program named
        // "Preset 3" still counts as the slot's edit and "Other" does not. If the project is
        // whole, a loaded program of the same name does not count.
        const Case cases[] =
        {
            { "earlier version: the slot's edit",                      [] {},                              earlierVersion, true },
            { "earlier version: another program of the slot's name",   [&] { loadFromSynth ("Preset 3"); }, earlierVersion, true },
            { "earlier version: another program of another name",      [&] { loadFromSynth ("Other"); },    earlierVersion, false },
            { "before the session block: the slot's program",          [] {},
                [] (juce::MemoryBlock& project) { project.setSize ((size_t) HostStateBlocks::bankBlobSize); },  true },
            { "what follows the session cut short",                    [] {},
                [=] (juce::MemoryBlock& project) { project.setSize ((size_t) earlierSize + 5); },              true },
            { "what follows the session damaged",                      [] {},                              flip (0),       true },
            { "this version: another program of the slot's name",      [&] { loadFromSynth ("Preset 3"); }, thisVersion,    false },
            { "this version: the slot's edit",                         [] {},                              thisVersion,    true }
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            clickAndEdit (3, ownProgram);
            c.load();

            juce::MemoryBlock project;
            processor->getStateInformation (project);
            c.asSaved (project);
            // Every case restores into a new processor and view, and slot 3 must still be current
            // afterwards.
            reopenProject (project, true);
            ASSERT_EQ (engine().currentPresetIndex.load(), 3);

            // A knob turned after the reopen, then SAVE.
            turnKnob (22);
            const auto edit = editBufferBytes();
            // When the edit does not count as the slot's, the save writes the slot's bytes
            // unchanged and leaves them in place.
            const auto expected = c.savesTheEdit ? edit : slotBytes (3);

            EXPECT_EQ (saveCurrentPreset(), presetFileOf (expected));
            EXPECT_EQ (slotBytes (3), expected);
            EXPECT_EQ (editBufferBytes(), edit);
        }
    }

    TEST_F (PresetBankTest, AnotherProgramLoadedIsNoLongerTheSlotsEditWhateverItsName)
    {
        SimulatedSynth synth (*driver);
        openSynthPorts();
        const auto ownProgram = makeRecord ("Preset 3", 3, 3);

        // Another program that carries the renamed slot's name, on the synthesizer.
        const auto another = makeRecord ("Renamed", 9, 4321);
        // The other program is named "Renamed", category 9, which is exactly what the RENAME below
        // gives slot 3.
        synth.setEditBuffer (toSynthRecord (another));
        synth.setProgram (1, 40, toSynthRecord (another));
        {
            const juce::ScopedLock sl (engine().getBankLock());
            engine().getBank (1)->setProgramBlock (40, another);
        }

        struct Road { const char* what; std::function<void()> load; };
        const Road roads[] =
        {
            { "the synthesizer's edit-buffer dump", [&] { synth.sendEditBufferDump(); } },
            { "the synthesizer's program dump",     [&] { synth.sendProgramDump (1, 40); } },
            { "the synthesizer's program change",   [&] { synth.changeProgram (1, 40); } }
        };

        for (const bool reopened : { false, true })
        {
            for (const auto& road : roads)
            {
                SCOPED_TRACE (juce::String (road.what) + (reopened ? ", then the project reopened" : ""));

                // Preset 3 clicked, a knob turned, the preset renamed; then another program.
                clickAndEdit (3, ownProgram);
                // The slot's bytes are read after the rename, so they carry the new name and the
                // edit made before it.
                renameSelected ("Renamed", 9);
                const auto slotsProgram = slotBytes (3);
                road.load();
                ASSERT_TRUE (synth.waitUntilIdle());
                ASSERT_TRUE (pumpUntil ([&] { return editBufferBytes() == another; }));

                if (reopened)
                    reopenProject (true);

                turnKnob (21);
                const auto edit = editBufferBytes();
                // Even with a matching name and category, the program loaded afterwards is not
                // saved into slot 3, whether or not the project was reopened in between.
                EXPECT_EQ (saveCurrentPreset(), presetFileOf (slotsProgram));
                EXPECT_EQ (slotBytes (3), slotsProgram);
                EXPECT_EQ (editBufferBytes(), edit);
                EXPECT_EQ (engine().currentPresetIndex.load(), 3);
            }
        }
    }

    TEST_F (PresetBankTest, LoadedFilesRestoreThePresetsAndTheHostIsTold)
    {
        const auto folder = makeTempFolder();
        const auto savedBank = hostState();
        const auto bankFile = writeTempFile ("saved.fxb", savedBank);

        {
            const juce::ScopedLock sl (engine().getBankLock());
            // Every slot is renamed, so loading the bank file can be seen to restore the names.
            for (int slot = 0; slot < 128; ++slot)
                presetBank().setProgramName (slot, "Changed");
        }

        const int before = hostChanges.count;
        dialogs.answers.add (bankFile);
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadPresetBankFile);
        EXPECT_EQ (slotName (100).trimEnd(), "Preset 100");
        // The host is notified of the load, and its state block is back to the saved one exactly.
        EXPECT_GT (hostChanges.count, before);
        EXPECT_EQ (hostState(), savedBank);

        // A preset file becomes the current slot and the edit buffer.
        processor->setCurrentProgram (3);
        juce::MemoryBlock preset;
        HostStateBlocks::appendStringToBlock (HostStateBlocks::getPresetHeader(), preset);
        preset.append (makeRecord ("From file", 9, 77).getData(), 256);
        dialogs.answers.add (writeTempFile ("p.fxp", preset));
        // The preset file goes into the current slot, 3, and into the edit buffer.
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
        // The block is taken while slot 2 is current and all slots carry "Filed" names.
        const auto savedBank = hostState();
        const auto bankFile = writeTempFile ("saved.fxb", savedBank);

        // Slot 7 current, and an edit that is in no slot yet.
        processor->setCurrentProgram (7);
        const auto unsavedEdit = makeRecord ("Unsaved edit", 3, 9999);
        setEditBuffer (unsavedEdit);

        dialogs.answers.add (bankFile);
        // A bank loaded from the menu replaces only the slots: slot 7 stays current, and the edit
        // that is in no slot survives.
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

        // The presets are one byte short of and one byte over the good 285-byte preset, or have a
        // changed first header byte. The banks are empty, of two wrong sizes, or a preset offered
        // as a bank.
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

        // Each refusal shows exactly one message and changes neither the host state nor the edit
        // buffer.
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
            // The message quotes the file name in double quotes.
            EXPECT_TRUE (dialogs.messages[0].contains ("\"huge.fxb\"")) << dialogs.messages[0];
        }

        // Peak resident memory must grow by less than 100 MiB over both attempts, so the size
        // check comes before any read.
        EXPECT_LT (getPeakResidentBytes() - peakBefore, (juce::int64) 100 * 1024 * 1024);
        EXPECT_EQ (hostState(), stateBefore);
    }

    TEST_F (PresetBankTest, ProgramBankFilesAndSynthBanksFillTheFirstSlots)
    {
        juce::MemoryBlock five;
        // Five 300-byte program dumps fill slots 0 to 4; slot 5 keeps the name SetUp gave it.
        for (int i = 0; i < 5; ++i)
            five.append (makeProgramDump ("Dump " + juce::String (i), i).getData(), 300);

        dialogs.answers.add (writeTempFile ("five.m_b", five));
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadProgramBankFile);
        EXPECT_EQ (slotName (4).trimEnd(), "Dump 4");
        EXPECT_EQ (slotName (5).trimEnd(), "Preset 5");

        // 130 dumps: the first 128 fill the bank, nothing lands past it.
        juce::MemoryBlock many;
        // Of 130 dumps, only the first 128 are used; the bank stays 128 × 256 = 32768 bytes.
        for (int i = 0; i < 130; ++i)
            many.append (makeProgramDump ("Many " + juce::String (i), i % 128).getData(), 300);

        dialogs.answers.add (writeTempFile ("many.m_b", many));
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadProgramBankFile);
        EXPECT_EQ (slotName (127).trimEnd(), "Many 127");
        {
            const juce::ScopedLock sl (engine().getBankLock());
            EXPECT_EQ (presetBank().bankData.size(), 32768);
        }

        // The ids after loadFromBankA name the following banks, so + 1 copies engine bank 1 into
        // the presets.
        chooseMenu (LibButId::loadPreset, Plugin_Bank::loadFromBankA + 1);
        for (int slot : { 0, 64, 127 })
        {
            const juce::ScopedLock sl (engine().getBankLock());
            EXPECT_EQ (presetBank().getProgram (slot), engine().getBank (1)->getProgram (slot)) << slot;
        }

        const auto& loadMenu = shownMenus.back();
        // The last item of the LOAD menu is the "Program Bank C" entry.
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
        // The menu shows the raw name, while the proposed file lies directly in the settings
        // folder, so the "../" parts do not move it elsewhere.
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
        // A plain name is proposed unchanged as the file name.
        EXPECT_EQ (dialogs.requests.back().initialFile.getFileName(), "Untitled");
    }

    TEST_F (PresetBankTest, RowClicksApplyAndRenameKeepsOrChangesTheName)
    {
        auto& list = view->getList();
        const int before = hostChanges.count;
        // y = 34 × 3 + 10 = 112 hits row 3 with the list at its top. The click makes slot 3
        // current, loads it and notifies the host.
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
        // The box shows the slot's number in its title and starts with the slot's name and
        // category.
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
        // Cancel discards the typed name.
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

        // Button 4 opens the SET CURRENT box with "Untitled" as the name and the current slot
        // chosen. Its text shows the slot counted from 1, followed by the padded name.
        view->getButton (4).notifyClicked();
        auto* box = view->getSetCurrentBox();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->nameEditor.getText(), "Untitled");
        EXPECT_EQ (box->chosenSlot, 5);
        EXPECT_EQ (box->chosenSlotText, "6    Preset 5        ");

        // The chooser menu lists all 128 slots; answer 1009 chooses slot 9, shown as "10".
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
        // The stored record is the edit buffer's program, category 4, under the new name; slot 9
        // becomes current and the edit buffer takes the same bytes.
        auto expected = makeRecord ("My sound", 4, 555);
        EXPECT_EQ (slotBytes (9), expected);
        EXPECT_EQ (editBufferBytes(), expected);
    }

    TEST_F (PresetBankTest, ShowingFollowsTheCurrentPreset)
    {
        auto& list = view->getList();
        // A current index of -1 is replaced by 0 and row 0 is selected.
        engine().currentPresetIndex = -1;
        view->selectCurrentPreset();
        EXPECT_EQ (engine().currentPresetIndex.load(), 0);
        EXPECT_EQ (list.selectedRow, 0);

        engine().currentPresetIndex = 120;
        view->selectCurrentPreset();
        EXPECT_EQ (list.selectedRow, 120);
        EXPECT_EQ (list.selectedSlot, 120);
        // With 15 rows in view, 128 − 15 = 113 is the highest top row, so row 120 is shown on the
        // last page rather than at the top.
        EXPECT_EQ (list.topRow, 113);
        EXPECT_EQ (list.scrollPosition, 0);
    }

    TEST_F (PresetBankTest, PopupAndDoubleClicks)
    {
        struct RowLog final : public PlugFileListener
        {
            // Logs the first argument of each row click, in order, and counts double clicks.
            void presetRowClicked (int code, int) override   { codes.add (code); }
            void presetRowDoubleClicked (int, int) override  { ++doubles; }
            juce::Array<int> codes;
            int doubles = 0;
        } log;

        auto& list = view->getList();
        list.addListener (&log);

        click (list, { 100, 10 }, EditorTest::popupClick());
        click (list, { 200, 10 }, EditorTest::popupClick());
        // The click at y = 5000 lies below every row, and it selects the last row, 127.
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
        // The scripted dialog deletes the view while it is open, then returns a file name.
        script.chooseFile = [&] (const FileMan::DialogRequest&)
        {
            view.reset();      // the host closes the editor while the dialog is open
            return target;
        };
        FileMan::setScript (script);

        menuAnswers.add (Plugin_Bank::savePresetBankFile);
        // The button is reached before the click, since the view holding it is gone by the time
        // the dialog returns.
        auto* save = &view->getButton (1);
        save->notifyClicked();

        EXPECT_EQ (view, nullptr);
        // With the view gone, nothing is written to the chosen file.
        EXPECT_FALSE (target.exists());
    }
}
