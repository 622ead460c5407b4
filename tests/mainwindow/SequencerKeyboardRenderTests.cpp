/*
 * Writes PNG renders of the editor for a person to look at. It renders the sequencer overview with
 * the keyboard drawer closed and then open, the view of the second track, and the overview again
 * in a 975 by 595 window. A fixture helper loads a sound through the simulated synthesizer, and
 * each render pumps the message loop before capturing so pending repaints land in the picture.
 */
#include "MainWindowTestFixture.h"

#include "common/RenderFiles.h"
#include "controls/EditorPanel.h"
#include "mainwindow/KeyBrd.h"
#include "mainwindow/PianoPad.h"
#include "mainwindow/SeqPanel.h"

using namespace EditorTest;

namespace
{
    /** Renders the sequencer page and the keyboard drawer as the host shows them, for a
        person to look at, into build/test/editor-renders.
    */
    class SequencerKeyboardRenderTest : public MainWindowFixture
    {
    protected:
        static juce::File getRenderFolder()   { return RenderFiles::getEditorRenderFolder(); }

        void render (const juce::String& name)
        {
            pump (60);
            const auto image = RenderFiles::expectEditorRender (*editor, name);
            EXPECT_EQ (image.getWidth(), editor->getWidth());
        }

        /** A sound whose steps and destinations show every kind of step. */
        void loadSequence()
        {
            SimulatedSynth::Record record {};

            // Each step byte gets (s*23 + t*31) % 126, which is always below 126, so only the two
            // step bytes set below hold 126 or 127; e.g. track 1 step 9 first gets 238 % 126 =
            // 112, then is overwritten with 127.
            for (int t = 0; t < 4; ++t)
                for (int s = 0; s < 16; ++s)
                    record[(size_t) (120 + 16 * t + s)] = (juce::uint8) ((s * 23 + t * 31) % 126);

            record[120 + 5] = 126;
            record[120 + 16 + 9] = 127;
            record[95] = 140;
            record[100] = 1;
            record[101] = 1;
            record[102] = 5;

            synth->setEditBuffer (record);
            synth->sendEditBufferDump();
            settle();
            // Waiting for an overwritten byte to show confirms the dump has reached the page
            // before anything is rendered.
            ASSERT_TRUE (pumpUntil ([this] { return main->getSequencerPage()->getTrack (1).getShownValue (9) == 127; }));
        }
    };
}

TEST_F (SequencerKeyboardRenderTest, RendersTheSequencerAndTheDrawer)
{
    ASSERT_TRUE (getRenderFolder().createDirectory());
    loadSequence();

    render ("drawer-closed.png");

    auto& drawer = *main->getKeyboardDrawer();
    // A press near the drawer's top edge and a drag 150 pixels up open it; the assert confirms it
    // came to rest at its open position.
    press (drawer, { 600, 5 });
    drag (drawer, { 600, 5 - 150 });
    release (drawer, { 600, 5 - 150 });
    ASSERT_EQ (drawer.getY(), drawer.getOpenTop());
    drawer.getPad().getKey (16).press (60);
    drawer.getPad().getKey (19).press (60);
    render ("drawer-open.png");
    drawer.getPad().releaseAllKeys();

    main->layoutPanels();
    press (main->getEditorPanel().getSequencerButton(), { 5, 5 });
    render ("sequencer-overview.png");

    press (main->getSequencerPage()->getEditButton (1), { 3, 3 });
    ASSERT_TRUE (pumpUntil ([this] { return main->getSequencerPage()->isShowingOneTrack(); }));
    render ("sequencer-track-2.png");

    // The reopened editor needs the sequence loaded again before its overview is rendered.
    openEditor (975, 595);
    loadSequence();
    press (main->getEditorPanel().getSequencerButton(), { 5, 5 });
    render ("sequencer-overview-975x595.png");
}
