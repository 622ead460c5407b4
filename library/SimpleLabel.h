#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A plain text label of the library window: its fill, then the text in "Arial" in the
    top 20 pixels. Takes no mouse clicks. Message thread only.
*/
class SimpleLabel final : public juce::Component
{
public:
    SimpleLabel();
    ~SimpleLabel() override;

    /** Changes the text and repaints when it differs. */
    void setText (const juce::String& newText);
    const juce::String& getText() const noexcept   { return text; }

    void paint (juce::Graphics& g) override;
    void resized() override {}

    juce::Colour fillColour { 0xff373535 };
    juce::Colour textColour { 0xffffffff };
    float fontHeight = 12.0f;
    int fontStyle = juce::Font::plain;
    juce::Justification justification { juce::Justification::centred };

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleLabel)
};
