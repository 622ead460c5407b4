/*
 * Toggles and paints an LED switch, picking the on or off frame of its picture and drawing the
 * caption beside it, all scaled by scale.
 */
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
    const auto s = scale;

    if (image.isValid())
    {
        g.setOpacity (1.0f);
        // At scale 2 the 14 x 9 frame is drawn 28 x 18 from y 10.
        g.drawImage (image, 0, (int) (5.0f * s), (int) (14.0f * s), (int) (9.0f * s), isOn ? 15 : 0, 0, 14, 9);
    }

    g.setFont (TavrelLookAndFeel::arial (captionHeight * s));
    g.setColour (captionColour);
    g.drawText (caption, juce::Rectangle<int> ((int) (20.0f * s), 0, (int) (140.0f * s), (int) (18.0f * s)),
                juce::Justification::centredLeft, true);
}
