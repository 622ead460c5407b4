#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "QonsBut.h"

/**
    The overlay shown over the whole editor while a bank transfer runs: it dims the
    editor and shows a progress bar, a label with the slot being transferred and a
    CANCEL button (command 999, style 140), to which the owner listens.

    Message thread only.
*/
class ProgBar final : public juce::Component
{
public:
    /** Covers (0, 0, editorWidth, editorHeight); the bar is centred in it. */
    ProgBar (int editorWidth, int editorHeight);
    ~ProgBar() override;

    /** Covers an editor of a new size, with the bar centred in it again. */
    void layout (int editorWidth, int editorHeight);

    /** Shows the progress (clamped to 0..127) as a fill 3 pixels per step, and the text
        in the label.
    */
    void setProgress (int newValue, const juce::String& newText);

    void paint (juce::Graphics& g) override;

    static constexpr int cancelCommand = 999;

    int value = 0;
    int minimum = 0;
    int maximum = 127;
    juce::String text;

    std::unique_ptr<QonsBut> cancelButton;
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextButton> track;
    std::unique_ptr<juce::TextButton> fill;

    int barX = 0;
    int barHeight = 40;
    int barY = 0;
    int barWidth = 400;

private:
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgBar)
};
