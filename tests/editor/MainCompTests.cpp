/*
 * Tests the full editor window through the MainComp that the processor's editor creates. It covers
 * the status line driven by connection events, and edits from knobs, switches, menus and envelopes
 * reaching the simulated synthesizer and the host. It also checks that synthesizer edits and
 * program dumps reach the controls and the zoom copies without being sent back. Further tests
 * cover layout at several window sizes, the zoom view, the top bar and program display menus, and
 * the edit, receive and send buttons. openEditor stores the size in the processor before creating
 * the editor and caches the MainComp pointer, which closeEditor clears together with the editor.
 */
#include "EditorTestHelpers.h"

#include "controls/ControlTable.h"
#include "controls/EditorPanel.h"
#include "controls/Envel.h"
#include "controls/FlashPanel.h"
#include "controls/LCD_Comp.h"
#include "controls/QonsCont.h"
#include "controls/QonsLabel.h"
#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/MainComp.h"
#include "model/MenuRunner.h"
#include "model/ParDes.h"

using namespace EditorTest;

namespace
{
    class MainCompTest : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
        }

        void TearDown() override
        {
            // The menu script is set through a static call, so it is cleared here before the next
            // test could pick up a scripted answer.
            MenuRunner::setScript ({});
            closeEditor();
            Fixture::TearDown();
        }

        void openEditor (int width = 1148, int height = 700)
        {
            processor->editorWidth = width;
            processor->editorHeight = height;
            editor.reset (dynamic_cast<TavrelAudioProcessorEditor*> (processor->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);

            // The editor opens at the pages' proportions; the layout is also checked at others.
            editor->setSize (width, height);
            // main points into the editor, so closeEditor clears it at the same time as the
            // editor.
            main = editor->getMainComp();
            ASSERT_NE (main, nullptr);
        }

        void closeEditor()
        {
            editor.reset();
            main = nullptr;
        }

        EditorPanel& panel()          { return main->getEditorPanel(); }
        FlashPanel& zoom()            { return main->getZoomView(); }
        QonsCont& control (int i)     { return *panel().getControl (i); }
        juce::String status()         { return main->getTopBar().getStatusLine().text; }

        /** Messages sent to the synthesizer since the last clearSent, as controller pairs. */
        std::vector<std::pair<int, int>> sentControllers()
        {
            std::vector<std::pair<int, int>> result;

            for (auto& sent : driver->getSentMessages())
                if (sent.message.isController())
                    result.push_back ({ sent.message.getControllerNumber(), sent.message.getControllerValue() });

            return result;
        }

        // Host values are normalised floats such as 100 / 164, so they are compared within 1e-6
        // rather than exactly.
        bool hostWasTold (int index, float value)
        {
            for (auto& change : hostListener.getChanges())
                if (change.first == index && std::abs (change.second - value) < 1.0e-6f)
                    return true;

            return false;
        }

        std::unique_ptr<TavrelAudioProcessorEditor> editor;
        MainComp* main = nullptr;
    };
}

TEST_F (MainCompTest, StatusLineGoesOnLineWhenTheGlobalDumpArrives)
{
    openEditor();
    // The status changes to this on-line text once the global dump from the synthesizer has been
    // handled.
    ASSERT_TRUE (pumpUntil ([this] { return status() == "SYN:  RIZED DSK ON-LINE"; }));

    // A new request marks the connection off-line until the next answer.
    synth->setSilent (true);
    engine().requestGlobalDump();
    ASSERT_TRUE (pumpUntil ([this] { return status() == "OFF-LINE"; }));

    synth->sendGlobalDump();
    settle();
    EXPECT_TRUE (pumpUntil ([this] { return status() == "SYN:  RIZED DSK ON-LINE"; }));
}

TEST_F (MainCompTest, StatusLineStaysEmptyUntilTheFirstEventThenReadsOffLine)
{
    // With the synthesizer silent no event reaches the status line, so it stays empty. The
    // editor's own edit afterwards is the first event, and it reads OFF-LINE.
    synth->setSilent (true);
    openEditor();
    settle();
    EXPECT_EQ (status(), juce::String());

    processor->setParameterFromEditor (20, 33, true, true);
    EXPECT_TRUE (pumpUntil ([this] { return status() == "OFF-LINE"; }));
    EXPECT_EQ (control (20).value, 33);
}

TEST_F (MainCompTest, KnobWheelSendsTheNrpnAtOnceAndTellsTheHost)
{
    openEditor();
    settle();

    // A long MIDI delay for host automation must not hold back editor edits.
    engine().delayMode = 400;
    engine().delayList[6] = 250;

    const int before = control (20).value;
    driver->clearSent();
    synth->clearLog();
    hostListener.clear();

    // One wheel step up (deltaY 1.0) raises the control by exactly 1.
    control (20).mouseWheelMove (makeMouseEvent (control (20), { 10, 10 }), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });
    settle();

    // Byte 20 is sent as NRPN 15. The host receives the new value divided by 164, so 101 becomes
    // about 0.616.
    const std::vector<SimulatedSynth::AppliedNrpn> expected { { 15, before + 1 } };
    EXPECT_EQ (synth->getAppliedNrpns(), expected);
    EXPECT_EQ (editBufferByte (20), before + 1);
    EXPECT_TRUE (hostWasTold (20, (float) (before + 1) / 164.0f));

    // Every message went out at its start time with no delay, despite the delay settings above.
    for (auto& sent : driver->getSentMessages())
        EXPECT_DOUBLE_EQ (sent.dueMs, sent.startMs);

    ASSERT_TRUE (pumpUntil ([&] { return control (20).value == before + 1; }));
    EXPECT_EQ (control (20).valueText, ParDes::getValueText (222, before + 1));
}

TEST_F (MainCompTest, SwitchValueMenuAndEnvelopeEditsReachTheSynthesizer)
{
    openEditor();
    settle();

    // LED switch "Sync Osc 2->1" (byte 12, NRPN 10).
    const int sync = control (12).value;
    synth->clearLog();
    // A press and release on the switch toggles it, so the synthesizer receives the opposite of
    // its current value.
    control (12).mouseDown (makeMouseEvent (control (12), { 5, 5 }));
    control (12).mouseUp (makeMouseEvent (control (12), { 5, 5 }));
    settle();
    EXPECT_EQ (synth->getAppliedNrpns(), (std::vector<SimulatedSynth::AppliedNrpn> { { 10, sync == 0 ? 1 : 0 } }));

    // Value box "Shape" of LFO 1 (byte 42, NRPN 38): the fourth menu item.
    synth->clearLog();
    // The script picks menu item 4, and the control is set to 3: item numbers run one above the
    // values.
    MenuRunner::setScript ([] (const juce::PopupMenu&) { return 4; });
    control (42).mouseDown (makeMouseEvent (control (42), { 20, 5 }));
    control (42).mouseUp (makeMouseEvent (control (42), { 20, 5 }));
    settle();
    EXPECT_EQ (synth->getAppliedNrpns(), (std::vector<SimulatedSynth::AppliedNrpn> { { 38, 3 } }));
    ASSERT_TRUE (pumpUntil ([&] { return control (42).value == 3; }));
    EXPECT_EQ (control (42).valueText, ParDes::getValueText (38, 3));

    // Dragging the amplifier envelope's attack peak 30 pixels right adds 20.
    auto& envelope = *panel().getEnvelope (1);
    const int attack = control (36).value;
    // The attack peak's pixel position is its design point times the envelope's scale.
    const juce::Point<int> peak ((int) (envelope.pointX[1] * envelope.scale), (int) (envelope.pointY[1] * envelope.scale));
    synth->clearLog();
    envelope.mouseDown (makeMouseEvent (envelope, peak));
    envelope.mouseDrag (makeMouseEvent (envelope, peak + juce::Point<int> (30, 0)));
    pump (50);
    settle();

    // 30 pixels to the right adds 20, capped at 127. An attack of 115, for example, becomes 127.
    const int expectedAttack = juce::jmin (127, attack + 20);
    EXPECT_EQ (synth->getAppliedNrpns(), (std::vector<SimulatedSynth::AppliedNrpn> { { 33, expectedAttack } }));
    ASSERT_TRUE (pumpUntil ([&] { return control (36).value == expectedAttack; }));
}

TEST_F (MainCompTest, SynthesizerEditShowsOnControlZoomCopyAndIsNotEchoed)
{
    openEditor();
    settle();
    main->openZoom (0);

    driver->clearSent();
    hostListener.clear();
    // NRPNs 15 and 91 arrive as bytes 20 and 95. Only byte 20 lies in section 0, whose zoom view
    // is open.
    synth->editParameter (15, 100);    // byte 20, filter frequency
    synth->editParameter (91, 140);    // byte 95, tempo (not in the zoomed section)
    settle();

    ASSERT_TRUE (pumpUntil ([&] { return control (20).value == 100 && control (95).value == 140; }));
    EXPECT_EQ (control (20).valueText, ParDes::getValueText (222, 100));
    EXPECT_EQ (control (95).valueText, ParDes::getValueText (444, 140));
    EXPECT_EQ (zoom().getControl (20)->value, 100);
    EXPECT_EQ (zoom().getControl (20)->valueText, ParDes::getValueText (222, 100));
    EXPECT_EQ (editBufferByte (20), 100);
    EXPECT_TRUE (hostWasTold (20, 100.0f / 164.0f));

    // After a further 100 ms no controller message has gone out, so the synthesizer's edit is not
    // sent back to it.
    pump (100);
    EXPECT_TRUE (sentControllers().empty()) << "the synthesizer's own edit went back to it";
}

TEST_F (MainCompTest, ProgramDumpRefreshesEveryControlAndTheDisplay)
{
    synth->fillWithTestPrograms (77);
    openEditor();
    settle();

    synth->changeProgram (1, 5);
    synth->sendProgramDump (1, 5);
    settle();

    const auto record = synth->getProgram (1, 5);
    // Bank 1, program 5 shows as "B:006": the bank as a letter and the program counted from 1.
    ASSERT_TRUE (pumpUntil ([&] { return panel().getProgramDisplay().slotLabel == "B:006"; }));

    for (int i = 0; i < ControlTable::numRows; ++i)
    {
        auto& c = control (i);
        // Each control shows the raw byte clamped to its own range, while its text is made from
        // the unclamped byte.
        EXPECT_EQ (c.value, juce::jlimit (c.minimum, c.maximum, (int) record[(size_t) i])) << "control " << i;
        EXPECT_EQ (c.valueText, ParDes::getValueText (c.displayCode, record[(size_t) i])) << "control " << i;
    }

    juce::String name;

    // The program name is read from bytes 184–199, sixteen characters.
    for (int i = 184; i < 200; ++i)
        name += juce::String::charToString ((juce::juce_wchar) record[(size_t) i]);

    EXPECT_EQ (panel().getProgramDisplay().programName, name);
    EXPECT_EQ (panel().getProgramDisplay().categoryName, ProgramCategoryNames::getName (record[117]));
    EXPECT_FLOAT_EQ (panel().getEnvelope (0)->attack, (float) record[28]);
}

TEST_F (MainCompTest, LayoutFollowsTheWindowWidth)
{
    struct Size { int width, height; };

    for (auto size : { Size { 1148, 700 }, Size { 975, 595 }, Size { 574, 350 }, Size { 1377, 1046 }, Size { 452, 150 } })
    {
        closeEditor();
        openEditor (size.width, size.height);
        SCOPED_TRACE (std::to_string (size.width) + " x " + std::to_string (size.height));

        // The expected scale is the width over the design width of 1148; 975 wide gives about
        // 0.849.
        const float s = (float) size.width / 1148.0f;
        EXPECT_EQ (main->getBounds(), juce::Rectangle<int> (0, 0, size.width, size.height));
        EXPECT_FLOAT_EQ (engine().uiScale.load(), s);
        EXPECT_EQ (engine().getSettingsItem (6), juce::String (size.width));
        EXPECT_EQ (engine().getSettingsItem (7), juce::String (size.height));
        EXPECT_EQ (zoom().getBounds(), main->getLocalBounds());

        // One row of the top bar where its labels fit beside the buttons, else two.
        const auto barHeight = size.width >= 864 ? 23 : 40;
        EXPECT_EQ (main->getTopBar().getBounds(), juce::Rectangle<int> (0, 0, size.width, barHeight));
        EXPECT_EQ (main->getContentTop(), barHeight);

        // The sound editor fills the room between the bar and the drawer, scaled by the
        // width where its boxes fit that room's height, smaller where they would not.
        const auto drawerTop = main->getDrawerTop();
        EXPECT_EQ (panel().getBounds(), juce::Rectangle<int> (0, barHeight, size.width, drawerTop - barHeight));
        EXPECT_LE (panel().getScale(), s);
        // 645 is the panel's unscaled height, so the scaled boxes must fit between the bar and the
        // drawer.
        EXPECT_LE (645.0f * panel().getScale(), (float) (drawerTop - barHeight));

        if (size.width >= 864)
        {
            EXPECT_FLOAT_EQ (panel().getScale(), s);
            EXPECT_EQ (main->getTopBar().getStatusLine().getBounds(), juce::Rectangle<int> (564, 2, 300, 15));
        }
        else
        {
            // In narrow windows the scale may be smaller than the width ratio, but the boxes still
            // fill the room to within 3 pixels.
            EXPECT_GE (645.0f * panel().getScale(), (float) (drawerTop - barHeight) - 3.0f);
        }
    }
}

TEST_F (MainCompTest, ZoomCoversTheWholeEditorAndClosesOnAClickOutside)
{
    openEditor (1377, 1046);
    settle();

    // A popup click in the CONTROLS box opens its zoom.
    const float s = panel().getScale();
    // The design point (900, 400), scaled to this window, lies in the CONTROLS box, which is
    // section 4.
    panel().mouseDown (makeMouseEvent (panel(), { (int) (900 * s), (int) (400 * s) }, popupClick()));
    ASSERT_TRUE (pumpUntil ([&] { return zoom().isVisible(); }));

    EXPECT_EQ (zoom().getShownSection(), 4);
    EXPECT_EQ (zoom().getBounds(), main->getLocalBounds());
    // Section 4 is 205 wide, so at 1377 the box starts at (1377 - 307.5) / 2 = 534.75, truncated
    // to 534.
    EXPECT_EQ (zoom().getBoxOrigin().x, (int) ((1377 - 205 * 1.5f) / 2.0f));
    // While the zoom view is open, the editor's control stops repainting live and the zoom copy
    // takes over. Closing the view swaps this back.
    EXPECT_FALSE (control (82).liveRepaint);
    EXPECT_TRUE (zoom().getControl (82)->liveRepaint);

    // Resizing the window keeps the open view over all of it, its box centred.
    editor->setSize (1148, 700);
    EXPECT_EQ (zoom().getBounds(), main->getLocalBounds());
    EXPECT_EQ (zoom().getBoxOrigin().x, (int) ((1148 - 205 * 1.5f) / 2.0f));
    EXPECT_TRUE (zoom().isVisible());
    editor->setSize (1377, 1046);

    // Beyond the design size the view still catches the click, and closes.
    auto* hit = main->getComponentAt (1300, 1000);
    EXPECT_EQ (hit, &zoom());
    zoom().mouseDown (makeMouseEvent (zoom(), { 1300, 1000 }));
    ASSERT_TRUE (pumpUntil ([&] { return ! zoom().isVisible(); }));
    EXPECT_TRUE (control (82).liveRepaint);
    EXPECT_FALSE (zoom().getControl (82)->liveRepaint);
}

TEST_F (MainCompTest, ChannelLabelMenuSetsTheChannel)
{
    openEditor();
    settle();

    juce::StringArray texts;
    // The script records every item text and picks item 5, which sets channel 5.
    MenuRunner::setScript ([&] (const juce::PopupMenu& menu)
    {
        for (auto& item : MenuRunner::listItems (menu))
            texts.add (item.text);

        return 5;
    });

    auto& label = main->getTopBar().getChannelLabel();
    EXPECT_EQ (label.text, "Chan: 1");
    label.mouseDown (makeMouseEvent (label, { 10, 5 }));
    ASSERT_TRUE (pumpUntil ([&] { return label.text == "Chan: 5"; }));

    EXPECT_EQ (texts.size(), 16);
    EXPECT_EQ (texts[0], "Channel 1");
    EXPECT_EQ (engine().getMidiChannel(), 5);
    // The chosen channel is also stored as settings item 42.
    EXPECT_EQ (engine().getSettingsItem (42), "5");
}

TEST_F (MainCompTest, ProgramDisplayMenusChooseCategoryAndProgram)
{
    openEditor();
    settle();
    auto& display = panel().getProgramDisplay();

    // Upper right: the category chooser; item 5 is category 4.
    MenuRunner::setScript ([] (const juce::PopupMenu&) { return 5; });
    synth->clearLog();
    display.mouseDown (makeMouseEvent (display, { 120, 10 }));
    ASSERT_TRUE (pumpUntil ([&] { return display.categoryName == ProgramCategoryNames::getName (4); }));
    EXPECT_EQ (editBufferByte (117), 4);
    settle();
    EXPECT_EQ (synth->getAppliedNrpns(), (std::vector<SimulatedSynth::AppliedNrpn> { { 117, 4 } }));

    // Upper left: the program menu; choosing bank B keeps the program.
    engine().synthProgram = 9;
    int numItems = 0;
    MenuRunner::setScript ([&] (const juce::PopupMenu& menu)
    {
        numItems = (int) MenuRunner::listItems (menu).size();
        return 100001;
    });

    driver->clearSent();
    display.mouseDown (makeMouseEvent (display, { 20, 10 }));
    ASSERT_TRUE (pumpUntil ([&] { return engine().synthBank.load() == 1; }));
    // The program menu holds 3 + 1 + 128 items.
    EXPECT_EQ (numItems, 3 + 1 + 128);
    settle();

    auto sent = driver->getSentMessages();
    ASSERT_GE (sent.size(), 2u);
    // The last two messages are controller 32 (bank select) with bank 1, followed by program
    // change 9.
    EXPECT_TRUE (sent[sent.size() - 2].message.isControllerOfType (32));
    EXPECT_EQ (sent[sent.size() - 2].message.getControllerValue(), 1);
    EXPECT_TRUE (sent.back().message.isProgramChange());
    EXPECT_EQ (sent.back().message.getProgramChangeNumber(), 9);
}

TEST_F (MainCompTest, ReopeningLeavesOneRegistrationOfTheNewComponent)
{
    openEditor();
    settle();
    closeEditor();

    // Events posted while no editor exists wait for the next one.
    engine().postEvent (EventType::programByteChanged, 0, 21, 99);
    openEditor();
    ASSERT_TRUE (pumpUntil ([&] { return control (21).value == 99; }));

    // A direct edit after reopening must also arrive, confirming that the new component is the
    // registered one.
    processor->setParameterFromEditor (22, 11, true, false);
    ASSERT_TRUE (pumpUntil ([&] { return control (22).value == 11; }));
}

TEST_F (MainCompTest, EditMenuCopiesAndPastesTheEditBuffer)
{
    synth->fillWithTestPrograms (5);
    openEditor();
    settle();

    juce::StringArray texts;
    // In the edit menu script, choice 1 is Copy and choice 2 is Paste.
    int choice = 2;
    MenuRunner::setScript ([&] (const juce::PopupMenu& menu)
    {
        texts.clear();

        for (auto& item : MenuRunner::listItems (menu))
            texts.add (item.text);

        return choice;
    });

    // Paste before any copy changes nothing.
    const auto original = engine().getEditBufferCopy();
    // Before any copy, the Paste item is just "Paste ", and choosing it leaves the edit buffer
    // unchanged.
    main->qonsbutClicked (73);
    EXPECT_EQ (texts[1], "Paste ");
    EXPECT_EQ (engine().getEditBufferCopy(), original);
    EXPECT_FALSE (main->isPasteEnabled());

    choice = 1;
    main->qonsbutClicked (73);
    EXPECT_TRUE (texts[0].startsWith ("Copy Program: "));
    EXPECT_TRUE (main->isPasteEnabled());

    // Another program arrives; paste brings the copy back into the editor.
    synth->sendProgramDump (2, 7);
    settle();
    ASSERT_TRUE (pumpUntil ([&] { return engine().getEditBufferCopy() != original; }));

    choice = 2;
    main->qonsbutClicked (73);
    // After a copy, the Paste item carries text beyond "Paste ", and choosing it restores the
    // copied buffer.
    EXPECT_TRUE (texts[1].startsWith ("Paste ") && texts[1].length() > 6);
    EXPECT_EQ (engine().getEditBufferCopy(), original);
    // Control 20 clamps the restored byte at its maximum of 164.
    ASSERT_TRUE (pumpUntil ([&] { return control (20).value == juce::jmin (164, (int) original[20]); }));
}

TEST_F (MainCompTest, ReceiveAndSendExchangeTheEditBuffer)
{
    synth->fillWithTestPrograms (9);
    openEditor();
    settle();

    // Recv asks for the synthesizer's edit buffer, whose dump refreshes the editor.
    synth->clearLog();
    // Button 71 sends this exact request, and the synthesizer's answering dump refreshes control 0
    // (clamped at 120).
    main->qonsbutClicked (71);
    settle();

    const std::vector<juce::uint8> request { 0xf0, 0x01, 0x25, 0x06, 0xf7 };
    ASSERT_FALSE (synth->getReceivedSysex().empty());
    EXPECT_EQ (synth->getReceivedSysex().back(), request);

    const auto record = synth->getEditBuffer();
    ASSERT_TRUE (pumpUntil ([&] { return control (0).value == juce::jmin (120, (int) record[0]); }));

    // Send > Current Preset hands the editor's program to the synthesizer.
    processor->setParameterFromEditor (21, 42, true, false);
    MenuRunner::setScript ([] (const juce::PopupMenu&) { return 1; });
    // The script's item 1 under button 701 is Current Preset.
    main->qonsbutClicked (701);
    settle();

    ASSERT_FALSE (synth->getReceivedSysex().empty());
    const auto dump = synth->getReceivedSysex().back();
    // The dump is 298 bytes with 0x03 in byte 3. The data unpacked from byte 4 on must equal the
    // editor's buffer, including the edit of byte 21 to 42.
    ASSERT_EQ (dump.size(), 298u);
    EXPECT_EQ (dump[3], 0x03);
    const auto sent = SimulatedSynth::unpack (dump.data() + 4);
    EXPECT_EQ (sent[21], 42);
    const auto shown = engine().getEditBufferCopy();
    EXPECT_EQ (std::vector<juce::uint8> (sent.begin(), sent.end()),
               std::vector<juce::uint8> (shown.begin(), shown.end()));
    EXPECT_EQ (engine().currentPresetIndex.load(), 0);
}

TEST_F (MainCompTest, ProgramChangeOnTheSynthesizerShowsOnTheDisplayAndIsNotEchoed)
{
    openEditor();
    settle();
    driver->clearSent();

    synth->changeProgram (1, 5);
    settle();

    auto& display = panel().getProgramDisplay();
    ASSERT_TRUE (pumpUntil ([&] { return display.slotLabel == "B:006"; }));

    juce::String expectedName;
    juce::Array<juce::uint8> slot;

    {
        // The bank lock is held only while reading the program name.
        const juce::ScopedLock sl (engine().getBankLock());
        expectedName = engine().getBank (1)->getProgramName (5);
    }

    slot = engine().getProgramCopy (1, 5);
    EXPECT_EQ (display.programName, expectedName);
    EXPECT_EQ (control (20).value, juce::jmin (164, (int) slot[20]));

    // After 100 ms the driver has sent nothing, so the program change from the synthesizer is not
    // echoed.
    pump (100);
    EXPECT_TRUE (driver->getSentMessages().empty()) << "the synthesizer's own program change went back to it";
}

TEST_F (MainCompTest, ProgramByteEventsReachOnlyTheirControlsAndShownZoomCopies)
{
    openEditor();
    settle();
    main->openZoom (6);

    auto valuesNow = [this]
    {
        std::vector<std::pair<int, juce::String>> values;

        for (int i = 0; i < panel().getNumControls(); ++i)
            values.push_back ({ control (i).value, control (i).valueText });

        return values;
    };

    const auto before = valuesNow();
    const auto displayName = panel().getProgramDisplay().programName;
    const auto displayCategory = panel().getProgramDisplay().categoryName;
    const auto statusBefore = status();

    // Bytes outside the editor's controls, and event types the editor does not show.
    for (int n : { 115, 117, 119, 120, 183, 184, 199, 200, 255 })
        main->handleCntrEvent (CntrEventWord::make (EventType::programByteChanged, 0, n, 7));

    for (int type : { 16, 17, 20, 21, 22, 24, 26, 27, 28, 29, 30, 31, 32, 36, 37, 38, 39, 40 })
        main->handleCntrEvent (CntrEventWord::make (type, 0, 20, 7));

    EXPECT_EQ (valuesNow(), before);
    EXPECT_EQ (panel().getProgramDisplay().programName, displayName);
    EXPECT_EQ (panel().getProgramDisplay().categoryName, displayCategory);
    EXPECT_EQ (status(), statusBefore);

    // Only the low eight bits of the byte index and of the value count.
    main->handleCntrEvent (CntrEventWord::make (EventType::programByteChanged, 0, 256 + 95, 256 + 140));
    EXPECT_EQ (control (95).value, 140);
    EXPECT_EQ (control (95).valueText, ParDes::getValueText (444, 140));
    EXPECT_EQ (zoom().getControl (95)->value, 140);
    EXPECT_EQ (zoom().getControl (95)->valueText, ParDes::getValueText (444, 140));

    // A byte that the open zoom view does not show leaves its copy alone.
    main->openZoom (0);
    main->handleCntrEvent (CntrEventWord::make (EventType::programByteChanged, 0, 95, 150));
    EXPECT_EQ (control (95).value, 150);
    EXPECT_EQ (zoom().getControl (95)->value, 140);

    main->handleCntrEvent (CntrEventWord::make (EventType::programByteChanged, 0, 21, 3));
    EXPECT_EQ (control (21).value, 3);
    EXPECT_EQ (zoom().getControl (21)->value, 3);

    // These two events set the status line directly, without pumping.
    main->handleCntrEvent (CntrEventWord::make (EventType::synthOnline, 0, 0, 0));
    EXPECT_EQ (status(), "SYN:  RIZED DSK ON-LINE");
    main->handleCntrEvent (CntrEventWord::make (EventType::globalDumpRequested, 0, 0, 0));
    EXPECT_EQ (status(), "OFF-LINE");
}

TEST_F (MainCompTest, LostOutputMessagesAreToldInTheStatusLineAheadOfTheConnectionState)
{
    openEditor();
    ASSERT_TRUE (pumpUntil ([this] { return status() == "SYN:  RIZED DSK ON-LINE"; }));

    const struct { int numLost; const char* text; } cases[] = {
        { 1,      "MIDI OUTPUT FULL: 1 MESSAGE LOST" },
        { 64210,  "MIDI OUTPUT FULL: 64210 MESSAGES LOST" },
        { 150000, "MIDI OUTPUT FULL: 150000 MESSAGES LOST" }
    };

    for (const auto& c : cases)
    {
        // Posted as the MIDI output thread posts it.
        engine().postEvent (EventType::outputMessagesLost, 0, c.numLost >> 16, c.numLost & 0xffff);
        EXPECT_TRUE (pumpUntil ([&] { return status() == c.text; })) << c.numLost;
    }

    // The connection state does not push the notice out at once.
    engine().requestGlobalDump();
    ASSERT_TRUE (pumpUntil ([this] { return engine().globalsReceived.load(); }));
    settle();
    EXPECT_EQ (status(), "MIDI OUTPUT FULL: 150000 MESSAGES LOST");
}

TEST_F (MainCompTest, AnUnreadBankDataFileIsReportedOnceAheadOfTheConnectionState)
{
    // A new instance whose bank-data file exists but cannot be opened.
    processor->removeListener (&hostListener);
    processor.reset();

    const auto bankFile = MidiCntrState::getBankDataFile();
    bankFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (bankFile.replaceWithText ("the user's programs"));

    MidiCntrState::Options options;
    options.portDriver = driver;
    options.hostIsLogic = 0;
    // Only the bank-data file fails to open, so the file exists but cannot be read. Every other
    // file opens normally.
    options.openFileForReading = [bankFile] (const juce::File& file) -> std::unique_ptr<juce::InputStream>
    {
        if (file == bankFile)
            return nullptr;

        return std::make_unique<juce::FileInputStream> (file);
    };

    processor = std::make_unique<TavrelAudioProcessor> (false, options);
    processor->addListener (&hostListener);
    auto& ports = engine().getPorts();
    ports.updateDeviceList (true);
    ports.updateDeviceList (false);
    engine().openPort (true, ports.getDeviceNames (true).indexOf (SimulatedSynth::defaultFromSynthName));
    engine().openPort (false, ports.getDeviceNames (false).indexOf (SimulatedSynth::defaultToSynthName));

    const juce::String notice ("Can't read dataDsk.mph: left untouched");

    openEditor();
    // The notice is already in the status line when the editor opens.
    EXPECT_EQ (status(), notice);

    // The synthesizer answers at once; the notice keeps the line.
    ASSERT_TRUE (pumpUntil ([this] { return engine().globalsReceived.load(); }));
    settle();
    EXPECT_EQ (status(), notice);

    // A second editor of the same instance shows the connection state only.
    closeEditor();
    // A second editor of the same processor shows only the connection state and does not repeat
    // the notice.
    openEditor();
    EXPECT_TRUE (pumpUntil ([this] { return status() == "SYN:  RIZED DSK ON-LINE"; }));

    closeEditor();
    processor->removeListener (&hostListener);
    processor.reset();
    // The unreadable file is left unchanged after the processor is destroyed.
    EXPECT_EQ (bankFile.loadFileAsString(), "the user's programs");

    // A processor and a registered listener are rebuilt so that Fixture::TearDown has something to
    // remove.
    processor = std::make_unique<TavrelAudioProcessor> (false, driver, 0);
    processor->addListener (&hostListener);
}
