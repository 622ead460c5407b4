/*
 * Paints a label's fill and its text in a fixed style, and lets mouse clicks pass through to what
 * lies beneath.
 */
#include "SimpleLabel.h"

SimpleLabel::SimpleLabel()
{
    setInterceptsMouseClicks (false, false);
}

SimpleLabel::~SimpleLabel() = default;

void SimpleLabel::setText (const juce::String& newText)
{
    // Equal text returns early so that repeated updates cause no repaint.
    if (text == newText)
        return;

    text = newText;
    repaint();
}

void SimpleLabel::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);

    if (text.isEmpty())
        return;

    g.setColour (textColour);
    g.setFont (juce::Font ("Arial", fontHeight, fontStyle));
    g.drawText (text, 0, 0, getWidth(), 20, justification, true);
}
