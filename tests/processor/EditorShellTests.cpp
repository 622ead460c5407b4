/*
 * Tests the editor shell that the processor creates: its first size and resize limits, the main
 * component and resize corner laid out in it, the size written back to the processor and reused
 * when it reopens, whether the connection check shows after construction, and engine events
 * reaching the main component only while an editor exists. Each test opens editors through
 * openEditor and closes them by resetting or leaving scope, and later checks read the engine state
 * that closing leaves behind.
 */
#include "ProcessorTestHelpers.h"

#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/MainComp.h"

using namespace ProcessorTest;

namespace
{
class EditorShellTest : public Fixture
{
protected:
    // Casts createEditor's result to the shell type and moves ownership to a unique_ptr of that
    // type, releasing the base pointer only after the cast; a failed cast is recorded as a test
    // failure and null is returned, so callers that go on check it first.
    std::unique_ptr<TavrelAudioProcessorEditor> openEditor()
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        auto* shell = dynamic_cast<TavrelAudioProcessorEditor*> (editor.get());
        EXPECT_NE (shell, nullptr);
        editor.release();
        return std::unique_ptr<TavrelAudioProcessorEditor> (shell);
    }
};

// Runs without a display as well as with one.
TEST_F (EditorShellTest, OpensAtTheProcessorsSizeWithTheMainComponentFillingIt)
{
    EXPECT_TRUE (processor->hasEditor());
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getWidth(), processor->editorWidth);
    EXPECT_EQ (editor->getHeight(), processor->editorHeight);
    // The first size depends on the display the test runs on, so either of the two sizes
    // FirstSizeFollowsTheMainDisplaysWidth expects is accepted.
    EXPECT_TRUE ((editor->getWidth() == 1148 && editor->getHeight() == 700)
                 || (editor->getWidth() == 975 && editor->getHeight() == 595));

    ASSERT_NE (editor->getMainComp(), nullptr);
    EXPECT_EQ (editor->getMainComp()->getBounds(), editor->getLocalBounds());
    // The resize corner is the 16 by 16 square in the editor's bottom-right corner.
    EXPECT_EQ (editor->getResizeCorner()->getBounds(),
               juce::Rectangle<int> (editor->getWidth() - 16, editor->getHeight() - 16, 16, 16));
    EXPECT_TRUE (engine().editorOpenedOnce.load());
    EXPECT_FALSE (editor->isResizable());
}

TEST_F (EditorShellTest, FirstSizeFollowsTheMainDisplaysWidth)
{
    // Checks both sides of the threshold: widths up to 1147 give 975 by 595, and 1148 or more give
    // 1148 by 700.
    const std::pair<int, juce::Point<int>> table[] = {
        { 1100, { 975, 595 } }, { 1147, { 975, 595 } }, { 1148, { 1148, 700 } }, { 2560, { 1148, 700 } },
    };

    for (const auto& [width, size] : table)
        EXPECT_EQ (TavrelAudioProcessor::getInitialEditorSize (width), size) << width;
}

TEST_F (EditorShellTest, ResizeLimitsAndTheSizeSurviveReopening)
{
    {
        auto editor = openEditor();
        auto& limits = editor->getResizeLimits();
        EXPECT_EQ (limits.getMinimumWidth(), 452);
        EXPECT_EQ (limits.getMinimumHeight(), 275);
        EXPECT_EQ (limits.getMaximumWidth(), 1377);
        EXPECT_EQ (limits.getMaximumHeight(), 839);

        juce::Rectangle<int> bounds (0, 0, 100, 100);
        // With the last two flags set, checkBounds treats 100 by 100 as a drag of the bottom-right
        // corner. The width is raised to the 452 minimum and the height follows the pages' ratio:
        // 452 * 700 / 1148 is about 275.6, hence 276 within one.
        limits.checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), 452);
        EXPECT_NEAR (bounds.getHeight(), 276, 1);

        // 800 * 700 / 1148 is about 487.8, so 800 by 488 keeps the ratio. Resizing writes the size
        // into editorWidth and editorHeight, which the next openEditor reads.
        editor->setSize (800, 488);
        EXPECT_EQ (editor->getMainComp()->getWidth(), 800);
        EXPECT_EQ (processor->editorWidth, 800);
        EXPECT_EQ (processor->editorHeight, 488);
    }

    auto reopened = openEditor();
    EXPECT_EQ (reopened->getWidth(), 800);
    EXPECT_EQ (reopened->getHeight(), 488);

    // A size stored with other proportions opens at its width, at the pages' proportions.
    reopened.reset();
    // The width is kept and the height is derived from it: 1377 * 700 / 1148 is about 839.6,
    // giving 840.
    processor->editorWidth = 1377;
    processor->editorHeight = 1046;
    reopened = openEditor();
    EXPECT_EQ (reopened->getWidth(), 1377);
    EXPECT_EQ (reopened->getHeight(), 840);
}

// Dragged by its corner, the window keeps the pages' proportions, so the keyboard drawer's
// strip stays the window's bottom edge: never cut off below, never with keys under it.
TEST_F (EditorShellTest, CornerDragsKeepTheDrawerStripAtTheWindowsBottom)
{
    auto editor = openEditor();
    const auto screen = juce::Rectangle<int> (0, 0, 4000, 3000);
    // Drags that are too flat, too tall, beyond the maximum, within the limits and below the
    // minimum all end at the pages' ratio.
    const juce::Rectangle<int> drags[] = { { 0, 0, 1377, 150 }, { 0, 0, 452, 1046 }, { 0, 0, 2000, 2000 },
                                           { 0, 0, 900, 400 }, { 0, 0, 600, 900 }, { 0, 0, 100, 100 } };

    for (auto drag : drags)
    {
        auto bounds = drag;
        editor->getResizeLimits().checkBounds (bounds, editor->getBounds(), screen, false, false, true, true);
        editor->setSize (bounds.getWidth(), bounds.getHeight());
        SCOPED_TRACE (bounds.toString());

        EXPECT_GE (bounds.getWidth(), 452);
        EXPECT_LE (bounds.getWidth(), 1377);
        EXPECT_NEAR (bounds.getHeight(), bounds.getWidth() * 700.0 / 1148.0, 1.0);

        auto* main = editor->getMainComp();
        // The strip scales from 20 px at a width of 1148: at 800 wide it is (int) (20 * 800 /
        // 1148) = 13. The drawer's top plus the strip must reach the bottom edge, allowing 2 px of
        // rounding.
        const auto stripHeight = (int) (20.0f * (float) bounds.getWidth() / 1148.0f);
        EXPECT_LE (main->getDrawerTop() + stripHeight, bounds.getHeight());
        EXPECT_GE (main->getDrawerTop() + stripHeight + 2, bounds.getHeight());
    }
}

TEST_F (EditorShellTest, AfterAnUnreadableSettingsFileTheConnectionCheckOpensByItself)
{
    struct Case { bool settingsWereReset; bool checkShownBefore; bool expectedShown; };

    const Case table[] = {
        { false, false, false },   // a first start or a readable settings file
        { true,  false, true },
        { true,  true,  false },   // already shown: the editor closes it
    };

    for (const auto& c : table)
    {
        // All three flags are set before each editor is built, because the previous round's editor
        // may have changed connectionCheckShown.
        engine().settingsWereReset = c.settingsWereReset;
        engine().connectionCheckShown = c.checkShownBefore;
        engine().globalsReceived = false;

        auto editor = openEditor();
        EXPECT_EQ (engine().connectionCheckShown.load(), c.expectedShown)
            << c.settingsWereReset << " " << c.checkShownBefore;
    }
}

TEST_F (EditorShellTest, TheMainComponentHearsEngineEventsOnlyWhileOpen)
{
    auto editor = openEditor();
    processor->setParameterFromEditor (20, 5, true, true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // The main component drained the event list.
    EXPECT_EQ (engine().eventList.size(), 0);

    // After the editor is closed, nothing drains the list, so the next edit's event stays queued.
    editor.reset();
    processor->setParameterFromEditor (20, 6, true, true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_GT (engine().eventList.size(), 0);
}

TEST_F (EditorShellTest, OpeningAndClosingRepeatedlyLeavesTheEngineUsable)
{
    for (int i = 0; i < 3; ++i)
    {
        auto editor = openEditor();
        processor->setParameterFromEditor (20, i, true, true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }

    // Events posted with no editor open reach nobody and harm nothing.
    processor->setParameterFromEditor (20, 9, true, true);
    // With no editor open, posting an event must not disturb the edit buffer, which keeps the
    // value 9 set above.
    engine().postEvent (EventType::editBufferReloaded, 0, 0, 0);
    EXPECT_EQ (editBufferByte (20), 9);
}
} // namespace
