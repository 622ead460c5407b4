#include "LayoutChecks.h"
#include "MainWindowTestFixture.h"
#include "NoteTally.h"
#include "WindowSizes.h"

#include "common/RenderFiles.h"

#include "controls/EditorPanel.h"
#include "controls/OctaveKeyClass.h"
#include "controls/VelIndClass.h"
#include "controls/WheelCnt.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/KeyBrd.h"
#include "mainwindow/PianoPad.h"
#include "mainwindow/SeqPanel.h"

using namespace EditorTest;

namespace
{
    class KeyboardDrawerTest : public MainWindowFixture
    {
    protected:
        KeyBrd& drawer()           { return *main->getKeyboardDrawer(); }
        PianoPad& pad()            { return drawer().getPad(); }
        KeyOverlay& overlay()      { return pad().getOverlay(); }

        NoteTally heard()
        {
            EXPECT_TRUE (synth->waitUntilIdle());
            return NoteTally::of (*synth);
        }

        /** A mouse gesture on the keys: press at the first point, drag through the
            others, release at the last, all in the overlay's pixels.
        */
        void gesture (const std::vector<juce::Point<int>>& path)
        {
            press (overlay(), path.front());

            for (size_t i = 1; i < path.size(); ++i)
                drag (overlay(), path[i]);

            release (overlay(), path.back());
        }
    };
}

TEST_F (KeyboardDrawerTest, ClickedKeysPlayTheirNotesWithTheVelocitySetting)
{
    struct Case { int velocitySetting, octave; juce::Point<int> point; int note, velocity; };
    const Case cases[] =
    {
        { 100, 2, {   5, 140 }, 24,  100 },   // lowest white key, any height
        { 100, 2, {  20,  50 }, 25,  100 },   // black key of semitone 1
        { 100, 2, {  30,  50 }, 25,  100 },   // the 2-pixel margin right of it (keys of 24 fit the window)
        { 100, 2, {  32,  50 }, 26,  100 },   // past the margin: the white key
        { 100, 2, {  30, 120 }, 26,  100 },   // below the black keys: the white key under it
        { 100, 0, { 180, 140 }, 12,  100 },   // octave 0, second octave's first key
        {   3, 2, {   5, 150 }, 24,  124 },   // velocity from the height
        {   3, 2, {   5,  40 }, 24,    5 },
        {   3, 2, {  20,  50 }, 25,   63 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.point.x) + "," + juce::String (c.point.y));
        engine().keyVelocity = c.velocitySetting;
        engine().keyOctave = c.octave;
        synth->clearLog();

        gesture ({ c.point });
        const auto tally = heard();

        EXPECT_EQ (tally.ons, std::vector<int> { c.note });
        EXPECT_EQ (tally.velocities, std::vector<int> { c.velocity });
        EXPECT_TRUE (tally.isBalanced());
        EXPECT_TRUE (tally.sounding.empty());
    }
}

TEST_F (KeyboardDrawerTest, TopKeysAboveNote127PlayNothing)
{
    engine().keyOctave = 6;

    for (int k = 0; k < PianoPad::numKeys; ++k)
    {
        pad().getKey (k).press (10);
        pad().getKey (k).release();
    }

    const auto tally = heard();
    EXPECT_EQ (tally.ons.size(), 56u);   // notes 72..127; the top nine would be 128..136
    EXPECT_EQ (tally.ons.back(), 127);
    EXPECT_TRUE (tally.isBalanced());
}

TEST_F (KeyboardDrawerTest, GesturesAcrossAndOffTheKeysLeaveNoNoteSounding)
{
    const auto width = overlay().getWidth();
    std::vector<juce::Point<int>> sweep;

    for (int x = 2; x < 400; x += 7)
        sweep.push_back ({ x, 140 });

    std::vector<juce::Point<int>> sweepUpper;

    for (int x = 300; x > 2; x -= 5)
        sweepUpper.push_back ({ x, 60 });

    struct Case { const char* name; std::vector<juce::Point<int>> path; };
    const Case cases[] =
    {
        { "sweep along the white keys",      sweep },
        { "sweep back along the upper zone", sweepUpper },
        { "first drag on another key",       { { 5, 140 }, { 60, 140 } } },
        { "off the top and back",            { { 5, 140 }, { 30, 140 }, { 30, -40 }, { 80, 140 }, { 90, 140 } } },
        { "released below the drawer",       { { 5, 140 }, { 60, 140 }, { 60, 140 }, { 60, 400 } } },
        { "released left of the keys",       { { 100, 140 }, { 130, 60 }, { 130, 60 }, { -30, 60 } } },
        { "released right of the keys",      { { width - 5, 140 }, { width + 40, 140 } } },
    };

    engine().keyVelocity = 100;
    engine().keyOctave = 2;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        synth->clearLog();
        gesture (c.path);

        const auto tally = heard();
        EXPECT_FALSE (tally.ons.empty());
        EXPECT_TRUE (tally.isBalanced());
        EXPECT_TRUE (tally.sounding.empty());

        for (int k = 0; k < PianoPad::numKeys; ++k)
            EXPECT_FALSE (pad().getKey (k).isPressed()) << k;
    }
}

TEST_F (KeyboardDrawerTest, LeavingTheKeysMidDragSilencesThemAtOnce)
{
    press (overlay(), { 5, 140 });
    drag (overlay(), { 60, 140 });
    EXPECT_FALSE (heard().sounding.empty());

    drag (overlay(), { 60, -80 });
    EXPECT_TRUE (heard().sounding.empty());

    release (overlay(), { 60, -80 });
    EXPECT_TRUE (heard().isBalanced());
}

TEST_F (KeyboardDrawerTest, NothingKeepsSoundingWhenTheDrawerClosesOrTheEditorGoes)
{
    // A held computer key and a held on-screen key; what may still sound right after
    // the interruption is the computer key's note while that key is still down.
    struct Case { const char* name; std::function<void()> interrupt; size_t stillSounding; };
    const Case cases[] =
    {
        { "layout closes the drawer", [this] { main->setSize (1000, 610); },       1 },
        { "drawer hidden",            [this] { drawer().setVisible (false); },     0 },
        { "editor closed",            [this] { closeEditor(); },                   0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        openEditor();
        synth->clearLog();

        bool keyDown = true;
        auto& player = drawer().getNotePlayer();
        player.setKeyDownQuery ([&keyDown] (int) { return keyDown; });
        player.keyPressed (juce::KeyPress ('c'));
        press (overlay(), { 5, 140 });
        ASSERT_EQ (heard().sounding.size(), 2u);

        c.interrupt();
        EXPECT_EQ (heard().sounding.size(), c.stillSounding);

        keyDown = false;

        if (main != nullptr)
        {
            player.keyStateChanged (false);
            release (overlay(), { 5, 140 });
        }

        const auto tally = heard();
        EXPECT_TRUE (tally.sounding.empty());
        EXPECT_TRUE (tally.isBalanced());
    }
}

TEST_F (KeyboardDrawerTest, DrawerSnapsClosedOrOpenOrStays)
{
    struct Case { int pulledTo, expectedTop; };
    const Case cases[] =
    {
        { 600, 680 },   // 80 above closed: back closed
        { 580, 528 },   // 100 above closed: open
        { 460, 528 },
        { 300, 300 },   // far up: stays
        {   0,  23 },   // never over the top bar
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.pulledTo);
        main->layoutPanels();
        ASSERT_EQ (drawer().getY(), 680);

        press (drawer(), { 600, 5 });
        drag (drawer(), { 600, 5 + c.pulledTo - drawer().getY() });
        EXPECT_EQ (drawer().getY(), juce::jmax (23, c.pulledTo));
        release (drawer(), { 600, 5 });
        EXPECT_EQ (drawer().getY(), c.expectedTop);
    }

    // The note player's status line is a handle too.
    main->layoutPanels();
    auto& player = drawer().getNotePlayer();
    press (player, { 10, 5 });
    drag (player, { 10, 5 - 120 });
    release (player, { 10, 5 - 120 });
    EXPECT_EQ (drawer().getY(), 528);

    // A press below the strip moves nothing.
    press (drawer(), { 600, 100 });
    drag (drawer(), { 600, -100 });
    EXPECT_EQ (drawer().getY(), 528);
}

TEST_F (KeyboardDrawerTest, DrawerRescalesWithTheWindowAndStaysInFront)
{
    for (auto width : { 1148, 975, 1377, 452 })
    {
        SCOPED_TRACE (width);
        main->setSize (width, (int) (700.0f * (float) width / 1148.0f));
        const auto s = (float) width / 1148.0f;

        // Closed at its design top; a pixel or two taller where rounding would leave the
        // window's bottom edge below the strip or below the open drawer.
        const auto strip = drawer().getStripHeight();
        EXPECT_EQ (drawer().getPosition(), juce::Point<int> (0, (int) (680.0f * s)));
        EXPECT_EQ (drawer().getWidth(), (int) (1148.0f * s));
        EXPECT_GE (drawer().getHeight(), (int) (172.0f * s));
        EXPECT_LE (drawer().getHeight(), (int) (172.0f * s) + 2);
        EXPECT_GE (strip, (int) (20.0f * s));
        EXPECT_LE (strip, (int) (20.0f * s) + 2);
        EXPECT_EQ (drawer().getHeight() - strip, (int) (680.0f * s) - (int) (528.0f * s));

        // The keys below the strip, as tall as designed; their widths as designed where
        // they fit the drawer, narrower where they would not.
        const auto whiteKey = pad().getKey (0).getWidth();
        EXPECT_EQ (pad().getBounds(), juce::Rectangle<int> ((int) (210.0f * s), strip, 38 * whiteKey, (int) (152.0f * s)));
        EXPECT_LE (pad().getRight(), drawer().getWidth());
        EXPECT_LE (whiteKey, (int) (25.0f * s));
        EXPECT_GE (whiteKey, (int) (25.0f * s) - 1);

        if (width > 1148)
        {
            EXPECT_EQ (whiteKey, (int) (25.0f * s));
            EXPECT_EQ (pad().getKey (1).getBounds(), juce::Rectangle<int> ((int) (15.0f * s), 0, (int) (16.0f * s), (int) (100.0f * s)));
        }

        EXPECT_EQ (drawer().getPitchWheel().getBounds(), juce::Rectangle<int> ((int) (90.0f * s), (int) (45.0f * s), (int) (31.0f * s), (int) (112.0f * s)));

        // The note player keeps its place where the strip has room for it.
        if (width >= 975)
        {
            EXPECT_EQ (drawer().getNotePlayer().getBounds(), juce::Rectangle<int> (400, 4, 200, 12));
        }

        EXPECT_GT (main->getIndexOfChildComponent (&drawer()), main->getIndexOfChildComponent (&main->getEditorPanel()));
    }

    // Showing the sequencer keeps the drawer in front of the page.
    main->setSize (1148, 700);
    press (main->getEditorPanel().getSequencerButton(), { 5, 5 });
    EXPECT_GT (main->getIndexOfChildComponent (&drawer()), main->getIndexOfChildComponent (main->getSequencerPage()));
}

TEST_F (KeyboardDrawerTest, ThePitchWheelAndTheHostsPitchBendStartAtTheCentre)
{
    EXPECT_EQ ((int) drawer().getPitchWheel().value, 64);
    EXPECT_EQ (processor->getControllerValue (HostParameterIndex::pitchBend), 64 * 128);
}

TEST_F (KeyboardDrawerTest, WheelsSendBendAndModulationAndShowTheSynthesizers)
{
    auto& mod = drawer().getModWheel();
    auto& bend = drawer().getPitchWheel();
    synth->clearLog();

    press (mod, { 10, 60 });
    drag (mod, { 10, 20 });
    release (mod, { 10, 20 });

    press (bend, { 10, 60 });
    drag (bend, { 10, 40 });
    release (bend, { 10, 40 });
    ASSERT_TRUE (synth->waitUntilIdle());

    std::vector<int> modulation, bends;

    for (const auto& m : synth->getReceivedMessages())
    {
        if (m.isControllerOfType (1))
            modulation.push_back (m.getControllerValue());
        else if (m.isPitchWheel())
            bends.push_back (m.getPitchWheelValue());
    }

    ASSERT_FALSE (modulation.empty());
    EXPECT_EQ (modulation.back(), 40);
    ASSERT_GE (bends.size(), 2u);
    EXPECT_EQ (bends[bends.size() - 2], 84 * 128);
    EXPECT_EQ (bends.back(), 64 * 128);   // springs back

    // The synthesizer's own wheels move the drawer's.
    synth->sendController (1, 90);
    synth->bend (100 * 128 + 5);
    settle();
    ASSERT_TRUE (pumpUntil ([&] { return (int) mod.value == 90 && (int) bend.value == 100; }));
}

TEST_F (KeyboardDrawerTest, VelocityBarAndOctaveStripSetWhatTheKeysPlay)
{
    auto& bar = drawer().getVelocityBar();
    EXPECT_EQ (bar.velocity, 100);

    press (bar, { 5, 50 });
    drag (bar, { 5, 57 });
    EXPECT_EQ (engine().keyVelocity.load(), 70);

    auto& strip = drawer().getOctaveStrip();
    press (strip, { strip.getWidth() - 3, 5 });
    const auto octave = engine().keyOctave.load();
    EXPECT_NE (octave, 2);
    EXPECT_EQ (strip.startNote, 12 * octave);

    synth->clearLog();
    gesture ({ { 5, 140 } });
    const auto tally = heard();
    EXPECT_EQ (tally.ons, std::vector<int> { 12 * octave });
    EXPECT_EQ (tally.velocities, std::vector<int> { 70 });

    // A new editor's strip shows the octave the engine kept.
    openEditor();
    EXPECT_EQ (drawer().getOctaveStrip().startNote, 12 * octave);
}

TEST_F (KeyboardDrawerTest, KeyReleaseEndsTheNoteItPlayedAfterOctaveOrChannelChanges)
{
    engine().keyOctave = 2;
    press (overlay(), { 5, 140 });
    engine().keyOctave = 5;
    engine().setMidiChannel (4);
    release (overlay(), { 5, 140 });
    ASSERT_TRUE (synth->waitUntilIdle());

    std::vector<std::tuple<bool, int, int>> notes;

    for (const auto& m : synth->getReceivedMessages())
        if (m.isNoteOnOrOff())
            notes.push_back ({ m.isNoteOn(), m.getNoteNumber(), m.getChannel() });

    EXPECT_EQ (notes, (std::vector<std::tuple<bool, int, int>> { { true, 24, 1 }, { false, 24, 1 } }));
}

namespace
{
    /** The drawer closed and open in a window of each size, in both builds. */
    class KeyboardDrawerLayoutTest : public MainWindowFixture,
                                     public ::testing::WithParamInterface<WindowSizes::Param>
    {
    protected:
        KeyboardDrawerLayoutTest()
        {
            controllerBuild = std::get<0> (GetParam());
        }

        void SetUp() override
        {
            MainWindowFixture::SetUp();
            openEditor (size.width, size.height);
            ASSERT_EQ (main->getBounds(), juce::Rectangle<int> (0, 0, size.width, size.height));
        }

        KeyBrd& drawer()    { return *main->getKeyboardDrawer(); }

        void expectNoFaults (const juce::StringArray& faults, const juce::String& what)
        {
            EXPECT_EQ (faults.joinIntoString ("\n"), juce::String()) << what;
        }

        void render (const juce::String& name)
        {
            if (WindowSizes::isRendered (size, controllerBuild))
                RenderFiles::expectEditorRender (*editor, name + "-" + juce::String (size.width) + ".png");
        }

        /** The component the mouse reaches at a point of a component. */
        juce::Component* componentAt (juce::Component& component, juce::Point<int> point)
        {
            return main->getComponentAt (main->getLocalPoint (&component, point));
        }

        const WindowSizes::Size size = std::get<1> (GetParam());
    };
}

INSTANTIATE_TEST_SUITE_P (EverySize, KeyboardDrawerLayoutTest, WindowSizes::everySizeInBothBuilds(), WindowSizes::name);

TEST_P (KeyboardDrawerLayoutTest, ClosedOnlyItsStripShowsAndItsStatusLineFits)
{
    auto& player = drawer().getNotePlayer();
    ASSERT_EQ (drawer().getY(), drawer().getClosedTop());

    // No row of the keys shows below the strip, which reaches the window's bottom edge.
    const auto keysShown = LayoutChecks::boundsInWindow (*main, drawer().getPad()).getIntersection (main->getLocalBounds());
    EXPECT_TRUE (keysShown.isEmpty()) << keysShown.toString();
    EXPECT_GE (drawer().getY() + drawer().getStripHeight(), main->getHeight());
    EXPECT_EQ (componentAt (drawer(), { 20, drawer().getStripHeight() - 1 }), &drawer());

    // The note player's status line lies in the strip and shows its whole text.
    player.playNote (1);
    player.releaseHeldNotes();
    expectNoFaults (LayoutChecks::findControlFaults (*main, { &player }), "note player");
    EXPECT_LE (player.getBottom(), drawer().getStripHeight());

    const auto texts = LayoutChecks::findDrawnTexts (*main, player);
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_TRUE (texts[0].text.startsWith ("Play Chn:")) << texts[0].describe();
    EXPECT_TRUE (texts[0].isFine()) << texts[0].describe();
    EXPECT_TRUE (main->getLocalBounds().toFloat().contains (texts[0].area)) << texts[0].describe();
    EXPECT_EQ (componentAt (player, { 5, player.getHeight() / 2 }), &player);

    // Where the strip has room for it, the line keeps its place and its text size.
    if (size.width >= 975)
    {
        EXPECT_EQ (player.getBounds(), juce::Rectangle<int> (400, 4, 200, 12));
        EXPECT_FLOAT_EQ (texts[0].fontHeight, 10.0f);
    }

    render ("drawer-closed");
}

TEST_P (KeyboardDrawerLayoutTest, OpenEveryPartAndEveryKeyIsInsideTheWindowAndUncovered)
{
    const auto pull = drawer().getClosedTop() - drawer().getOpenTop();
    press (drawer(), { 300, 2 });
    drag (drawer(), { 300, 2 - pull });
    release (drawer(), { 300, 2 - pull });
    ASSERT_EQ (drawer().getY(), drawer().getOpenTop());

    // Open, it reaches the window's bottom edge: nothing of the page behind shows below it.
    EXPECT_GE (drawer().getBottom(), main->getHeight());

    auto& pad = drawer().getPad();
    expectNoFaults (LayoutChecks::findControlFaults (*main, LayoutChecks::shownChildren (drawer())), "drawer");

    // Black keys lie over the white ones by design; the overlay that plays them over all.
    juce::Array<juce::Component*> whiteKeys, blackKeys;

    for (int k = 0; k < PianoPad::numKeys; ++k)
        (pad.getKey (k).getType() == PianoKey::white ? whiteKeys : blackKeys).add (&pad.getKey (k));

    ASSERT_EQ (whiteKeys.size(), 38);
    auto overWhiteKeys = blackKeys;
    overWhiteKeys.add (&pad.getOverlay());
    expectNoFaults (LayoutChecks::findControlFaults (*main, whiteKeys, overWhiteKeys), "white keys");
    expectNoFaults (LayoutChecks::findControlFaults (*main, blackKeys, { &pad.getOverlay() }), "black keys");

    // The last key is whole inside the window, and the mouse reaches it.
    auto& lastKey = pad.getKey (PianoPad::numKeys - 1);
    ASSERT_EQ (lastKey.getType(), PianoKey::white);
    const auto last = LayoutChecks::boundsInWindow (*main, lastKey);
    EXPECT_TRUE (main->getLocalBounds().contains (last)) << last.toString();
    EXPECT_EQ (componentAt (lastKey, { lastKey.getWidth() - 2, lastKey.getHeight() - 2 }), &pad.getOverlay());

    // Above the design width nothing narrows: the keys keep their scaled widths.
    if (size.width > 1148)
    {
        EXPECT_EQ (lastKey.getWidth(), (int) (25.0f * drawer().getScale()));
    }

    expectNoFaults (LayoutChecks::findTextFaults (*main, drawer()), "drawer texts");

    drawer().getPad().getKey (16).press (60);
    render ("drawer-open");
    drawer().getPad().releaseAllKeys();
}

// However far it is pulled up, the drawer stops below the top bar, of one row or two.
TEST_P (KeyboardDrawerLayoutTest, PulledUpItStopsBelowTheTopBar)
{
    const auto barBottom = main->getTopBar().getBottom();
    ASSERT_GE (barBottom, 23);

    press (drawer(), { 300, 2 });
    drag (drawer(), { 300, 2 - size.height });
    EXPECT_EQ (drawer().getY(), barBottom);
    release (drawer(), { 300, 2 - size.height });
    EXPECT_EQ (drawer().getY(), barBottom);
    EXPECT_FALSE (drawer().getBounds().intersects (main->getTopBar().getBounds()));
}
