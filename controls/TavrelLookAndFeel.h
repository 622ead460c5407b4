#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The editor's look: the framework's standard look, except that text asked for in
    "Arial" is drawn in "Liberation Sans" (same height and style, so bold stays bold)
    on systems where Arial is not installed.

    Fonts find their typeface through the default look-and-feel, so the look only
    works while it is the default. Widgets hold it through a SharedLookAndFeel: the
    first holder makes it the default, the last one to go restores the framework's.

    Message thread only.
*/
class TavrelLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    TavrelLookAndFeel();
    ~TavrelLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** The family that replaces "Arial" here: "Arial" itself when it is installed. */
    static juce::String getArialSubstitute();

    /** A font of the family that the program's texts are drawn in. */
    static juce::Font arial (float height, int styleFlags = juce::Font::plain);

    /** Texts are grown to this height in pixels when the display scale makes them
        smaller, as far as they fit in their place.
    */
    static constexpr float legibleTextHeight = 9.0f;

    /** The height for a text whose design height at the current scale is `scaledHeight`,
        in a place of the given pixel size: grown towards the legible height as far as the
        place's height allows, then shrunk until the text fits the place's width.
    */
    static float fitTextHeight (const juce::String& text, float scaledHeight, float placeWidth,
                                float placeHeight, int styleFlags = juce::Font::plain);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrelLookAndFeel)
};

/** Keeps the shared TavrelLookAndFeel alive, and the default, while it exists. */
using SharedLookAndFeel = juce::SharedResourcePointer<TavrelLookAndFeel>;
