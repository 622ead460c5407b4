#include "EditorTestHelpers.h"

#include "controls/ControlTable.h"
#include "controls/FlashPanel.h"
#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/MainComp.h"

#include <iostream>

using namespace EditorTest;

namespace
{
    juce::File getRenderFolder()
    {
        return juce::File (TAVREL_BINARY_DIR).getChildFile ("editor-renders");
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, out);
    }

    /** Renders the editor window as the host shows it, for a person to look at. */
    class EditorRenderTest : public Fixture
    {
    protected:
        void TearDown() override
        {
            editor.reset();
            Fixture::TearDown();
        }

        void openEditor (int width, int height)
        {
            editor.reset();
            processor->editorWidth = width;
            processor->editorHeight = height;
            editor.reset (dynamic_cast<TavrelAudioProcessorEditor*> (processor->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);

            // A factory sound, with the synthesizer on-line.
            engine().selectProgram (0, 3, false, false);
            settle();
            ASSERT_TRUE (pumpUntil ([this] { return editor->getMainComp()->getTopBar().isVisible(); }));
            pump (100);
        }

        juce::File render (const juce::String& name)
        {
            auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            auto file = getRenderFolder().getChildFile (name);
            EXPECT_TRUE (writePng (image, file)) << file.getFullPathName();
            EXPECT_EQ (image.getWidth(), editor->getWidth());
            return file;
        }

        std::unique_ptr<TavrelAudioProcessorEditor> editor;
    };
}

TEST_F (EditorRenderTest, RendersTheEditorAndEveryZoomedSection)
{
    ASSERT_TRUE (getRenderFolder().createDirectory());

    for (auto size : { juce::Point<int> (1148, 700), juce::Point<int> (975, 595) })
    {
        openEditor (size.x, size.y);
        render ("editor-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png");
    }

    openEditor (1148, 700);
    auto* main = editor->getMainComp();

    for (int section = 0; section < ControlTable::numSections; ++section)
    {
        main->openZoom (section);
        pump (50);
        ASSERT_TRUE (main->getZoomView().isVisible());
        render ("zoom-section-" + juce::String (section) + ".png");
        main->closeZoom();
    }

    std::cout << "Editor renders: " << getRenderFolder().getFullPathName() << std::endl;
}
