/*
 * Tests the shared look and feel: while any SharedLookAndFeel holder lives, its TavrelLookAndFeel
 * is the framework's default, holders share one instance, and the last one to go restores the
 * framework's own. Its arial helper gives Liberation Sans where Arial is not installed, keeping
 * the bold, italic or regular style.
 */
#include <gtest/gtest.h>

#include "controls/TavrelLookAndFeel.h"

TEST (TavrelLookAndFeel, ArialKeepsItsStyleWhereItIsMissing)
{
    SharedLookAndFeel lookAndFeel;
    const bool arialInstalled = juce::Font::findAllTypefaceNames().contains ("Arial");

    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &lookAndFeel.get());
    EXPECT_EQ (TavrelLookAndFeel::getArialSubstitute(), arialInstalled ? "Arial" : "Liberation Sans");

    // Each style must come back under the substitute's name with the matching typeface style,
    // whichever font is installed.
    for (auto style : { juce::Font::plain, juce::Font::bold, juce::Font::italic })
    {
        const auto font = TavrelLookAndFeel::arial (14.0f, style);
        auto typeface = font.getTypefacePtr();
        ASSERT_NE (typeface, nullptr);

        EXPECT_EQ (typeface->getName(), TavrelLookAndFeel::getArialSubstitute()) << style;

        if (style == juce::Font::bold)
            EXPECT_EQ (typeface->getStyle(), "Bold");
        else if (style == juce::Font::italic)
            EXPECT_EQ (typeface->getStyle(), "Italic");
        else
            EXPECT_EQ (typeface->getStyle(), "Regular");
    }

    // Other families pass through unchanged.
    auto mono = juce::Font ("Liberation Mono", 12.0f, juce::Font::plain).getTypefacePtr();
    ASSERT_NE (mono, nullptr);
    EXPECT_EQ (mono->getName(), "Liberation Mono");
}

TEST (TavrelLookAndFeel, BoldArialIsWiderThanPlain)
{
    SharedLookAndFeel lookAndFeel;
    const juce::String text ("SEQUENCER BANK A");

    // More than 1% wider shows the bold style is really applied.
    EXPECT_GT (TavrelLookAndFeel::arial (18.0f, juce::Font::bold).getStringWidthFloat (text),
               TavrelLookAndFeel::arial (18.0f).getStringWidthFloat (text) * 1.01f);
}

TEST (TavrelLookAndFeel, TheLastHolderRestoresTheFrameworksLook)
{
    {
        SharedLookAndFeel first;
        {
            SharedLookAndFeel second;
            EXPECT_EQ (&first.get(), &second.get());
        }
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first.get());
    }

    // With the outer holder gone, the default is no longer a TavrelLookAndFeel.
    EXPECT_EQ (dynamic_cast<TavrelLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
