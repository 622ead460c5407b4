#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <mutex>

/**
    The engine's holder of the on-screen keyboard pictures (never shown):
      1  the keyboard strip (1440 x 78), held but drawn by nobody
      2  white key released (25 x 152)     3  white key pressed
      4  black key released (16 x 100)     5  black key pressed
    Loaded through the image cache when a picture is first asked for (an engine without an
    editor never decodes them); a picture missing from the compiled-in images is replaced
    by a plain one of the same size. Any thread.
*/
class QonsResor final : public juce::Component
{
public:
    QonsResor();
    ~QonsResor() override;

    /** Picture k (1..5); an invalid image for any other k. */
    juce::Image getPicture (int k) const;

    /** The file names the pictures are looked up by, k 1..5. */
    static const char* getPictureFileName (int k) noexcept;

private:
    mutable std::once_flag loaded;
    mutable std::array<juce::Image, 5> pictures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QonsResor)
};
