/*
 * Paints a label's text over an optional background and outline chosen by borderMode, and reports
 * a press inside its bounds to change listeners.
 */
#include "QonsLabel.h"

QonsLabel::QonsLabel() = default;

QonsLabel::~QonsLabel() = default;

void QonsLabel::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // The comparisons are strict, so a press on column 0 or row 0 sends nothing.
    if (0 < position.x && position.x < getWidth() && 0 < position.y && position.y < getHeight())
        sendChangeMessage();
}

void QonsLabel::paint (juce::Graphics& g)
{
    if (borderMode >= 1)
    {
        g.setColour (backgroundColour);
        g.fillAll();
    }

    if (borderMode >= 2)
    {
        g.setColour (outlineColour);
        g.drawRect (getLocalBounds(), 1);
    }

    g.setFont (fontName.isEmpty() ? juce::Font (fontHeight, fontStyle) : juce::Font (fontName, fontHeight, fontStyle));
    g.setColour (textColour);
    g.drawText (text, getLocalBounds(), juce::Justification (justification), false);
}
