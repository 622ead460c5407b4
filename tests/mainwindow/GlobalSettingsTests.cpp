/*
 * Tests the globals panel of the MIDI setup page against a connected simulated synthesizer. Each
 * visible row is a GlbCont whose value is kept in the engine's synthGlobals. A row is changed by
 * wheel, drag, popup menu or toggle press, and the change is sent as an NRPN while the output is
 * open. SetUp opens the editor, the setup page and its panel, then settles and clears the log, so
 * each test sees only its own traffic. Changes made on the synthesizer must reach the rows, and
 * globalValueToText is checked for each display type.
 */
#include "MidiPagesTestFixture.h"

#include "mainwindow/GlobalParameterTable.h"

using namespace MidiPagesTest;

namespace
{
    /** The globals panel open in the MIDI setup, with the synthesizer connected. */
    class GlobalSettingsTest : public MidiPagesFixture
    {
    protected:
        // The log is cleared last, after settle, so traffic from opening the panel never reaches a
        // test's NRPN checks.
        void SetUp() override
        {
            MidiPagesFixture::SetUp();
            makeProcessor();
            connectSynth();
            openEditor();
            setup = pressMidi();
            ASSERT_NE (setup, nullptr);
            setup->toggleGlobals();
            panel = setup->globalsPanel.get();
            ASSERT_NE (panel, nullptr);
            settle();
            synth->clearLog();
        }

        // Looks up the row for a global index. The expectation reports the index if the row is
        // missing.
        GlbCont& row (int index)
        {
            auto* control = panel->findRow (index);
            EXPECT_NE (control, nullptr) << index;
            return *control;
        }

        // A vertical wheel delta of 1.0 raises the row by one step and -1.0 lowers it, as the row
        // test relies on.
        void wheel (GlbCont& control, float deltaY)
        {
            juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
            control.mouseWheelMove (makeMouseEvent (control, { 5, 5 }), details);
        }

        // Waits until the synthesizer is idle, takes its applied NRPNs and clears its log. Each
        // call therefore returns only the NRPNs sent since the previous call.
        std::vector<SimulatedSynth::AppliedNrpn> appliedNrpns()
        {
            EXPECT_TRUE (synth->waitUntilIdle());
            auto applied = synth->getAppliedNrpns();
            synth->clearLog();
            return applied;
        }

        MIDI_Setup* setup = nullptr;
        // Taken from setup->globalsPanel.get(), so the page owns the panel and this pointer only
        // refers to it.
        Global_Container* panel = nullptr;
    };
}

TEST_F (GlobalSettingsTest, EveryRowSendsItsNrpnAndFollowsOneFromTheSynthesizer)
{
    struct Case { int row; int nrpn; };
    // Each pair gives a row index and the NRPN number that row sends. Row indexes skip, so the
    // table covers only the rows that are shown.
    const Case table[] = {
        { 0, 384 }, { 1, 385 }, { 2, 386 }, { 3, 388 }, { 4, 390 }, { 5, 391 },
        { 6, 394 }, { 7, 395 }, { 8, 405 }, { 9, 406 }, { 14, 396 }, { 21, 392 },
    };

    for (const auto& c : table)
    {
        auto& control = row (c.row);
        EXPECT_TRUE (control.isVisible());
        const int before = control.getValue();
        // Steps up unless the row is at its maximum; a row at its maximum steps down instead, so
        // the new value always stays in range.
        wheel (control, before < control.maximum ? 1.0f : -1.0f);
        const int after = before < control.maximum ? before + 1 : before - 1;

        EXPECT_EQ (control.getValue(), after) << c.row;
        EXPECT_EQ (engine().getSynthGlobal (c.row), after) << c.row;
        // Exactly one NRPN must be sent, carrying the new value.
        EXPECT_EQ (appliedNrpns(), (std::vector<SimulatedSynth::AppliedNrpn> { { c.nrpn, after } })) << c.row;
        EXPECT_EQ ((int) synth->getGlobals()[(size_t) c.row], after) << c.row;

        // The synthesizer's own change reaches the row.
        synth->editParameter (c.nrpn, 0);
        settle();
        EXPECT_EQ (control.getValue(), 0) << c.row;
        synth->clearLog();
    }

    // Twelve rows shown, the other 28 hidden and unconfigured.
    int shown = 0;

    // The number of visible children must equal the twelve table rows.
    for (auto* child : panel->getChildren())
        if (child->isVisible())
            ++shown;

    EXPECT_EQ (shown, 12);
}

TEST_F (GlobalSettingsTest, KnobsDragByTheirStepAndClampToTheirRange)
{
    struct Case { int row; juce::Point<int> move; int start; int expected; };
    // Worked: row 0 moves one step per 15 pixels right or up, so 15 right gives 13, 14 gives 12,
    // and 30 up gives 14. Row 1 moves one per 2 pixels on both axes, so 10 right plus 10 up adds
    // 10 and gives 60.
    const Case table[] = {
        { 0, { 15, 0 }, 12, 13 },     // COARSE: one per 15 pixels
        { 0, { 14, 0 }, 12, 12 },
        { 0, { 0, -30 }, 12, 14 },    // up raises
        { 0, { 0, 300 }, 12, 0 },     // clamped at 0
        { 1, { 2, 0 }, 50, 51 },      // FINE: one per 2 pixels
        { 1, { 10, -10 }, 50, 60 },
        { 1, { 400, 0 }, 50, 100 },   // clamped at the maximum
    };

    for (const auto& c : table)
    {
        // The start value goes straight into synthGlobals, which the row reads.
        engine().synthGlobals[(size_t) c.row] = (juce::uint8) c.start;
        auto& control = row (c.row);
        const juce::Point<int> press { 30, 30 };
        control.mouseDown (makeMouseEvent (control, press));
        control.mouseDrag (makeMouseEvent (control, press + c.move));
        control.mouseUp (makeMouseEvent (control, press + c.move));
        EXPECT_EQ (control.getValue(), c.expected) << c.row << " " << c.move.toString();
    }
}

TEST_F (GlobalSettingsTest, PopupListsOfferTheirTextsAndSendOnlyAChange)
{
    juce::StringArray shown;
    // The script records the menu's texts and returns 0, so nothing is chosen.
    MenuRunner::setScript ([&] (const juce::PopupMenu& menu) { shown = menuTexts (menu); return 0; });

    auto& channel = row (2);
    channel.mouseDown (makeMouseEvent (channel, { 5, 5 }));
    channel.mouseUp (makeMouseEvent (channel, { 5, 5 }));
    // There are 17 items: ALL CHANNELS followed by CHANNEL 1 to 16.
    ASSERT_EQ (shown.size(), 17);
    EXPECT_EQ (shown[0], "ALL CHANNELS");
    EXPECT_EQ (shown[16], "CHANNEL 16");

    auto& pedal = row (14);
    pedal.mouseDown (makeMouseEvent (pedal, { 5, 5 }));
    pedal.mouseUp (makeMouseEvent (pedal, { 5, 5 }));
    EXPECT_EQ (shown, juce::StringArray ({ "NORMAL", "ARP", "2" }));

    // The current value again sends nothing; another sends it.
    engine().synthGlobals[4] = 1;
    auto& paramSend = row (4);
    MenuRunner::setScript (choose ("CC"));
    paramSend.mouseDown (makeMouseEvent (paramSend, { 5, 5 }));
    paramSend.mouseUp (makeMouseEvent (paramSend, { 5, 5 }));
    EXPECT_TRUE (appliedNrpns().empty());

    MenuRunner::setScript (choose ("NRPN"));
    paramSend.mouseDown (makeMouseEvent (paramSend, { 5, 5 }));
    paramSend.mouseUp (makeMouseEvent (paramSend, { 5, 5 }));
    EXPECT_EQ (appliedNrpns(), (std::vector<SimulatedSynth::AppliedNrpn> { { 390, 0 } }));
    // popupArmed is expected to be cleared once the menu has run.
    EXPECT_FALSE (paramSend.popupArmed);
}

TEST_F (GlobalSettingsTest, TogglesChangeOnThePressAndResetAStrangeValue)
{
    auto& controllers = row (6);
    // The toggle changes on mouseDown, and mouseUp leaves it as it is.
    engine().synthGlobals[6] = 0;
    controllers.mouseDown (makeMouseEvent (controllers, { 5, 5 }));
    EXPECT_EQ (controllers.getValue(), 1);
    controllers.mouseUp (makeMouseEvent (controllers, { 5, 5 }));
    EXPECT_EQ (controllers.getValue(), 1);

    // 7 is neither 0 nor 1, so a press resets it to 0. Both presses sent NRPN 394.
    engine().synthGlobals[6] = 7;
    controllers.mouseDown (makeMouseEvent (controllers, { 5, 5 }));
    EXPECT_EQ (controllers.getValue(), 0);
    EXPECT_EQ (appliedNrpns(), (std::vector<SimulatedSynth::AppliedNrpn> { { 394, 1 }, { 394, 0 } }));
}

TEST_F (GlobalSettingsTest, ValueTextsOfEveryDisplayType)
{
    struct Case { int type; int value; const char* text; };
    // Types 1 and 2 are offsets: 0 gives -12 and 24 gives 12, while 50 gives 0. Values outside a
    // list, and the unknown type 99, fall back to the plain number. Type 3 with 17 is the
    // exception, giving an empty text.
    const Case table[] = {
        { 1, 0, "-12" }, { 1, 24, "12" }, { 2, 50, "0" }, { 2, 0, "-50" },
        { 3, 0, "ALL CHANNELS" }, { 3, 16, "CHANNEL 16" }, { 3, 17, "" },
        { 4, 3, "EXT + SEND" }, { 4, 4, "4" }, { 6, 2, "OFF" }, { 7, 3, "OFF" }, { 8, 1, "ON" },
        { 10, 1, "MIDI THRU" }, { 12, 2, "2" }, { 16, 0, "STEREO" }, { 8, -3, "-3" }, { 99, 5, "5" },
    };

    for (const auto& c : table)
        EXPECT_EQ (globalValueToText (c.type, c.value), c.text) << c.type << " " << c.value;
}

TEST_F (GlobalSettingsTest, WithTheOutputClosedAChangeIsStoredAndShownButNotSent)
{
    // With the output closed, the change from 10 to 9 is still stored in the engine, but no NRPN
    // reaches the synthesizer.
    engine().getPorts().closeOutput();
    auto& fine = row (1);
    engine().synthGlobals[1] = 10;
    wheel (fine, -1.0f);
    EXPECT_EQ (engine().getSynthGlobal (1), 9);
    EXPECT_TRUE (appliedNrpns().empty());
}
