/*
 * Builds a modal progress overlay: a track and a fill made of plain text buttons, a label under
 * them and a CANCEL button. layout centres that group in the editor's size and stretches the
 * overlay over the whole editor. setProgress then widens the fill and sets the label text.
 */
#include "ProgBar.h"

ProgBar::ProgBar (int editorWidth, int editorHeight)
{
    track = std::make_unique<juce::TextButton>();
    track->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff767681));
    track->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff9b9ba6));
    addAndMakeVisible (*track);

    fill = std::make_unique<juce::TextButton>();
    fill->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff37a6c8));
    fill->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff113f48));
    fill->setConnectedEdges (juce::Button::ConnectedOnRight);
    addAndMakeVisible (*fill);

    label = std::make_unique<juce::Label> ("-", "-");
    label->setFont (TavrelLookAndFeel::arial (18.0f, juce::Font::bold));
    label->setJustificationType (juce::Justification::centred);
    label->setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
    label->setEditable (false, false, false);
    addAndMakeVisible (*label);

    // The caption, command 999 and style 140 give a button with its own inner text button;
    // configure at (0, 0) only builds it, and layout places it.
    cancelButton = std::make_unique<QonsBut> ("CANCEL", cancelCommand, 140);
    cancelButton->configure (0, 0, 60, 24, true);
    addAndMakeVisible (*cancelButton);

    layout (editorWidth, editorHeight);
}

void ProgBar::layout (int editorWidth, int editorHeight)
{
    // Centres a 400 by 40 area. Example: a 1148 by 700 editor gives barX 374 and barY 330.
    barX = (editorWidth - 400) / 2;
    barY = (editorHeight - 40) / 2;

    track->setBounds (barX, barY, 384, 24);
    // At the maximum of 127 the fill is 381 pixels wide, just inside the 384-pixel track.
    fill->setBounds (barX, barY, 3 * value, 24);
    label->setBounds (barX, barY + 40, 88, 24);
    // The button's right edge is at barX + 379, just inside the track's right end.
    cancelButton->setBounds (barX + 319, barY + 40, 60, 24);

    setBounds (0, 0, editorWidth, editorHeight);
    repaint();
}

ProgBar::~ProgBar() = default;

void ProgBar::setProgress (int newValue, const juce::String& newText)
{
    // Values outside 0..127 are clamped, so the fill never grows past the track.
    value = juce::jlimit (minimum, maximum, newValue);
    text = newText;
    label->setText (text, juce::dontSendNotification);
    fill->setSize (3 * value, 24);
}

void ProgBar::paint (juce::Graphics& g)
{
    // Dims the whole editor under the overlay and draws dark rounded backings under the track and
    // the label.
    g.fillAll (juce::Colour (0x55000000));

    const juce::Rectangle<float> trackArea ((float) track->getX(), (float) track->getY(), 384.0f, 24.0f);
    g.setColour (juce::Colour (0xff050606));
    g.fillRoundedRectangle (trackArea, 10.0f);
    g.fillRoundedRectangle (label->getBounds().toFloat(), 5.0f);
    g.fillRoundedRectangle (trackArea, 10.0f);
}
