#include "MainWindowTestHelpers.h"

#include "mainwindow/AboutPanel.h"

using namespace MainWindowTest;

namespace
{
    class MainWindowRenderTest : public WindowFixture
    {
    protected:
        void render (const juce::String& name)
        {
            pump();
            RenderFiles::expectEditorRender (*editor, name);
        }
    };
}

// Pictures for people to look at: the about box at the full and the narrowest width,
// and the sequencer view with the sound editor as its thumbnail.
TEST_F (MainWindowRenderTest, RendersTheAboutBoxAndTheSequencerViewWithItsThumbnail)
{
    ASSERT_TRUE (getRenderFolder().createDirectory());

    for (const auto& [width, height] : { std::pair<int, int> { 1148, 700 }, { 452, 276 } })
    {
        openEditor (width, height);
        chooseInMenus (3);
        clickTopBar (75);
        ASSERT_NE (main->getAboutBox(), nullptr);
        render ("about-box-" + juce::String (width) + ".png");
    }

    openEditor();
    clickOn (main->getEditorPanel().getSequencerButton());
    ASSERT_EQ (main->getCurrentView(), 98);
    EXPECT_TRUE (main->getEditorPanel().isVisible());
    render ("sequencer-view-with-thumbnail.png");
}
