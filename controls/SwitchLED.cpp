#include "SwitchLED.h"

#include "WidgetPictures.h"

SwitchLED::SwitchLED (const juce::String& captionToUse)
    : caption (captionToUse)
{
    image = WidgetPictures::switchLed();
}

SwitchLED::~SwitchLED() = default;

void SwitchLED::mouseDown (const juce::MouseEvent&)
{
    isOn = ! isOn;
    sendChangeMessage();
    repaint();
}

void SwitchLED::paint (juce::Graphics& g)
{
    if (image.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (image, 0, 5, 14, 9, isOn ? 15 : 0, 0, 14, 9);
    }

    g.setFont (TavrelLookAndFeel::arial (captionHeight));
    g.setColour (captionColour);
    g.drawText (caption, juce::Rectangle<int> (20, 0, 140, 18), juce::Justification::centredLeft, true);
}
