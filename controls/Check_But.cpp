/*
 * Implements the check box. A press flips the checked state, shows the pressed picture and
 * broadcasts the change. The release only clears the pressed look. The caption is painted by the
 * box at its own origin, or by the owner at the box's position.
 */
#include "Check_But.h"

#include "WidgetPictures.h"

Check_But::Check_But()
{
    onImage = WidgetPictures::checkOn();
    offImage = WidgetPictures::checkOff();
    pressedImage = WidgetPictures::checkPressed();
    setSize (30, 30);
}

Check_But::~Check_But() = default;

void Check_But::mouseDown (const juce::MouseEvent&)
{
    isPressed = true;
    // The state flips on the press, so listeners already read the new value when the change
    // message arrives.
    isChecked = ! isChecked;
    repaint();
    sendChangeMessage();
}

void Check_But::mouseUp (const juce::MouseEvent&)
{
    isPressed = false;
    repaint();
}

void Check_But::drawCaptionAt (juce::Graphics& g, int x, int y) const
{
    g.setFont (TavrelLookAndFeel::arial (captionHeight));
    g.setColour (captionColour);
    g.drawText (caption, juce::Rectangle<int> (x + 30, y, captionWidth, captionBoxHeight),
                juce::Justification::centredLeft, true);
}

void Check_But::drawCaption (juce::Graphics& g) const
{
    if (! drawsOwnCaption)
        drawCaptionAt (g, getX(), getY());
}

void Check_But::paint (juce::Graphics& g)
{
    if (drawsOwnCaption)
        drawCaptionAt (g, 0, 0);

    // While the button is held, the pressed picture replaces both checked pictures.
    const auto& picture = isPressed ? pressedImage : (isChecked ? onImage : offImage);

    if (picture.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (picture, 2, 2, 20, 11, 0, 0, picture.getWidth(), picture.getHeight());
    }
}
