/*
 * Installs the look as the framework's default while it lives, sends Arial requests to Liberation
 * Sans where only the latter is installed, and sizes texts drawn in that font to fit their place.
 */
#include "TavrelLookAndFeel.h"

namespace
{
    const juce::String arialName ("Arial");
    const juce::String substituteName ("Liberation Sans");
}

TavrelLookAndFeel::TavrelLookAndFeel()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);

    // Typefaces looked up before this look existed stay cached under their names.
    juce::Typeface::clearTypefaceCache();
}

TavrelLookAndFeel::~TavrelLookAndFeel()
{
    // The default is reset only if it is still this look, so a default set elsewhere meanwhile is
    // kept.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    juce::Typeface::clearTypefaceCache();
}

juce::String TavrelLookAndFeel::getArialSubstitute()
{
    // Worked out once per process on the first call: Arial when installed, or when Liberation Sans
    // is absent too; otherwise Liberation Sans.
    static const juce::String family = []
    {
        const auto installed = juce::Font::findAllTypefaceNames();

        if (installed.contains (arialName) || ! installed.contains (substituteName))
            return arialName;

        return substituteName;
    }();

    return family;
}

juce::Font TavrelLookAndFeel::arial (float height, int styleFlags)
{
    return juce::Font (arialName, height, styleFlags);
}

juce::Typeface::Ptr TavrelLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == arialName && getArialSubstitute() != arialName)
    {
        juce::Font substitute (font);
        substitute.setTypefaceName (getArialSubstitute());
        return juce::LookAndFeel_V4::getTypefaceForFont (substitute);
    }

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

float TavrelLookAndFeel::fitTextHeight (const juce::String& text, float scaledHeight, float placeWidth,
                                        float placeHeight, int styleFlags)
{
    // A design height of 8 in a place 12 high and 40 wide grows to 9; if the text then measures 60
    // wide, it shrinks to 9 * 40 / 60 = 6.
    auto height = juce::jmin (juce::jmax (scaledHeight, legibleTextHeight), placeHeight);
    const auto width = arial (height, styleFlags).getStringWidthFloat (text);

    if (width > placeWidth && width > 0.0f)
        height *= placeWidth / width;

    return juce::jmax (0.0f, height);
}
