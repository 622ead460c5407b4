/*
 * A picture button that draws its pictures according to hover state and reports presses and hover
 * changes to its listeners. The four pictures are fetched once at construction, a normal and a
 * hover body and cap. mouseEnter and mouseExit first flip the hover flag and repaint, then notify,
 * so listeners see the new state. Every call passes commandId, so one listener can serve several
 * buttons.
 */
#include "LibBut.h"

#include "LibraryPictures.h"

LibBut::LibBut (const juce::String& text, int id)
    : caption (text),
      commandId (id),
      body (LibraryPictures::buttonBody()),
      cap (LibraryPictures::buttonCap()),
      bodyHover (LibraryPictures::buttonBodyHover()),
      capHover (LibraryPictures::buttonCapHover())
{
    setSize (60, 40);
}

LibBut::~LibBut() = default;

void LibBut::addListener (LibButListener* listener)
{
    listeners.add (listener);
}

void LibBut::notifyClicked()
{
    // The lambda captures this so each listener receives the button itself along with its id.
    listeners.call (this, [this] (LibButListener& l) { l.libButClicked (this, commandId); });
}

void LibBut::mouseDown (const juce::MouseEvent&)
{
    notifyClicked();
}

void LibBut::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
    listeners.call (this, [this] (LibButListener& l) { l.libButMouseEnter (this, commandId); });
}

void LibBut::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
    listeners.call (this, [this] (LibButListener& l) { l.libButMouseExit (this, commandId); });
}

void LibBut::paint (juce::Graphics& g)
{
    // The pictures fill a 24-pixel strip centred vertically: a height of 40 gives y = 8, and a
    // height of 34 gives y = 5.
    const int y = (getHeight() - 24) / 2;
    const auto& face = hover ? bodyHover : body;
    const auto& edge = hover ? capHover : cap;

    // The body is always drawn 100 wide from x 0 whatever the width; the 5-pixel cap then goes
    // over the right edge, at x 95 for a width of 100.
    if (face.isValid())
        g.drawImage (face, 0, y, 100, 24, 0, 0, face.getWidth(), face.getHeight());

    if (edge.isValid())
        g.drawImage (edge, getWidth() - 5, y, 5, 24, 0, 0, edge.getWidth(), edge.getHeight());

    if (caption.isNotEmpty())
    {
        g.setColour (juce::Colour (0xfff7f7f7));
        g.setFont (juce::Font ("Arial", fontHeight, juce::Font::plain));
        g.drawText (caption, getLocalBounds(), juce::Justification::centred, true);
    }
}
