/*
 * Saves pictures for a person to look at: the MIDI setup, its globals panel, its latency panel
 * with a missing output, the controller build's setup and both states of the connection check.
 * Each picture opens a fresh processor with the simulated synthesizer connected and both saved
 * ports set, at the editor's default size. Messages are pumped before each picture is saved.
 */
#include "MidiPagesTestFixture.h"

#include "common/RenderFiles.h"

using namespace MidiPagesTest;

namespace
{
    /** Renders the MIDI pages as the host shows them, for a person to look at. */
    class MidiPagesRenderTest : public MidiPagesFixture
    {
    protected:
        void openConnected (bool controllerBuild, int hostIsLogic = 0)
        {
            makeProcessor (controllerBuild, hostIsLogic);
            connectSynth();
            engine().portSettings.set (0, fromSynth);
            engine().portSettings.set (1, toSynth);
            openEditor();
            settle();
        }

        void render (const juce::String& name)
        {
            pump (50);
            RenderFiles::expectEditorRender (*editor, name);
        }
    };
}

TEST_F (MidiPagesRenderTest, RendersTheMidiSetupLatencyPanelAndGlobals)
{
    synth->setGlobal (0, 15);
    synth->setGlobal (1, 62);
    synth->setGlobal (6, 1);
    synth->setGlobal (21, 1);

    openConnected (false);
    auto* setup = pressMidi();
    settle();
    ASSERT_NE (setup, nullptr);
    render ("midi-setup.png");

    setup->toggleGlobals();
    settle();
    render ("midi-setup-globals.png");

    // A Logic host with USER chosen, and a saved output that is gone.
    driver->removeDevice (false, "Keys Out");
    // The output was removed from the driver before this opening, then named as the saved output
    // and closed, so the page shows a port that no longer exists.
    openConnected (false, 1);
    engine().portSettings.set (1, "Keys Out");
    engine().getPorts().closeOutput();
    setup = pressMidi();
    MenuRunner::setScript (choose ("USER"));
    setup->latencyPanel->modeLabel.mouseDown (makeMouseEvent (setup->latencyPanel->modeLabel, { 20, 7 }));
    // Messages are pumped so that the menu the label opened gets its scripted USER answer before
    // the slider moves.
    pump (30);
    setup->latencyPanel->delaySlider.setValue (120);
    render ("midi-setup-latency-logic.png");
}

TEST_F (MidiPagesRenderTest, RendersTheControllersMidiSetup)
{
    openConnected (true);
    auto* setup = pressMidi();
    ASSERT_NE (setup, nullptr);
    render ("midi-setup-controller.png");
}

TEST_F (MidiPagesRenderTest, RendersBothStatesOfTheConnectionCheck)
{
    // A silent synthesizer gives the not-connected picture; the wait for the scan's timer to stop
    // is capped at 8000 ms.
    synth->setSilent (true);
    openConnected (false);
    mainComp().showMidiScan (true);
    auto* scan = mainComp().getConnectionCheck();
    ASSERT_TRUE (pumpUntil ([scan] { return ! scan->isTimerRunning(); }, 8000));
    render ("connection-check-not-connected.png");

    synth->setSilent (false);
    synth->setGlobal (6, 0);
    synth->setGlobal (4, 1);
    synth->setGlobal (5, 0);
    openConnected (false);
    // The flag is cleared before the second check, with the synthesizer answering again.
    engine().globalsReceived = false;
    mainComp().showMidiScan (true);
    scan = mainComp().getConnectionCheck();
    ASSERT_TRUE (pumpUntil ([scan] { return ! scan->isTimerRunning(); }, 8000));
    render ("connection-check-warning.png");
}
