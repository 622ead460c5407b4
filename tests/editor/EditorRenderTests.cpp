/*
 * Writes PNG snapshots of the plugin editor into the editor render folder for a person to look at.
 * It renders the whole editor at four window sizes, enlarged crops of chosen areas at 1148x700,
 * and one snapshot for each zoomed section. openEditor sets the processor's stored size before
 * asking it for an editor. It then selects a factory program and pumps the message loop until the
 * top bar is visible, so each render sees a settled window. renderDetail crops from an image that
 * render has already taken, so it only works after render. The folder's path is printed at the
 * end.
 */
#include "EditorTestHelpers.h"

#include "common/RenderFiles.h"
#include "controls/ControlTable.h"
#include "controls/FlashPanel.h"
#include "engine/processor/TavrelAudioProcessorEditor.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/MainComp.h"

#include <iostream>

using namespace EditorTest;

namespace
{
    using RenderFiles::writePng;

    juce::File getRenderFolder()   { return RenderFiles::getEditorRenderFolder(); }

    /** Renders the editor window as the host shows it, for a person to look at. */
    class EditorRenderTest : public Fixture
    {
    protected:
        void TearDown() override
        {
            // The editor is released before the base class destroys the processor it was created
            // from.
            editor.reset();
            Fixture::TearDown();
        }

        void openEditor (int width, int height)
        {
            // Dropping the previous editor first lets the size loop in the test open a fresh one
            // at each size. The processor's stored width and height are set before
            // createEditorIfNeeded is called.
            editor.reset();
            processor->editorWidth = width;
            processor->editorHeight = height;
            // dynamic_cast yields null if the created editor is of another type, and the assertion
            // then stops the test.
            editor.reset (dynamic_cast<TavrelAudioProcessorEditor*> (processor->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            editor->setSize (width, height);

            // A factory sound, with the synthesizer on-line.
            engine().selectProgram (0, 3, false, false);
            settle();
            // pumpUntil gives up after its default 3000 ms. The extra 100 ms lets later
            // asynchronous updates land before the snapshot is taken.
            ASSERT_TRUE (pumpUntil ([this] { return editor->getMainComp()->getTopBar().isVisible(); }));
            pump (100);
        }

        juce::Image render (const juce::String& name)
        {
            // At scale 1.0 with children included, the image has the editor's own pixel size,
            // which the width check below confirms.
            auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            auto file = getRenderFolder().getChildFile (name);
            EXPECT_TRUE (writePng (image, file)) << file.getFullPathName();
            EXPECT_EQ (image.getWidth(), editor->getWidth());
            return image;
        }

        /** A part of a render enlarged pixel for pixel, to look at small details. */
        void renderDetail (const juce::Image& image, juce::Rectangle<int> area, const juce::String& name)
        {
            // Each source pixel becomes a 3x3 block, so the 280x120 "lfo" area is written as
            // 840x360.
            const int zoom = 3;
            // The area is clipped to the image first. At 1148 pixels wide, "push-it" ends exactly
            // at 1005 + 143 = 1148 and is not cut.
            const auto part = image.getClippedImage (area.getIntersection (image.getBounds()));
            juce::Image enlarged (juce::Image::RGB, part.getWidth() * zoom, part.getHeight() * zoom, false);
            juce::Graphics g (enlarged);
            // Low resampling quality keeps each enlarged pixel as a solid block instead of
            // blending it with its neighbours.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (part, juce::AffineTransform::scale ((float) zoom));
            EXPECT_TRUE (writePng (enlarged, getRenderFolder().getChildFile (name)));
        }

        std::unique_ptr<TavrelAudioProcessorEditor> editor;
    };
}

TEST_F (EditorRenderTest, RendersTheEditorAndEveryZoomedSection)
{
    ASSERT_TRUE (getRenderFolder().createDirectory());

    // The narrowest window, the small default size, the design size and a large one.
    for (auto size : { juce::Point<int> (452, 276), juce::Point<int> (975, 595),
                       juce::Point<int> (1148, 700), juce::Point<int> (1377, 840) })
    {
        openEditor (size.x, size.y);
        const auto image = render ("editor-" + juce::String (size.x) + "x" + juce::String (size.y) + ".png");

        // Crops are taken only at 1148 wide, where design units equal pixels. The only shift
        // needed is then the 23-pixel bar, so "lfo" is cut from (587, 503).
        if (size.x == 1148)
        {
            // In the panel's design units; the panel sits below the 23-pixel top bar.
            const std::pair<const char*, juce::Rectangle<int>> details[]
            {
                { "lfo",         { 587, 480, 280, 120 } },
                { "push-it",     { 1005, 185, 143, 160 } },
                { "assign",      { 1005, 340, 143, 170 } },
                { "modulators",  { 587, 185, 415, 160 } },
                { "oscillators", { 0, 20, 420, 170 } },
            };

            for (auto& [detailName, area] : details)
                renderDetail (image, area.translated (0, 23), juce::String ("detail-") + detailName + ".png");
        }
    }

    // After the size loop, the editor is reopened at the design size for the zoom snapshots.
    openEditor (1148, 700);
    auto* main = editor->getMainComp();

    for (int section = 0; section < ControlTable::numSections; ++section)
    {
        // Each section is opened, checked as visible, rendered and closed again before the next
        // one, so only one zoom view shows in each image.
        main->openZoom (section);
        pump (50);
        ASSERT_TRUE (main->getZoomView().isVisible());
        render ("zoom-section-" + juce::String (section) + ".png");
        main->closeZoom();
    }

    std::cout << "Editor renders: " << getRenderFolder().getFullPathName() << std::endl;
}
