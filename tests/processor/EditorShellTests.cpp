#include "ProcessorTestHelpers.h"

#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/MainComp.h"

using namespace ProcessorTest;

namespace
{
class EditorShellTest : public Fixture
{
protected:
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
    EXPECT_TRUE ((editor->getWidth() == 1148 && editor->getHeight() == 700)
                 || (editor->getWidth() == 975 && editor->getHeight() == 595));

    ASSERT_NE (editor->getMainComp(), nullptr);
    EXPECT_EQ (editor->getMainComp()->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getResizeCorner()->getBounds(),
               juce::Rectangle<int> (editor->getWidth() - 16, editor->getHeight() - 16, 16, 16));
    EXPECT_TRUE (engine().editorOpenedOnce.load());
    EXPECT_FALSE (editor->isResizable());
}

TEST_F (EditorShellTest, FirstSizeFollowsTheMainDisplaysWidth)
{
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
        EXPECT_EQ (limits.getMinimumHeight(), 150);
        EXPECT_EQ (limits.getMaximumWidth(), 1377);
        EXPECT_EQ (limits.getMaximumHeight(), 1046);

        juce::Rectangle<int> bounds (0, 0, 100, 100);
        limits.checkBounds (bounds, editor->getBounds(), juce::Desktop::getInstance().getDisplays().getTotalBounds (true), false, false, true, true);
        EXPECT_EQ (bounds.getWidth(), 452);
        EXPECT_EQ (bounds.getHeight(), 150);

        editor->setSize (800, 500);
        EXPECT_EQ (editor->getMainComp()->getWidth(), 800);
        EXPECT_EQ (processor->editorWidth, 800);
        EXPECT_EQ (processor->editorHeight, 500);
    }

    auto reopened = openEditor();
    EXPECT_EQ (reopened->getWidth(), 800);
    EXPECT_EQ (reopened->getHeight(), 500);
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
    engine().postEvent (EventType::editBufferReloaded, 0, 0, 0);
    EXPECT_EQ (editBufferByte (20), 9);
}
} // namespace
