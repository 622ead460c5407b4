/*
 * Tests the connection check panel that the main component opens through showMidiScan, run against
 * a connected simulated synthesizer. Each test sets the synthesizer's globals, silences it or
 * closes the output, opens the check and pumps the message loop until the panel's timer stops,
 * then asserts on the result. The panel starts with empty bounds. It gets its full panel rectangle
 * and link button only when it ends not connected, lists warnings when a global is off, and is
 * destroyed when nothing needs warning. In every case the engine's connectionCheckShown flag must
 * be cleared once the panel is gone.
 */
#include "MidiPagesTestFixture.h"

using namespace MidiPagesTest;

namespace
{
    /** The editor opened on connected ports, then the connection check shown. */
    class ConnectionCheckTest : public MidiPagesFixture
    {
    protected:
        // Each test starts with a processor and a connected synthesizer but no editor, so a test
        // can change globals, silence or ports before the check opens.
        void SetUp() override
        {
            MidiPagesFixture::SetUp();
            makeProcessor();
            connectSynth();
        }

        // Opens the editor and lets startup traffic settle before it resets anything, so later
        // counts hold only the check's own requests. The returned pointer may be null.
        MIDI_scan* showCheck()
        {
            openEditor();
            settle();
            // Without this reset the check reuses the answer gathered at startup and sends no
            // request, as AnAnswerAlreadyThereGoesStraightToTheChecks shows.
            engine().globalsReceived = false;
            synth->clearLog();
            mainComp().showMidiScan (true);
            return mainComp().getConnectionCheck();
        }

        // The check reads these three globals. Per the tests below, the values 1, 0, 0 give no
        // warning, and each value moved away from that adds one warning line.
        void setGlobals (int controllerEnable, int paramSend, int paramReceive)
        {
            synth->setGlobal (6, (juce::uint8) controllerEnable);
            synth->setGlobal (4, (juce::uint8) paramSend);
            synth->setGlobal (5, (juce::uint8) paramReceive);
        }

        // The panel can destroy itself while settling, so it is watched through a SafePointer.
        // Returns false if the timer still runs when pumpUntil gives up at its 8000 limit.
        bool waitUntilSettled (MIDI_scan* scan)
        {
            juce::Component::SafePointer<MIDI_scan> safe (scan);
            return pumpUntil ([&] { return safe == nullptr || ! safe->isTimerRunning(); }, 8000);
        }
    };
}

TEST_F (ConnectionCheckTest, ASilentSynthesizerEndsNotConnectedAfterEveryAttempt)
{
    synth->setSilent (true);
    auto* scan = showCheck();
    ASSERT_NE (scan, nullptr);
    EXPECT_TRUE (engine().connectionCheckShown.load());
    EXPECT_TRUE (scan->getBounds().isEmpty());
    EXPECT_FALSE (scan->linkButton.isVisible());

    // A silent synthesizer lets every attempt of every pass go unanswered. So requests equal
    // passLimit times attemptLimit; for example, 3 passes of 4 attempts would send 12.
    ASSERT_TRUE (waitUntilSettled (scan));
    settle();

    EXPECT_TRUE (scan->notConnected);
    EXPECT_TRUE (scan->linkButton.isVisible());
    // Only the not-connected ending gives the panel its full rectangle, where it started empty.
    EXPECT_EQ (scan->getBounds(), juce::Rectangle<int> (scan->panelX, scan->panelY, scan->panelWidth, scan->panelHeight));
    EXPECT_EQ (countGlobalRequests(), scan->passLimit * scan->attemptLimit);
    EXPECT_EQ (engine().connectionRound.load(), scan->passLimit);
    EXPECT_EQ (engine().connectionTry.load(), scan->attemptLimit);

    // The link goes through the opener, with the support page's address.
    scan->linkButton.triggerClick();
    // The click reaches openedLinks only after the message loop runs.
    pump (30);
    EXPECT_EQ (openedLinks, juce::StringArray ("https://example.com/tavrel/rized/support_mac.html"));

    // A click on the panel closes it and clears the engine's flag.
    scan->mouseDown (makeMouseEvent (*scan, { 20, 20 }));
    pump (30);
    EXPECT_EQ (mainComp().getConnectionCheck(), nullptr);
    EXPECT_FALSE (engine().connectionCheckShown.load());
}

TEST_F (ConnectionCheckTest, WrongGlobalsAreListedAsWarnings)
{
    struct Case { int controllerEnable, paramSend, paramReceive; juce::StringArray warnings; };

    // The first row moves all three values off 1, 0, 0, so it gets three warnings. The other rows
    // move one value each and get one warning.
    const Case table[] = {
        { 0, 1, 2, { "- MIDI Controller Send/Receive = ON", "- Parameter send = NRPN", "- Parameter Receive = ALL" } },
        { 1, 2, 0, { "- Parameter send = NRPN" } },
        { 1, 0, 3, { "- Parameter Receive = ALL" } },
    };

    for (const auto& c : table)
    {
        setGlobals (c.controllerEnable, c.paramSend, c.paramReceive);
        auto* scan = showCheck();
        ASSERT_TRUE (waitUntilSettled (scan));
        ASSERT_NE (mainComp().getConnectionCheck(), nullptr);

        EXPECT_EQ (scan->warnings, c.warnings);
        EXPECT_FALSE (scan->notConnected);
        EXPECT_FALSE (scan->linkButton.isVisible());
        // The height is 50 plus 20 per warning: three warnings give 110, one gives 70.
        EXPECT_EQ (scan->getHeight(), 20 * c.warnings.size() + 50);
        EXPECT_EQ (scan->controllerOff, c.controllerEnable != 1);

        // The answer during the check recorded the pass and attempt that found it.
        EXPECT_TRUE (pumpUntil ([] { return savedSettings()[1] == "1"; }));
        // Items 1 and 2 both read "1" because the synthesizer answered the first attempt of the
        // first pass.
        EXPECT_EQ (savedSettings()[2], "1");

        // Closing the editor ends this case, so the next iteration's showCheck opens a fresh
        // editor and panel.
        closeEditor();
        EXPECT_FALSE (engine().connectionCheckShown.load());
    }
}

TEST_F (ConnectionCheckTest, AWellSetSynthesizerClosesTheCheckWithoutDrawingIt)
{
    setGlobals (1, 0, 0);
    auto* scan = showCheck();
    juce::Component::SafePointer<MIDI_scan> safe (scan);

    // With every global accepted, the panel closes itself. The SafePointer then turns null.
    ASSERT_TRUE (pumpUntil ([&] { return mainComp().getConnectionCheck() == nullptr; }, 8000));
    EXPECT_EQ (safe, nullptr);
    EXPECT_FALSE (engine().connectionCheckShown.load());
    EXPECT_GE (countGlobalRequests(), 1);
}

TEST_F (ConnectionCheckTest, AnAnswerAlreadyThereGoesStraightToTheChecks)
{
    // Only controllerEnable is off, so one warning is expected. Settling lets the startup answer
    // arrive, so the check finds globalsReceived already set and sends nothing.
    setGlobals (0, 0, 0);
    openEditor();
    settle();
    ASSERT_TRUE (engine().globalsReceived.load());
    synth->clearLog();

    mainComp().showMidiScan (true);
    auto* scan = mainComp().getConnectionCheck();
    ASSERT_TRUE (waitUntilSettled (scan));
    EXPECT_EQ (countGlobalRequests(), 0);
    EXPECT_EQ (scan->warnings.size(), 1);
}

TEST_F (ConnectionCheckTest, WithNoOutputEveryRequestGoesNowhereAndTheCheckEndsNotConnected)
{
    // With no output the requests never reach the synthesizer, so none is counted and no answer
    // can arrive.
    engine().getPorts().closeOutput();
    auto* scan = showCheck();
    ASSERT_TRUE (waitUntilSettled (scan));
    EXPECT_TRUE (scan->notConnected);
    EXPECT_EQ (countGlobalRequests(), 0);
}

TEST_F (ConnectionCheckTest, TheEditorShowsTheCheckAfterASettingsResetAndClosingItClearsTheFlag)
{
    synth->setSilent (true);
    // settingsWereReset makes openEditor show the check by itself. Silencing the synthesizer keeps
    // the check open until the asserts run.
    engine().settingsWereReset = true;
    openEditor();
    ASSERT_NE (mainComp().getConnectionCheck(), nullptr);
    EXPECT_TRUE (engine().connectionCheckShown.load());

    closeEditor();
    EXPECT_FALSE (engine().connectionCheckShown.load());
}
