/*
 * Drives the sequencer page of an open editor with simulated presses, drags and wheel turns, and
 * checks what the simulated synthesizer applied and what each track shows. Helpers turn a track
 * and step into its parameter byte and NRPN, turn a step and a height in design units into a point
 * on a track, and wait until the screen and the synthesizer agree on a value. SetUp switches to
 * the sequencer before every test. A clearLog call before an action makes later checks on applied
 * values count only what that action sent. A standalone test covers note names and the mapping
 * from x to step.
 */
#include "MainWindowTestFixture.h"

#include "controls/EditorPanel.h"
#include "controls/QonsCont.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/SeqPanel.h"

using namespace EditorTest;

namespace
{
    class SequencerTest : public MainWindowFixture
    {
    protected:
        void SetUp() override
        {
            MainWindowFixture::SetUp();
            showSequencer();
        }

        void showSequencer()
        {
            press (main->getEditorPanel().getSequencerButton(), { 5, 5 });
            ASSERT_EQ (main->getCurrentView(), 98);
            ASSERT_TRUE (page().isVisible());
        }

        SeqPanel& page()                { return *main->getSequencerPage(); }
        SeqClass& track (int t)         { return page().getTrack (t); }

        // Step bytes start at 120 in four blocks of 16, one block per track; e.g. track 2 step 3
        // is 120 + 32 + 3 = 155.
        static int stepByte (int t, int s)   { return 120 + 16 * t + s; }
        // Looks up the NRPN number for a byte in the engine's parameter table; applied values on
        // the synthesizer are checked under that number.
        int nrpnOf (int byte)                { return engine().paramInfo.getNrpnNumber (byte); }

        /** The middle of a step, at a height in the track's design units. */
        static juce::Point<int> at (SeqClass& tr, int step, float designY)
        {
            // x is the step's centre, e.g. step 4 with a step width of 32 is at 4 * 32 + 16 = 144;
            // y scales by the track's vertical unit, so the same design heights work at any track
            // size.
            return { step * tr.getStepWidth() + tr.getStepWidth() / 2, (int) (designY * tr.getVerticalUnit()) };
        }

        /** A press below a step's top row and a drag on that step to a height, in the
            track's design units.
        */
        void dragStep (SeqClass& tr, int step, float designY)
        {
            press (tr, at (tr, step, 100.0f));
            drag (tr, at (tr, step, designY));
            release (tr, at (tr, step, designY));
        }

        /** A front-panel edit of one step, landed on the screen. */
        void synthSetsStep (int t, int s, int value)
        {
            // The edit starts at the synthesizer, so the value reaches the page from there, not
            // from a click.
            synth->editParameter (nrpnOf (stepByte (t, s)), value);
            settle();
            ASSERT_TRUE (pumpUntil ([&] { return track (t).getShownValue (s) == value; }));
        }

        /** Waits until a track shows a step's value, which the synthesizer took last. */
        void waitForStep (int t, int s, int value)
        {
            settle();
            ASSERT_TRUE (pumpUntil ([&] { return track (t).getShownValue (s) == value; }))
                << "track " << t << " step " << s << " shows " << track (t).getShownValue (s);
            // The synthesizer's last applied value for the step must match as well, so a value
            // shown but never sent fails here.
            const auto applied = appliedValues (nrpnOf (stepByte (t, s)));
            ASSERT_FALSE (applied.empty());
            EXPECT_EQ (applied.back(), value);
        }
    };
}

TEST_F (SequencerTest, TopRowCyclesValueResetOffAndBackOnEveryTrack)
{
    struct Case { int track, step, start; std::vector<int> cycle; };
    const Case cases[] =
    {
        { 0, 0,  40, { 126, 127, 40 } },
        { 1, 7,  99, { 126, 127, 99 } },
        { 3, 15, 0,  { 126, 127, 0 } },
        { 2, 3,  127, { 0, 126, 127 } },   // never cycled: "OFF" goes to 0
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("track " + juce::String (c.track) + " step " + juce::String (c.step));
        synthSetsStep (c.track, c.step, c.start);
        // Clearing after the starting value means the final comparison sees only what the top-row
        // presses sent.
        synth->clearLog();

        for (auto expected : c.cycle)
        {
            // Design height 5 is in the top row, where each press moves the step to its next code
            // instead of setting a value from the height.
            press (track (c.track), at (track (c.track), c.step, 5.0f));
            waitForStep (c.track, c.step, expected);
        }

        // Each press must send exactly once; e.g. from a start of 40 the log holds 126, 127, 40
        // and nothing else.
        EXPECT_EQ (appliedValues (nrpnOf (stepByte (c.track, c.step))), c.cycle);
    }
}

TEST_F (SequencerTest, HostSeesEveryStepCodeWithinRangeAndApart)
{
    // Tracks 2 to 4 too: "RST" and "OFF" are two host values, neither above 1.
    for (int t : { 0, 1, 3 })
    {
        SCOPED_TRACE (t);
        const auto byte = stepByte (t, 2);
        synthSetsStep (t, 2, 10);
        // Clearing the listener leaves only the values the two presses report to the host.
        hostListener.clear();

        press (track (t), at (track (t), 2, 5.0f));
        waitForStep (t, 2, 126);
        press (track (t), at (track (t), 2, 5.0f));
        waitForStep (t, 2, 127);

        const auto values = hostValues (byte);
        ASSERT_EQ (values.size(), 2u);
        // The host sees the code divided by 127: 126 becomes 126/127 and 127 becomes 1.0, so both
        // stay within 0 to 1 and remain distinct.
        EXPECT_FLOAT_EQ (values[0], 126.0f / 127.0f);
        EXPECT_FLOAT_EQ (values[1], 1.0f);
        // Track 0's step 2 was cycled to 127 in the first round, so the host must describe the
        // same code with the same text on every track.
        EXPECT_EQ (processor->getHostValueText (byte), processor->getHostValueText (stepByte (0, 2)));
    }

    // The host playing back "OFF" on track 4 sends the off code, not the reset code.
    synth->clearLog();
    // Host value 1.0 maps back to 127, and the log must hold that single value and not 126.
    processor->setHostValue (stepByte (3, 5), 1.0f);
    waitForStep (3, 5, 127);
    EXPECT_EQ (appliedValues (nrpnOf (stepByte (3, 5))), std::vector<int> { 127 });
}

TEST_F (SequencerTest, ClicksOffTheStepsChangeNothing)
{
    auto& tr = track (1);
    const auto w = tr.getStepWidth();
    synth->clearLog();

    // None of these points lands on a step: getStepAt gives -1 on a step boundary (0, w, 5w, 16w)
    // and outside the 16 steps (16w + 3, -4), as the names test shows for a width of 32.
    for (int x : { 0, w, 5 * w, 16 * w, 16 * w + 3, -4 })
    {
        press (tr, { x, 5 });
        drag (tr, { x, 40 });
    }

    settle();
    // Nothing at all may be applied, on any NRPN.
    EXPECT_TRUE (synth->getAppliedNrpns().empty());
}

TEST_F (SequencerTest, DraggingSetsTheValueUnderThePointer)
{
    struct Case { int drawMode; std::vector<std::pair<int, float>> path; std::vector<std::pair<int, int>> expected; };
    // The expected values fit value = 148 − designY, clamped to 0..125: y 48 gives 100, y 88 gives
    // 60, y -40 clamps to 125 and y 400 to 0.
    const Case cases[] =
    {
        // Sliders: the step pressed first takes every value, wherever the pointer wanders.
        { SeqClass::sliders, { { 4, 48.0f }, { 6, 98.0f }, { 9, -40.0f } },      { { 4, 125 } } },
        { SeqClass::sliders, { { 2, 60.0f }, { 2, 400.0f } },                     { { 2, 0 } } },
        // Pen: each step under the pointer takes the pointer's value.
        { SeqClass::pen,     { { 4, 48.0f }, { 5, 68.0f }, { 6, 88.0f } },       { { 4, 100 }, { 5, 80 }, { 6, 60 } } },
    };

    for (const auto& c : cases)
    {
        // Draw mode is a field on each track, so all four are set.
        for (int t = 0; t < 4; ++t)
            track (t).drawMode = c.drawMode;

        auto& tr = track (2);
        // Every drag starts with a press at design height 100, below the top row, so it sets
        // values and does not cycle codes.
        press (tr, at (tr, c.path.front().first, 100.0f));

        for (const auto& [step, y] : c.path)
            drag (tr, at (tr, step, y));

        // The release comes at the last point of the path, so in sliders mode the final value is
        // the one from the last y.
        release (tr, at (tr, c.path.back().first, c.path.back().second));

        for (const auto& [step, value] : c.expected)
            waitForStep (2, step, value);
    }

    EXPECT_TRUE (appliedValues (nrpnOf (stepByte (2, 9))).empty());   // never reached in "Sliders"
}

TEST_F (SequencerTest, DragSendsItsValueWheneverTheSynthesizerHoldsAnother)
{
    // Drag a step to 60, then change it elsewhere to 61; a drag back to 60 must reach
    // the synthesizer at once, without the pointer moving on first.
    struct Case { const char* elsewhere; bool pen; };
    const Case cases[] =
    {
        { "wheel", false },
        { "wheel", true },
        { "synth", false },
        { "synth", true },
        { "host",  false },
    };

    auto& tr = track (1);
    const int step = 6;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.elsewhere) + (c.pen ? " pen" : " sliders"));

        for (int t = 0; t < 4; ++t)
            track (t).drawMode = c.pen ? SeqClass::pen : SeqClass::sliders;

        // Starting each case at 30 makes the drag to 60 a real change that the synthesizer must
        // receive.
        synthSetsStep (1, step, 30);
        dragStep (tr, step, 88.0f);
        waitForStep (1, step, 60);

        if (juce::String (c.elsewhere) == "wheel")
        {
            // One upward notch raises 60 to 61 through the page itself.
            wheel (tr, at (tr, step, 88.0f), 1.0f);
            waitForStep (1, step, 61);
        }
        else if (juce::String (c.elsewhere) == "synth")
        {
            synthSetsStep (1, step, 61);
        }
        else
        {
            // The host's value counts once the drag's gesture has ended.
            ASSERT_TRUE (pumpUntil ([&] { return ! processor->isGestureOpen (stepByte (1, step)); }));
            // 61/127 is the normalized host value for 61.
            processor->setHostValue (stepByte (1, step), 61.0f / 127.0f);
            waitForStep (1, step, 61);
        }

        // The log must now show the second drag's 60 exactly once, even though the page itself
        // sent 60 most recently.
        synth->clearLog();
        dragStep (tr, step, 88.0f);
        waitForStep (1, step, 60);
        EXPECT_EQ (appliedValues (nrpnOf (stepByte (1, step))), std::vector<int> { 60 });
    }
}

TEST_F (SequencerTest, DragSendsWhatTheSynthesizerLacksOnAStepOnlyLoadedIntoTheEditor)
{
    // The synthesizer takes 40; then a program whose step holds 0 comes into the editor
    // without reaching the synthesizer. A drag onto 0 must send it, once.
    struct Case { const char* loader; bool otherNumberSentSince; bool pen; };
    const Case cases[] =
    {
        { "bank page with Use Loaded Data", false, false },
        { "bank page with Use Loaded Data", true,  true },
        { "host preset",                    false, true },
        { "host preset",                    true,  false },
    };

    auto& tr = track (1);
    const int step = 6, loadedSlot = 7;

    // The loaded programs hold 0 on the step.
    {
        // The bank lock is held while both loaded programs are edited.
        const juce::ScopedLock sl (engine().getBankLock());

        for (auto* bank : { engine().getBank (1), engine().getPresetBank() })
        {
            auto bytes = bank->getProgram (loadedSlot);
            // Slot 7 of bank 1 and of the preset bank both get 0 at stepByte (1, 6), so whichever
            // loader runs, the editor ends up showing 0.
            bytes.set (stepByte (1, step), 0);
            bank->setProgram (loadedSlot, bytes);
        }
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.loader) + (c.otherNumberSentSince ? ", another number sent since" : "")
                      + (c.pen ? ", pen" : ", sliders"));

        for (int t = 0; t < 4; ++t)
            track (t).drawMode = c.pen ? SeqClass::pen : SeqClass::sliders;

        synthSetsStep (1, step, 30);
        // Clearing after the 30 leaves only the drag's 40, which the check after loading expects
        // as the sole value.
        synth->clearLog();
        // Design height 108 gives 40.
        dragStep (tr, step, 108.0f);
        waitForStep (1, step, 40);

        if (c.otherNumberSentSince)
        {
            // The drag on step 8 to 50 sends a different NRPN afterwards, so step 6 is no longer
            // the last number sent.
            dragStep (tr, step + 2, 98.0f);
            waitForStep (1, step + 2, 50);
        }

        if (juce::String (c.loader) == "host preset")
        {
            // A host program change loads slot 7 into the editor.
            processor->setCurrentProgram (loadedSlot);
        }
        else
        {
            main->qonsbutClicked (99);
            auto& bankPage = *main->getBankPage();

            // The switch is pressed only when it is off; the assert then confirms that the
            // engine's flag is set.
            if (! bankPage.useLoadedDataSwitch.isOn)
                bankPage.useLoadedDataSwitch.mouseDown (makeMouseEvent (bankPage.useLoadedDataSwitch, { 5, 5 }));

            pump();
            ASSERT_TRUE (engine().useLoadedData.load());

            auto& list = bankPage.programList;
            list.fillList (0, 1);
            // A click at x 80, 5 pixels into row loadedSlot, selects program 7 of the list that
            // fillList (0, 1) filled.
            list.mouseDown (makeMouseEvent (list, { 80, loadedSlot * list.rowHeight + 5 }));
            pump();
            main->qonsbutClicked (99);
            showSequencer();
        }

        // The editor now shows 0 while the synthesizer's log still holds only 40, so the two
        // disagree.
        ASSERT_TRUE (pumpUntil ([&] { return tr.getShownValue (step) == 0; }));
        ASSERT_EQ (appliedValues (nrpnOf (stepByte (1, step))), std::vector<int> { 40 }) << "the synthesizer still holds 40";

        synth->clearLog();
        // Design height 160 clamps to 0; the drag must send it even though the editor already
        // shows 0.
        dragStep (tr, step, 160.0f);
        waitForStep (1, step, 0);
        EXPECT_EQ (appliedValues (nrpnOf (stepByte (1, step))), std::vector<int> { 0 });

        // Where the synthesizer and the editor agree, a drag onto the value sends nothing.
        synth->clearLog();
        // The second drag onto 0 finds the synthesizer already holding 0, so it must send nothing.
        dragStep (tr, step, 160.0f);
        settle();
        EXPECT_TRUE (appliedValues (nrpnOf (stepByte (1, step))).empty());
    }
}

TEST_F (SequencerTest, WheelStepsThroughResetAndOffAndQuantizes)
{
    auto& tr = track (0);
    synthSetsStep (0, 1, 125);

    wheel (tr, at (tr, 1, 80.0f), 1.0f);
    // Checked without waiting, so the page must update the shown value during the wheel event
    // itself.
    EXPECT_EQ (tr.getShownValue (1), 126);   // shown at once
    wheel (tr, at (tr, 1, 80.0f), 1.0f);
    wheel (tr, at (tr, 1, 80.0f), 1.0f);     // nothing above "OFF"
    waitForStep (0, 1, 127);

    synthSetsStep (0, 3, 37);

    for (int t = 0; t < 4; ++t)
        track (t).quantize = true;

    wheel (tr, at (tr, 3, 80.0f), 1.0f);
    waitForStep (0, 3, 38);
    wheel (tr, at (tr, 3, 80.0f), -1.0f);
    wheel (tr, at (tr, 3, 80.0f), -1.0f);
    // With quantize on, 37 moves up to 38, and two downward notches then land on 34.
    waitForStep (0, 3, 34);

    // With quantize on, the top row still reaches "OFF".
    press (tr, at (tr, 3, 5.0f));
    waitForStep (0, 3, 126);
    press (tr, at (tr, 3, 5.0f));
    waitForStep (0, 3, 127);
}

TEST_F (SequencerTest, OneTrackViewAndBack)
{
    // Overview bounds are scaled by s, here 1, so the expected rectangles are the design ones.
    const auto s = 1.0f;

    press (page().getEditButton (2), { 3, 3 });
    ASSERT_TRUE (pumpUntil ([this] { return page().isShowingOneTrack(); }));
    EXPECT_EQ (page().getCurrentTrack(), 2);
    // In the one-track view the chosen track fills a 976 by 522 area, and the others shrink to 136
    // by 60 thumbnails along the top, 143 pixels apart starting at x 220.
    EXPECT_EQ (track (2).getBounds(), juce::Rectangle<int> (88, 100, 976, 522));
    EXPECT_EQ (track (2).viewMode, SeqClass::trackView);
    EXPECT_EQ (track (0).getBounds(), juce::Rectangle<int> (220, 20, 136, 60));
    EXPECT_EQ (track (3).getBounds(), juce::Rectangle<int> (220 + 3 * 143, 20, 136, 60));
    EXPECT_FALSE (main->getEditorPanel().isVisible());
    EXPECT_FALSE (page().getProgramButton().isVisible());
    EXPECT_TRUE (page().getOkButton().isVisible());
    // The control for byte 103 stays on screen at x 91, while the control for byte 101 is moved
    // past the left edge.
    EXPECT_EQ (page().getControlForByte (103)->getX(), 91);
    EXPECT_LT (page().getControlForByte (101)->getX(), 0);

    // A thumbnail's wheel edits its step; its click switches to that track.
    synthSetsStep (0, 4, 50);
    wheel (track (0), at (track (0), 4, 30.0f), 1.0f);
    waitForStep (0, 4, 51);

    synth->clearLog();
    // On a full track a top-row press would cycle the code; on a thumbnail it only switches
    // tracks.
    press (track (0), at (track (0), 4, 5.0f));
    ASSERT_TRUE (pumpUntil ([this] { return page().getCurrentTrack() == 0; }));
    EXPECT_EQ (track (0).viewMode, SeqClass::trackView);
    EXPECT_EQ (track (2).viewMode, SeqClass::thumbnail);
    settle();
    EXPECT_TRUE (synth->getAppliedNrpns().empty());   // a thumbnail click edits nothing

    press (page().getOkButton(), { 3, 3 });
    ASSERT_TRUE (pumpUntil ([this] { return main->getEditorPanel().isVisible(); }));
    EXPECT_FALSE (page().isShowingOneTrack());

    for (int t = 0; t < 4; ++t)
    {
        EXPECT_EQ (track (t).viewMode, SeqClass::overviewRow);
        // Overview row t sits at y 2 + 165t, e.g. track 3 at 497, and each row is 522 by 155.
        EXPECT_EQ (track (t).getBounds(), (juce::Rectangle<int> (123, 2 + 165 * t, 522, 155).toFloat() * s).toNearestInt());
    }

    EXPECT_EQ (page().getControlForByte (101)->getPosition(), juce::Point<int> (15, 40));
    // Back in the overview, the control for byte 101 returns to (15, 40) and the sound editor's
    // thumbnail to its place beside the tracks.
    EXPECT_EQ (main->getEditorPanel().getBounds(), juce::Rectangle<int> (680, 223, 456, 264));

    press (page().getProgramButton(), { 3, 3 });
    // The program button leaves the sequencer for another view and hides the page.
    EXPECT_EQ (main->getCurrentView(), 97);
    EXPECT_FALSE (page().isVisible());
}

TEST_F (SequencerTest, DrawModeMenuSetsAllFourTracks)
{
    std::vector<std::vector<MenuRunner::Item>> shown;
    int choice = 2;
    // The script records each menu's items and answers with the current choice, so every press
    // gets an answer without a real popup.
    MenuRunner::setScript ([&] (const juce::PopupMenu& menu) { shown.push_back (MenuRunner::listItems (menu)); return choice; });

    // Choice 2 picks the second item, pen, for every track.
    press (page().getDrawModeButton(), { 3, 3 });

    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (track (t).drawMode, SeqClass::pen);

    // Choice 3 toggles Quantize twice, on and then off, and choice 0 dismisses the menu without
    // changing anything.
    choice = 3;
    press (page().getDrawModeButton(), { 3, 3 });
    press (page().getDrawModeButton(), { 3, 3 });
    choice = 0;
    press (page().getDrawModeButton(), { 3, 3 });

    for (int t = 0; t < 4; ++t)
    {
        EXPECT_EQ (track (t).drawMode, SeqClass::pen);
        EXPECT_FALSE (track (t).quantize);
    }

    ASSERT_EQ (shown.size(), 4u);
    // The third menu was shown between the two Quantize choices, so it shows both pen and Quantize
    // ticked.
    const auto& items = shown[2];
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[0].text, "Sliders");
    EXPECT_FALSE (items[0].isTicked);
    EXPECT_TRUE (items[1].isTicked);
    EXPECT_TRUE (items[2].isSeparator);
    EXPECT_EQ (items[3].text, "Quantize");
    EXPECT_TRUE (items[3].isTicked);
}

TEST_F (SequencerTest, DestinationsAndControlsFollowTheEditBuffer)
{
    struct Case { int byte, value; bool pitchNames; };
    // Bytes 101 to 104 belong to tracks 0 to 3 in turn; each case checks the control's value and
    // whether that track names pitches for that value.
    const Case cases[] = { { 101, 2, true }, { 102, 0, false }, { 103, 3, true }, { 104, 4, false }, { 101, 1, true } };

    for (const auto& c : cases)
    {
        synth->editParameter (nrpnOf (c.byte), c.value);
        settle();
        ASSERT_TRUE (pumpUntil ([&] { return page().getControlForByte (c.byte)->value == c.value; })) << c.byte;
        EXPECT_EQ (track (c.byte - 101).pitchNames, c.pitchNames) << c.byte;
    }

    synth->editParameter (nrpnOf (95), 180);
    settle();
    ASSERT_TRUE (pumpUntil ([&] { return page().getControlForByte (95)->value == 180; }));
    // Byte 95 has a control on the page and another in the sound editor, and both must follow the
    // edit.
    EXPECT_EQ (main->getEditorPanel().getControl (95)->value, 180);

    // A reload of the whole edit buffer reaches every step; a byte above 126 shows "OFF".
    SimulatedSynth::Record record {};
    record[95] = 120;
    // 200 is above 126, so step 9 of track 1 must show 127.
    record[stepByte (1, 9)] = 200;
    record[stepByte (3, 15)] = 77;
    synth->setEditBuffer (record);
    synth->sendEditBufferDump();
    settle();
    // Once this step shows its value the dump has landed, so the other checks are read at once.
    ASSERT_TRUE (pumpUntil ([&] { return track (3).getShownValue (15) == 77; }));
    EXPECT_EQ (track (1).getShownValue (9), 127);
    EXPECT_EQ (page().getControlForByte (95)->value, 120);
}

TEST (SeqClassNames, QuarterToneNotesAndSteps)
{
    const std::pair<int, const char*> names[] = { { 0, "C0" }, { 1, "C+0" }, { 48, "C2" }, { 61, "F#+2" }, { 125, "D+5" }, { 23, "B+0" } };

    // Values count quarter tones from C0, 24 to an octave, and an odd value adds the "+"; e.g. 61
    // is 48 + 13, six and a half semitones above C2, which gives F#+2.
    for (const auto& [value, name] : names)
        EXPECT_EQ (SeqClass::getNoteName (value), juce::String (name)) << value;

    const std::pair<int, int> steps[] = { { 1, 0 }, { 31, 0 }, { 32, -1 }, { 33, 1 }, { 0, -1 }, { 511, 15 }, { 512, -1 } };

    // With steps 32 wide, an x on a multiple of 32, or 512 and beyond, gives -1; otherwise the
    // step is x / 32, e.g. 33 gives 1 and 511 gives 15.
    for (const auto& [x, step] : steps)
        EXPECT_EQ (SeqClass::getStepAt (32, x), step) << x;
}
