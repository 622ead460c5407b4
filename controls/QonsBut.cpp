/*
 * Provides a button with two drawing styles. Style 5 paints its own bevelled face and reacts to
 * mouse presses directly. Styles 130, 135 and 140 wrap an inner text button that is created once
 * by configure, with the caption drawn over it. Both paths end in notifyListeners, which tells
 * state listeners and then command listeners, and stops if a listener has deleted the button.
 */
#include "QonsBut.h"

QonsBut::QonsBut (const juce::String& captionToUse, int commandIdToUse, int styleToUse)
    : caption (captionToUse), commandId (commandIdToUse), style (styleToUse)
{
}

QonsBut::~QonsBut()
{
    // Detaches from the inner button before the members, including the inner button itself, are
    // destroyed.
    if (innerButton != nullptr)
        innerButton->removeListener (this);
}

bool QonsBut::hasInnerButton() const noexcept
{
    return style == 130 || style == 135 || style == 140;
}

void QonsBut::configure (int x, int y, int w, int h, bool applyBounds)
{
    juce::Colour innerColour, innerOnColour;
    juce::Rectangle<int> innerBounds;

    switch (style)
    {
        case 5:
            topLeftColour = juce::Colour (0xff000000);
            bottomRightColour = juce::Colour (0xff000000);
            fillColour = juce::Colour (0xff202d31);
            pressedFillColour = juce::Colour (0xff040405);
            textColour = pressedTextColour = juce::Colour (0xffffffff);
            fontHeight = 13.0f;
            break;

        case 130:
        case 135:
            innerColour = juce::Colour (0xffc87003);
            innerOnColour = juce::Colour (0xff8b4916);
            // The inner button reaches 3 pixels above and below the outer bounds.
            innerBounds = { 0, -3, w, h + 6 };
            textColour = pressedTextColour = juce::Colour (0xff000000);
            fontHeight = 12.0f;
            break;

        case 140:
            innerColour = juce::Colour (0xff5a6163);
            innerOnColour = juce::Colour (0xff000000);
            innerBounds = { 0, -5, w, h + 3 };
            textColour = pressedTextColour = juce::Colour (0xffffffff);
            fontHeight = 13.0f;
            break;

        default:
            break;
    }

    // Created only on the first call; later calls change neither the inner button's colours nor
    // its bounds.
    if (hasInnerButton() && innerButton == nullptr)
    {
        innerButton = std::make_unique<juce::TextButton>();
        innerButton->setColour (juce::TextButton::buttonColourId, innerColour);
        innerButton->setColour (juce::TextButton::buttonOnColourId, innerOnColour);
        innerButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        innerButton->setBounds (innerBounds);
        innerButton->addListener (this);
        addAndMakeVisible (*innerButton);
    }

    if (applyBounds)
        setBounds (x, y, w, h);
}

void QonsBut::addListener (qonsbutListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    // Guarded by listenerLock; adding a listener twice has no effect.
    commandListeners.addIfNotAlreadyThere (listener);
}

void QonsBut::addChangeListener (qonsbutChangeListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    changeListeners.addIfNotAlreadyThere (listener);
}

bool QonsBut::notifyListeners()
{
    // Copies, so that a listener that adds listeners does not disturb the walk.
    const auto changeCopy = changeListeners;
    const auto commandCopy = commandListeners;
    // The command id is read before any callback, so a listener cannot change what later listeners
    // receive.
    const int id = commandId;
    juce::Component::SafePointer<QonsBut> self (this);

    // Walks from the last added to the first; every state listener is called before any command
    // listener.
    for (int i = changeCopy.size(); --i >= 0;)
    {
        changeCopy.getUnchecked (i)->qonsbutStateChanged (this);

        // A listener may delete this button; the SafePointer notices that, and no member is
        // touched afterwards.
        if (self == nullptr)
            return false;
    }

    for (int i = commandCopy.size(); --i >= 0;)
    {
        commandCopy.getUnchecked (i)->qonsbutClicked (id);

        if (self == nullptr)
            return false;
    }

    return true;
}

void QonsBut::mouseDown (const juce::MouseEvent&)
{
    // These styles react only through their inner button.
    if (style == 130 || style == 135)
        return;

    isPressed = true;

    // The repaint is skipped if a listener deleted the button.
    if (notifyListeners())
        repaint();
}

void QonsBut::mouseUp (const juce::MouseEvent&)
{
    if (style == 130 || style == 135)
        return;

    isPressed = false;
    repaint();
}

void QonsBut::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == innerButton.get())
        notifyListeners();
}

void QonsBut::paint (juce::Graphics& g)
{
    // Only style 5 draws here; the other styles draw in paintOverChildren.
    if (style != 5)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    g.setFont (TavrelLookAndFeel::arial (fontHeight));

    // One-pixel bevel lines, drawn as rectangles so they stay crisp.
    auto drawTopLeft = [&] (juce::Colour colour)
    {
        g.setColour (colour);
        g.fillRect (1.0f, 0.0f, w - 2.0f, 1.0f);
        g.fillRect (0.0f, 1.0f, 1.0f, h - 2.0f);
    };

    auto drawBottomRight = [&] (juce::Colour colour)
    {
        g.setColour (colour);
        g.fillRect (1.0f, h - 1.0f, w - 2.0f, 1.0f);
        g.fillRect (w - 1.0f, 1.0f, 1.0f, h - 2.0f);
    };

    if (! isPressed)
    {
        g.setColour (fillColour);
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 1.0f);
        g.setColour (textColour);
        g.drawText (caption, getLocalBounds(), juce::Justification::centred, false);
        drawTopLeft (topLeftColour);
        drawBottomRight (bottomRightColour);
    }
    else
    {
        g.setColour (pressedFillColour);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
        // When pressed, the bevel colours swap and the caption shifts by one pixel, so the button
        // looks pushed in.
        drawTopLeft (bottomRightColour);
        drawBottomRight (topLeftColour);
        g.setColour (pressedTextColour);
        g.drawText (caption, juce::Rectangle<int> (1, 1, getWidth(), getHeight()), juce::Justification::centred, false);
    }
}

void QonsBut::paintOverChildren (juce::Graphics& g)
{
    if (! hasInnerButton())
        return;

    g.setFont (TavrelLookAndFeel::arial (fontHeight));
    g.setColour (textColour);
    // Drawn after the children, so the caption shows on top of the inner button.
    g.drawText (caption, getLocalBounds(), juce::Justification::centred, false);

    if (style == 130)
    {
        g.setColour (juce::Colour (0xff000000));
        g.drawLine (0.0f, (float) getHeight(), (float) getWidth(), (float) getHeight());
    }
}
