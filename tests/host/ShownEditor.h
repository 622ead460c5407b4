#pragma once

#include "host/WindowPixels.h"

#include "common/RenderFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace HostTest
{
inline void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** An instance's editor shown in a window of the host's, as a DAW shows it; closed when
    this goes.
*/
struct ShownEditor final
{
    explicit ShownEditor (juce::AudioPluginInstance& instance)
        : editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        window.addAndMakeVisible (*editor);
        window.setBounds (0, 0, editor->getWidth(), editor->getHeight());
        window.addToDesktop (0);
        window.setVisible (true);
        window.toFront (false);
        pump (500);
    }

    ~ShownEditor()
    {
        editor.reset();
        window.removeFromDesktop();
        pump (50);
    }

    /** What the plug-in has drawn in the window, read from the screen; written into the
        render folder under that name for a person to look at. Empty where it cannot be read.
    */
    juce::Image drawing (const juce::String& name)
    {
        window.toFront (false);
        pump (300);

        const auto width = window.getWidth();
        const auto height = window.getHeight();
        const auto pixels = readWindowPixels (window.getWindowHandle(), width, height);

        if (pixels.size() != (size_t) (width * height))
            return {};

        juce::Image image (juce::Image::RGB, width, height, false);
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap.setPixelColour (x, y, juce::Colour (0xff000000 | pixels[(size_t) (y * width + x)]));

        RenderFiles::writePng (image, RenderFiles::getEditorRenderFolder().getChildFile (name));
        return image;
    }

    juce::Component window;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace HostTest
