#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The pictures tests render for a person to look at, in the build folder. */
namespace RenderFiles
{
    /** build/<configuration>/editor-renders, made when missing. */
    inline juce::File getEditorRenderFolder()
    {
        const auto folder = juce::File (TAVREL_BINARY_DIR).getChildFile ("editor-renders");
        folder.createDirectory();
        return folder;
    }

    /** Writes the image as a PNG in place of the file; false when it cannot. */
    inline bool writePng (const juce::Image& image, const juce::File& file)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    /** A snapshot of the whole component at that scale, written to the file as a PNG;
        returns the image. written, when given, tells whether the file was written.
    */
    inline juce::Image saveSnapshot (juce::Component& component, const juce::File& file,
                                     float scale = 1.0f, bool* written = nullptr)
    {
        auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
        const auto ok = writePng (image, file);

        if (written != nullptr)
            *written = ok;

        return image;
    }

    /** A snapshot of the whole component written into the editor-render folder under
        that name, expecting the file to be written; returns the image.
    */
    inline juce::Image expectEditorRender (juce::Component& component, const juce::String& name)
    {
        const auto file = getEditorRenderFolder().getChildFile (name);
        bool written = false;
        auto image = saveSnapshot (component, file, 1.0f, &written);
        EXPECT_TRUE (written) << file.getFullPathName();
        return image;
    }
}
