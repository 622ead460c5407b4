/*
 * Builds the synthesizer's global-settings panel from a pool of row controls, each of which is
 * visible only once configuredRows gives it a SynthGlobals index. The frame, title, row captions
 * and close box are drawn once into a cached image in resized, and paint only copies that image.
 * findRow maps a byte index to its row by a linear search, which repaintRow and the caption
 * drawing both use. A click on the close box sends closeRequest to the listeners through a copy of
 * the list taken under the lock.
 */
#include "Global_Container.h"

#include "controls/WidgetPictures.h"

Global_Container::Global_Container (MidiCntrState& engineToUse)
    : engine (engineToUse)
{
    // addChildComponent leaves each row hidden, so a row appears only once it has a parameter.
    for (int i = 0; i < numRows; ++i)
        addChildComponent (rows.add (new GlbCont (engine)));

    closePicture = WidgetPictures::closeBox();

    int next = 0;

    // The twelve indices go to the first twelve rows in order, and the rest keep their default
    // index; getUnchecked does no bounds check, so numRows must stay at least as large as
    // configuredRows.
    for (auto row : configuredRows)
        rows.getUnchecked (next++)->setParameterIndex (row);

    // A row left at -1 stays hidden and is never matched by findRow.
    for (auto* row : rows)
        if (row->getParameterIndex() != -1)
            row->setVisible (true);

    setSize (600, 400);
}

Global_Container::~Global_Container()
{
    for (auto* row : rows)
        removeChildComponent (row);

    rows.clear();
}

void Global_Container::addListener (Global_Listener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void Global_Container::removeListener (Global_Listener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.removeAllInstancesOf (listener);
}

GlbCont* Global_Container::findRow (int index) const
{
    // A negative index is rejected first, so the unconfigured rows at -1 can never be returned.
    if (index < 0)
        return nullptr;

    for (auto* row : rows)
        if (row->getParameterIndex() == index)
            return row;

    return nullptr;
}

void Global_Container::repaintRow (int index)
{
    if (auto* row = findRow (index))
        row->repaint();
}

void Global_Container::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();

    // The hit area is 9..24 inclusive on both axes, around the 15 x 15 close picture drawn at
    // 10,10.
    if (p.x < 9 || p.x > 24 || p.y < 9 || p.y > 24)
        return;

    // A listener may close the panel; a copy keeps the walk safe.
    juce::Array<Global_Listener*> toNotify;

    {
        const juce::ScopedLock sl (listenerLock);
        toNotify = listeners;
    }

    // Walks the copy from last to first.
    for (int i = toNotify.size(); --i >= 0;)
        toNotify.getUnchecked (i)->globalsNotify (closeRequest);
}

void Global_Container::resized()
{
    const int width = getWidth(), height = getHeight();

    // A zero or negative size drops the cache, so paint then draws nothing.
    if (width <= 0 || height <= 0)
    {
        background = {};
        return;
    }

    background = juce::Image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (background);

    const auto frame = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height);
    g.setColour (juce::Colour (0xff000000));   // opaque: nothing behind shows through the texts
    g.fillRoundedRectangle (frame, 10.0f);
    g.setColour (juce::Colour (0xdd457089));
    g.drawRoundedRectangle (frame.reduced (1.5f), 10.0f, 3.0f);

    g.setColour (juce::Colours::white);
    g.setFont (TavrelLookAndFeel::arial (16.0f, juce::Font::bold));
    // Right of the close box, which would otherwise cover the first letter.
    g.drawText ("Global Settings:", 32, 4, 200, 30, juce::Justification::centredLeft, true);

    // These rows get their captions at x = 120 and the next three at x = 150; rows 0 and 1 get no
    // caption here.
    for (auto index : { 2, 3, 4, 5, 9, 8, 14 })
        if (auto* row = findRow (index))
            row->drawLabel (g, 120);

    for (auto index : { 7, 6, 21 })
        if (auto* row = findRow (index))
            row->drawLabel (g, 150);

    if (closePicture.isValid())
    {
        g.setOpacity (1.0f);
        // The 30 x 30 source picture is drawn halved, into 15 x 15.
        g.drawImage (closePicture, 10, 10, 15, 15, 0, 0, 30, 30);
    }
}

void Global_Container::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}
