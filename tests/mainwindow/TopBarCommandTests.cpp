/*
 * Clicks each top-bar command of an open editor with a scripted menu choice and file pick. It then
 * checks what the simulated synthesizer received and what the editor's edit buffer holds. The
 * fixture makes three programs with fixed names from a fixed random seed, and a fresh folder in
 * the home directory for program files, which TearDown deletes. The table test opens and closes
 * the editor around each case. The other tests cover a save and load round trip, failed loads and
 * saves, and a knob value sent again after a whole-program send.
 */
#include "MainWindowTestHelpers.h"

#include "mainwindow/AboutPanel.h"

using namespace MainWindowTest;

namespace
{
    using Record = SimulatedSynth::Record;

    std::vector<juce::uint8> toVector (const Record& record)
    {
        // Copies the record's bytes into a vector so it can be compared with editBuffer().
        return { record.begin(), record.end() };
    }

    juce::Array<juce::uint8> toArray (const Record& record)
    {
        // Wraps the same bytes as a juce::Array, the form passed to setProgram.
        return { record.data(), (int) record.size() };
    }

    class TopBarCommandTest : public WindowFixture
    {
    protected:
        void SetUp() override
        {
            WindowFixture::SetUp();
            // getNonexistentChildFile gives a name that does not exist yet, so the folder starts
            // empty.
            folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("tavrel-programs", {});
            folder.createDirectory();

            // A fixed seed makes the three records the same on every run, and each record carries
            // its own name.
            juce::Random random (77);
            fromFile = SimulatedSynth::makeTestRecord (random, "From A File");
            onSynth = SimulatedSynth::makeTestRecord (random, "On The Synth");
            preset = SimulatedSynth::makeTestRecord (random, "First Preset");
        }

        void TearDown() override
        {
            WindowFixture::TearDown();
            folder.deleteRecursively();
        }

        /** Everything the synthesizer received since the command, once it is idle. */
        std::vector<juce::MidiMessage> receivedSinceCommand()
        {
            // EXPECT, not ASSERT: a synthesizer that never goes idle fails the case, but the
            // messages received so far are still returned.
            EXPECT_TRUE (synth->waitUntilIdle());
            return synth->getReceivedMessages();
        }

        juce::File folder;
        Record fromFile {}, onSynth {}, preset {};
    };
}

// Each top-bar command with the menu item chosen: what the synthesizer receives and
// what the editor then holds. Menus and file dialogs are scripted; the buttons are
// clicked through the window.
TEST_F (TopBarCommandTest, EveryCommandDoesWhatItsMenuItemSays)
{
    const std::vector<juce::uint8> editBufferRequest { 0xf0, 0x01, 0x25, 0x06, 0xf7 };
    const auto programFile = folder.getChildFile ("from file.syx");
    const auto savedFile = folder.getChildFile ("saved.syx");

    struct Case
    {
        const char* name;
        int command;
        int item;                                   // 0: no menu or dismissed
        // Runs before the menu choice is scripted and before the edit buffer is recorded.
        std::function<void()> arrange;
        // Receives the edit buffer as it stood just before the click.
        std::function<void (const std::vector<juce::uint8>& before)> check;
    };

    const Case cases[] = {
        { "Recv asks for the edit buffer and shows the answer", 71, 0,
          [&] { synth->setEditBuffer (onSynth); },
          [&] (const std::vector<juce::uint8>&)
          {
              const auto sysex = synth->getReceivedSysex();
              ASSERT_EQ (sysex.size(), 1u);
              EXPECT_EQ (sysex[0], editBufferRequest);
              ASSERT_TRUE (pumpUntil ([&] { return editBuffer() == toVector (onSynth); }));
              // The control for byte 20 shows the byte capped at 164; e.g. a byte of 200 would
              // show 164.
              EXPECT_TRUE (pumpUntil ([&] { return control (20).value == juce::jmin (164, (int) onSynth[20]); }));
          } },

        { "EDIT > Copy Program fills the copy buffer and sends nothing", 73, 1, {},
          [&] (const std::vector<juce::uint8>& before)
          {
              EXPECT_TRUE (lastMenuTexts[0].startsWith ("Copy Program: "));
              EXPECT_TRUE (main->isPasteEnabled());
              EXPECT_EQ (editBuffer(), before);
              EXPECT_TRUE (receivedSinceCommand().empty());
          } },

        { "EDIT > Paste brings the copied program back and sends nothing", 73, 2,
          [&]
          {
              // The preset goes into the edit buffer and is copied, then onSynth replaces it, so
              // the paste must bring the preset back.
              engine().storeProgram (false, 0, 0, preset.data(), 256);
              main->copyProgram();
              engine().storeProgram (false, 0, 0, onSynth.data(), 256);
          },
          [&] (const std::vector<juce::uint8>&)
          {
              // The paste item carries the copied program's name.
              EXPECT_EQ (lastMenuTexts[1].trimEnd(), "Paste First Preset");
              EXPECT_EQ (editBuffer(), toVector (preset));
              EXPECT_TRUE (pumpUntil ([&] { return control (20).value == juce::jmin (164, (int) preset[20]); }));
              EXPECT_TRUE (receivedSinceCommand().empty());
          } },

        { "EDIT dismissed changes nothing", 73, 0, {},
          [&] (const std::vector<juce::uint8>& before)
          {
              // No copy is made in this case, and paste must be disabled.
              EXPECT_FALSE (main->isPasteEnabled());
              EXPECT_EQ (editBuffer(), before);
          } },

        { "FILE > Load Single Program shows the file's program and sends nothing", 75, 1,
          [&]
          {
              const auto dump = SimulatedSynth::makeEditBufferDump (fromFile);
              // The file holds one edit-buffer dump of fromFile, and the file dialog is scripted
              // to return it.
              ASSERT_TRUE (programFile.replaceWithData (dump.data(), dump.size()));
              pickFile (programFile);
          },
          [&] (const std::vector<juce::uint8>&)
          {
              EXPECT_EQ (lastMenuTexts[0], "Load Single Program");
              EXPECT_EQ (editBuffer(), toVector (fromFile));
              EXPECT_TRUE (pumpUntil ([&] { return control (20).value == juce::jmin (164, (int) fromFile[20]); }));
              EXPECT_TRUE (receivedSinceCommand().empty());
          } },

        { "FILE > Load Single Program of a file without a program says so and changes nothing", 75, 1,
          [&]
          {
              const auto noProgram = folder.getChildFile ("no program.syx");
              // 36 zero bytes hold no program.
              ASSERT_TRUE (noProgram.replaceWithData (juce::MemoryBlock (36, true).getData(), 36));
              // Clearing the messages first lets the check expect exactly one message, which names
              // the file in quotes.
              messages.clear();
              pickFile (noProgram);
          },
          [&] (const std::vector<juce::uint8>& before)
          {
              ASSERT_EQ (messages.size(), 1);
              EXPECT_TRUE (messages[0].contains ("\"no program.syx\"")) << messages[0];
              EXPECT_EQ (editBuffer(), before);
              EXPECT_TRUE (receivedSinceCommand().empty());
          } },

        { "FILE > Save writes the edit buffer as one edit-buffer dump", 75, 2,
          [&] { pickFile (savedFile); },
          [&] (const std::vector<juce::uint8>& before)
          {
              EXPECT_TRUE (lastMenuTexts[1].startsWith ("Save "));
              juce::MemoryBlock written;
              ASSERT_TRUE (savedFile.loadFileAsData (written));
              // A written dump is 298 bytes: a four-byte header, the program bytes, and a final
              // 0xf7 at index 297.
              ASSERT_EQ (written.getSize(), 298u);
              const auto* bytes = static_cast<const juce::uint8*> (written.getData());
              EXPECT_EQ (std::vector<juce::uint8> (bytes, bytes + 4), (std::vector<juce::uint8> { 0xf0, 0x01, 0x25, 0x03 }));
              EXPECT_EQ (bytes[297], 0xf7);
              // Unpacking the bytes after the header must give back the edit buffer as it was
              // before the save.
              EXPECT_EQ (toVector (SimulatedSynth::unpack (bytes + 4)), before);
              EXPECT_EQ (editBuffer(), before);
              EXPECT_TRUE (receivedSinceCommand().empty());
          } },

        { "FILE > About opens the about box", 75, 3, {},
          [&] (const std::vector<juce::uint8>&)
          {
              EXPECT_EQ (lastMenuTexts[2], "About");
              EXPECT_TRUE (main->isAboutBoxOpen());
              ASSERT_NE (main->getAboutBox(), nullptr);
              EXPECT_TRUE (main->getAboutBox()->isVisible());
              EXPECT_TRUE (receivedSinceCommand().empty());
          } },

        { "FILE dismissed makes a missing preset choice the first preset", 75, 0,
          [&] { engine().currentPresetIndex = -1; },
          [&] (const std::vector<juce::uint8>& before)
          {
              EXPECT_EQ (engine().currentPresetIndex.load(), 0);
              EXPECT_EQ (editBuffer(), before);
          } },

        { "Send > Current Preset hands the edit buffer to the synthesizer's edit buffer", 701, 1,
          [&] { engine().storeProgram (false, 0, 0, fromFile.data(), 256); },
          [&] (const std::vector<juce::uint8>&)
          {
              const auto received = receivedSinceCommand();
              ASSERT_EQ (received.size(), 1u);
              // One message of 298 bytes, the same size as a saved dump.
              EXPECT_EQ (received[0].getRawDataSize(), 298);
              EXPECT_EQ (synth->getEditBuffer(), fromFile);
              EXPECT_EQ (editBuffer(), toVector (fromFile));
          } },

        { "Send > FX Bank Preset makes the first preset the edit buffer and sends it", 701, 2,
          [&]
          {
              // With no preset chosen, the command must fall back to preset 0, whose content is
              // set to preset under the bank lock.
              engine().currentPresetIndex = -1;
              const juce::ScopedLock sl (engine().getBankLock());
              engine().getPresetBank()->setProgram (0, toArray (preset));
          },
          [&] (const std::vector<juce::uint8>&)
          {
              EXPECT_EQ (lastMenuTexts[1].trimEnd(), "FX Bank Preset: First Preset");
              EXPECT_EQ (engine().currentPresetIndex.load(), 0);
              EXPECT_EQ (editBuffer(), toVector (preset));
              const auto received = receivedSinceCommand();
              ASSERT_EQ (received.size(), 1u);
              EXPECT_EQ (synth->getEditBuffer(), preset);
              EXPECT_TRUE (pumpUntil ([&] { return control (20).value == juce::jmin (164, (int) preset[20]); }));
          } },

        { "Send dismissed sends nothing", 701, 0, {},
          [&] (const std::vector<juce::uint8>& before)
          {
              EXPECT_TRUE (receivedSinceCommand().empty());
              EXPECT_EQ (editBuffer(), before);
          } },

        { "WRITE opens the write dialog", 969, 0, {},
          [&] (const std::vector<juce::uint8>&)
          {
              EXPECT_TRUE (main->isWriteDialogOpen());
              EXPECT_TRUE (receivedSinceCommand().empty());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a freshly opened editor, settled before arranging.
        openEditor();
        settle();

        if (c.arrange)
            c.arrange();

        pump();
        // Clearing the log after arranging leaves only what the command sends.
        synth->clearLog();
        // Scripts the menu to answer with the case's item; 0 dismisses it.
        chooseInMenus (c.item);
        // Recorded after arranging, so the checks compare against the buffer the command started
        // from.
        const auto before = editBuffer();

        clickTopBar (c.command);
        pump();
        c.check (before);

        // Both scripts are reset so they cannot answer the menus or dialogs of a later case.
        MenuRunner::setScript ({});
        FileMan::setScript ({});
        closeEditor();
        // The saved file is removed so no later case finds it.
        savedFile.deleteFile();
    }
}

TEST_F (TopBarCommandTest, SaveNamesTheFileAfterTheProgramAndLoadReadsItBackByteForByte)
{
    openEditor();
    settle();
    engine().storeProgram (false, 0, 0, fromFile.data(), 256);
    pump();

    juce::File offered;
    FileMan::Script script;
    // One script serves both dialogs. The save dialog records its offered initial file and gets
    // "round trip" in the folder. The load dialog gets the folder's only file, or an empty File if
    // there is not exactly one.
    script.chooseFile = [&] (const FileMan::DialogRequest& request)
    {
        offered = request.initialFile;
        if (request.isSave)
            return folder.getChildFile ("round trip");

        const auto saved = folder.findChildFiles (juce::File::findFiles, false);
        return saved.size() == 1 ? saved[0] : juce::File();
    };
    FileMan::setScript (script);

    chooseInMenus (2);
    clickTopBar (75);
    // The save dialog must offer a file named after the program.
    EXPECT_EQ (offered.getFileName(), "From A File");
    ASSERT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);

    // Another program arrives; loading the saved file brings the first one back exactly.
    engine().storeProgram (false, 0, 0, onSynth.data(), 256);
    chooseInMenus (1);
    clickTopBar (75);
    EXPECT_EQ (editBuffer(), toVector (fromFile));
}

TEST_F (TopBarCommandTest, LoadThatFindsNoProgramOrIsCancelledLeavesTheEditBuffer)
{
    openEditor();
    settle();
    engine().storeProgram (false, 0, 0, onSynth.data(), 256);
    pump();

    const auto garbage = folder.getChildFile ("garbage.syx");
    // Starts with the same four bytes as a saved dump but is only 12 bytes long instead of 298.
    const juce::uint8 noise[] = { 0xf0, 0x01, 0x25, 0x03, 1, 2, 3, 4, 5, 6, 7, 0xf7 };
    ASSERT_TRUE (garbage.replaceWithData (noise, sizeof (noise)));

    // A malformed file, a path that does not exist, and an empty File, as a cancelled dialog
    // returns.
    for (const auto& file : { garbage, folder.getChildFile ("missing.syx"), juce::File() })
    {
        SCOPED_TRACE (file.getFullPathName());
        pickFile (file);
        chooseInMenus (1);
        clickTopBar (75);
        pump();
        EXPECT_EQ (editBuffer(), toVector (onSynth));
        // Checked at once without a wait, since nothing should have changed.
        EXPECT_EQ (control (20).value, juce::jmin (164, (int) onSynth[20]));
    }
}

TEST_F (TopBarCommandTest, SaveThatCannotWriteSaysSoAndKeepsTheOldFile)
{
    openEditor();
    settle();

    // A plain file sits where the save expects a folder, so the child path cannot be written.
    const auto blocked = folder.getChildFile ("not a folder");
    ASSERT_TRUE (blocked.replaceWithText ("keep me"));

    pickFile (blocked.getChildFile ("program.syx"));
    chooseInMenus (2);
    clickTopBar (75);

    // One message must report the failure, and the blocking file must keep its text.
    EXPECT_EQ (messages.size(), 1);
    EXPECT_EQ (blocked.loadFileAsString(), "keep me");
}

TEST_F (TopBarCommandTest, AKnobTurnedBackToTheValueItSentBeforeASendReachesTheSynthesizer)
{
    // The synthesizer takes the sent program whole, so the value the knob sent before it
    // is gone there: turning the knob back to that value must send it again.
    constexpr int byte = 20;
    openEditor();
    settle();
    const auto nrpn = engine().paramInfo.getNrpnNumber (byte);
    auto& knob = control (byte);
    const auto start = knob.value;
    // Both start + 1 and start + 2 must be valid knob values.
    ASSERT_LE (start + 2, knob.maximum);

    auto turn = [&] (float deltaY)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        // Sends a wheel event straight to the knob, one notch per call.
        knob.mouseWheelMove (EditorTest::makeMouseEvent (knob, { 5, 5 }), wheel);
        settle();
    };

    turn (1.0f);
    // E.g. from a start of 10 the knob sends 11.
    ASSERT_EQ (appliedValues (nrpn), (std::vector<int> { start + 1 }));

    // The program sent next holds start + 2 at byte 20, so the synthesizer's copy no longer holds
    // start + 1.
    fromFile[(size_t) byte] = (juce::uint8) (start + 2);
    engine().storeProgram (false, 0, 0, fromFile.data(), 256);
    chooseInMenus (1);
    clickTopBar (701);
    settle();
    ASSERT_EQ (synth->getEditBuffer(), fromFile);
    ASSERT_TRUE (pumpUntil ([&] { return knob.value == start + 2; }));

    turn (-1.0f);
    // start + 1 must be applied a second time even though it was the last value the knob sent;
    // e.g. 11, 11 from a start of 10.
    EXPECT_EQ (appliedValues (nrpn), (std::vector<int> { start + 1, start + 1 }));
    EXPECT_EQ (editBuffer()[(size_t) byte], start + 1);
    EXPECT_TRUE (pumpUntil ([&] { return knob.value == start + 1; }));
}
