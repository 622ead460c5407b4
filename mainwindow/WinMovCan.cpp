/*
 * Draws a window's close cell from two pictures, with the lit one laid over the plain one while
 * the mouse hovers. Every mouse release is passed to the registered listeners through
 * notifyClicked.
 */
#include "WinMovCan.h"

#include "controls/EditorPictures.h"

WinMovCan::WinMovCan()
{
    strip = EditorPictures::getWindowButtons();
    litStrip = EditorPictures::getWindowButtonsLit();

    setOpaque (false);
    setSize (70, 22);
}

WinMovCan::~WinMovCan() = default;

void WinMovCan::addListener (winToolListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void WinMovCan::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);

    if (strip.isValid())
        g.drawImage (strip, 0, 2, 16, 17, 0, 0, 16, 17);

    if (hover && litStrip.isValid())
        g.drawImage (litStrip, 0, 2, 16, 17, 0, 0, 16, 17);
}

void WinMovCan::mouseMove (const juce::MouseEvent&)
{
    // Only the first move after entering sets the hover flag and repaints; later moves change
    // nothing.
    if (! hover)
    {
        hover = true;
        repaint();
    }
}

void WinMovCan::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void WinMovCan::mouseUp (const juce::MouseEvent&)
{
    notifyClicked();
}

void WinMovCan::notifyClicked()
{
    // A listener may close the window that holds this button.
    juce::Component::SafePointer<WinMovCan> safeThis (this);
    // Works on a copy, from the last listener back, so the loop runs over a fixed list; it stops
    // as soon as a callback has deleted this button.
    auto toNotify = listeners;

    for (int i = toNotify.size(); --i >= 0;)
    {
        toNotify.getUnchecked (i)->winToolClicked (this, WinToolId::close);

        if (safeThis == nullptr)
            return;
    }
}
