#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

/**
    A text label with an optional filled background (borderMode 1) and outline
    (borderMode 2). A press strictly inside it sends a change message.

    Message thread only.
*/
class QonsLabel final : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    QonsLabel();
    ~QonsLabel() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** 0 text only, 1 filled background, 2 filled background and a one-pixel outline. */
    int borderMode = 0;
    float fontHeight = 12.0f;
    juce::Colour textColour { 0xffffffff };
    /** Empty: the framework's default typeface. */
    juce::String fontName;
    juce::String text;
    /** The framework's justification flags (36 = centred). */
    int justification = juce::Justification::centred;
    /** The framework's font style flags. */
    int fontStyle = juce::Font::plain;
    juce::Colour backgroundColour { 0xff000000 };
    juce::Colour outlineColour { 0xff9f9f9f };

private:
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QonsLabel)
};
