/*
 * Draws a category button from the shared category-button picture and turns a press and release
 * inside it into a change message. The mouse handlers only set hover and pressed and repaint.
 * paint reads both flags to darken the face and to pick the caption colour.
 */
#include "QonBut.h"

#include "LibraryPictures.h"

QonBut::QonBut (const juce::String& text, int buttonId)
    : caption (text), id (buttonId), picture (LibraryPictures::categoryButton())
{
}

QonBut::~QonBut() = default;

void QonBut::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void QonBut::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void QonBut::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void QonBut::mouseUp (const juce::MouseEvent& event)
{
    // A release with no press on this button before it is ignored.
    if (! pressed)
        return;

    pressed = false;
    const auto p = event.getPosition();

    // The bounds test includes the far edges, so a release at x == width still counts as inside.
    if (p.x >= 0 && p.x <= getWidth() && p.y >= 0 && p.y <= getHeight())
    {
        repaint();
        sendChangeMessage();
    }
}

void QonBut::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int y = (h - 18) / 2;

    if (picture.isValid())
    {
        const int stripHeight = 9;

        // From 100 pixels wide, source columns 2..12 are stretched across the face and the 2-pixel
        // left cap is drawn again. Narrower buttons take the first w source columns one to one.
        // All of them stretch the 9 source rows to the full height.
        if (w >= 100)
        {
            g.drawImage (picture, 0, y, w, h, 2, 0, 10, stripHeight);
            g.drawImage (picture, 0, y, 2, h, 0, 0, 2, stripHeight);
        }
        else
        {
            g.drawImage (picture, 0, y, w, h, 0, 0, w, stripHeight);
        }

        g.drawImage (picture, w - 2, y, 2, h, 98, 0, 2, stripHeight);
    }

    if (hover)
        g.fillAll (juce::Colour (0x11000000));

    if (pressed)
        g.fillAll (juce::Colour (0x22000000));

    g.setColour (pressed ? pressedCaptionColour : captionColour);
    g.setFont (juce::Font ("Arial", fontHeight, juce::Font::plain));
    g.drawText (caption, getLocalBounds(), juce::Justification::centred, false);
}
