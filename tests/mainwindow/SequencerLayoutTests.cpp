/*
 * Runs the sequencer page through every window size in both builds and checks its layout, the
 * legibility of each track's "RST" and "OFF" texts, and that the page and the sound editor's
 * thumbnail end above the closed drawer. SetUp opens the editor at the parameter's size, loads a
 * sound that has both codes on every track, and switches to the sequencer before each test.
 * Renders are written only for the sizes picked for rendering.
 */
#include "LayoutChecks.h"
#include "MainWindowTestFixture.h"
#include "WindowSizes.h"

#include "common/RenderFiles.h"
#include "controls/EditorPanel.h"
#include "mainwindow/KeyBrd.h"
#include "mainwindow/SeqPanel.h"

using namespace EditorTest;

namespace
{
    /** The sequencer page's overview and one-track view in a window of each size, in both
        builds, with a sound whose steps show values, "RST" and "OFF".
    */
    class SequencerLayoutTest : public MainWindowFixture,
                                public ::testing::WithParamInterface<WindowSizes::Param>
    {
    protected:
        SequencerLayoutTest()
        {
            // The build comes from the test parameter and is set in the constructor, so it is in
            // place before SetUp opens the editor.
            controllerBuild = std::get<0> (GetParam());
        }

        void SetUp() override
        {
            MainWindowFixture::SetUp();
            openEditor (size.width, size.height);
            ASSERT_EQ (main->getBounds(), juce::Rectangle<int> (0, 0, size.width, size.height));
            loadSequence();

            press (main->getEditorPanel().getSequencerButton(), { 5, 5 });
            ASSERT_EQ (main->getCurrentView(), 98);
            ASSERT_TRUE (page().isVisible());
        }

        SeqPanel& page()    { return *main->getSequencerPage(); }

        void loadSequence()
        {
            SimulatedSynth::Record record {};

            for (int t = 0; t < 4; ++t)
                for (int s = 0; s < 16; ++s)
                    record[(size_t) (120 + 16 * t + s)] = (juce::uint8) ((s * 23 + t * 31) % 126);

            for (int t = 0; t < 4; ++t)
            {
                // Steps 5 and 9 of every track hold 126 and 127, so every track has both special
                // codes to check.
                record[(size_t) (120 + 16 * t + 5)] = 126;
                record[(size_t) (120 + 16 * t + 9)] = 127;
            }

            record[95] = 140;
            record[100] = 1;
            record[101] = 1;
            record[102] = 5;

            synth->setEditBuffer (record);
            synth->sendEditBufferDump();
            settle();
            // Track 3 step 9 is the last byte the loop writes, so its showing 127 means the whole
            // dump has landed.
            ASSERT_TRUE (pumpUntil ([this] { return main->getSequencerPage()->getTrack (3).getShownValue (9) == 127; }));
        }

        void expectNoFaults (const juce::StringArray& faults, const juce::String& what)
        {
            // Joining the faults and comparing the result with an empty string makes a failure
            // print every fault, one per line.
            EXPECT_EQ (faults.joinIntoString ("\n"), juce::String()) << what;
        }

        /** The page's controls inside the window and under nothing, its texts whole. */
        void expectPageFits (const juce::String& what)
        {
            pump (30);
            expectNoFaults (LayoutChecks::findPageFaults (*main, page()), what);
        }

        /** A track's "RST" and "OFF" texts stand out from their cells, each in its cell. */
        void expectTopRowLegible (SeqClass& track)
        {
            int count = 0;

            for (const auto& text : LayoutChecks::findDrawnTexts (*main, track))
            {
                if (text.text != "RST" && text.text != "OFF")
                    continue;

                ++count;
                // Each of these texts must reach a contrast ratio of at least 4.5 against the
                // background it is drawn on.
                EXPECT_GE (LayoutChecks::contrastRatio (text.colour, text.background), 4.5f)
                    << text.describe() << " in " << text.colour.toDisplayString (false) << " on "
                    << text.background.toDisplayString (false);
                EXPECT_TRUE (text.isFine()) << text.describe();
            }

            // The count keeps the checks from passing when no such text is drawn; each track must
            // draw exactly 16.
            EXPECT_EQ (count, 16) << "track " << track.getTrackNumber() + 1;
        }

        void render (const juce::String& name)
        {
            // Only sizes that WindowSizes::isRendered picks for this build are written, named with
            // the width, e.g. sequencer-overview-975.png.
            if (WindowSizes::isRendered (size, controllerBuild))
            {
                pump (60);
                RenderFiles::expectEditorRender (*editor, name + "-" + juce::String (size.width) + ".png");
            }
        }

        // Initialized from the parameter before the constructor body runs, so SetUp can use it.
        const WindowSizes::Size size = std::get<1> (GetParam());
    };
}

// One instance per window size per build, each named by WindowSizes::name.
INSTANTIATE_TEST_SUITE_P (EverySize, SequencerLayoutTest, WindowSizes::everySizeInBothBuilds(), WindowSizes::name);

TEST_P (SequencerLayoutTest, OverviewFitsTheWindowAndItsTopRowsAreLegible)
{
    expectPageFits ("overview");

    for (int t = 0; t < 4; ++t)
        expectTopRowLegible (page().getTrack (t));

    // The page, and the sound editor's thumbnail beside its tracks, end where the closed
    // drawer begins.
    const auto drawerTop = main->getKeyboardDrawer()->getY();
    const auto thumbnail = main->getEditorPanel().getBounds();
    EXPECT_LE (page().getBottom(), drawerTop);
    EXPECT_TRUE (main->getLocalBounds().withBottom (drawerTop).contains (thumbnail)) << thumbnail.toString();

    render ("sequencer-overview");
}

TEST_P (SequencerLayoutTest, OneTrackViewFitsTheWindowForEveryTrack)
{
    for (int t = 0; t < 4; ++t)
    {
        SCOPED_TRACE ("track " + juce::String (t + 1));
        press (page().getEditButton (t), { 3, 3 });
        // Waiting for both the one-track view and this track index makes sure the press on track
        // t's edit button took effect.
        ASSERT_TRUE (pumpUntil ([this, t] { return page().isShowingOneTrack() && page().getCurrentTrack() == t; }));

        expectPageFits ("one-track view");
        expectTopRowLegible (page().getTrack (t));
        // The sound editor's thumbnail must be hidden while a single track fills the page.
        EXPECT_FALSE (main->getEditorPanel().isVisible());

        if (t == 1)
            render ("sequencer-track-2");

        // Returning to the overview each round lets the next edit button be pressed, and the final
        // check covers the overview after all four round trips.
        press (page().getOkButton(), { 3, 3 });
        ASSERT_TRUE (pumpUntil ([this] { return ! page().isShowingOneTrack(); }));
    }

    expectPageFits ("overview after the one-track view");
}
