/*
 * Keyboard drawer that owns its child controls, places them at design coordinates times the UI
 * scale, and moves itself vertically between the closed and the open top. A drag starts in
 * mouseDown or keyPlayMouseDown, follows through dragDrawerTo, and ends in snapDrawer plus a
 * change message. setScale recomputes stripPixels, which the hit test, the cursor, the painting
 * and the note player's place all depend on, so it must run again whenever the scale or the
 * parent's height changes. Held notes are released on every layout, on hiding and on destruction.
 */
#include "KeyBrd.h"

#include <cmath>

#include "PianoPad.h"
#include "SequencerKeyboardPictures.h"
#include "controls/OctaveKeyClass.h"
#include "controls/VelIndClass.h"
#include "controls/WheelCnt.h"
#include "engine/MidiCntrState.h"

namespace
{
    const juce::Rectangle<float> pitchWheelDesign { 90.0f, 45.0f, 31.0f, 112.0f };
    const juce::Rectangle<float> modWheelDesign { 140.0f, 45.0f, 31.0f, 112.0f };
    const juce::Rectangle<int> octaveStripDesign { 20, 37, 269, 16 };
    constexpr float octaveStripScale = 0.7f;

    // Each coordinate is multiplied and then truncated toward zero: the pitch wheel at scale 1.5
    // gives 135, 67, 46, 168.
    juce::Rectangle<int> truncated (juce::Rectangle<float> r, float s)
    {
        return { (int) (r.getX() * s), (int) (r.getY() * s), (int) (r.getWidth() * s), (int) (r.getHeight() * s) };
    }
}

KeyBrd::KeyBrd (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    stripPicture = SequencerKeyboardPictures::drawerStrip();
    housingPicture = SequencerKeyboardPictures::wheelHousing();
    setOpaque (true);

    velocityBar = std::make_unique<VelIndClass> (engine);
    // Without an engine the bar starts at velocity 100.
    velocityBar->setVelocity (engine != nullptr ? engine->keyVelocity.load() : 100);
    addAndMakeVisible (*velocityBar);

    pad = std::make_unique<PianoPad> (engine);
    addAndMakeVisible (*pad);
    // The pad gets the design scale first; setScale at the end of the constructor sets it again.
    pad->setScale (1.0f, stripHeight, designWidth);

    pitchWheel = std::make_unique<WheelCnt> (engine, 64, true);
    pitchWheel->baseBounds = pitchWheelDesign;
    addAndMakeVisible (*pitchWheel);

    modWheel = std::make_unique<WheelCnt> (engine, 0, false);
    modWheel->baseBounds = modWheelDesign;
    addAndMakeVisible (*modWheel);

    octaveStrip = std::make_unique<OctaveKeyClass> (engine);

    // The strip shows the octave the keys play, which the engine keeps between editors.
    if (engine != nullptr)
        octaveStrip->startNote = 12 * juce::jlimit (0, 6, engine->keyOctave.load());

    addAndMakeVisible (*octaveStrip);

    notePlayer = std::make_unique<KeyPlayClass> (engine, KeyPlayClass::mainWindowMode);
    notePlayer->backgroundColour = juce::Colours::transparentBlack;
    notePlayer->textColour = juce::Colours::white;
    notePlayer->textHeight = 10.0f;
    notePlayer->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    notePlayer->addListener (this);
    addAndMakeVisible (*notePlayer);

    // There is no parent yet, so the strip is sized from the scaled design alone.
    setScale (1.0f);
}

KeyBrd::~KeyBrd()
{
    releaseAllNotes();
    notePlayer->removeListener (this);
}

void KeyBrd::setScale (float newScale)
{
    scale = newScale;
    const auto s = scale;

    // A layout closes the drawer: nothing it played may keep sounding behind it.
    pad->releaseAllKeys();

    // The window's bottom edge may lie a pixel or two below the scaled design's, where a
    // row of the keys would show under the closed strip: the strip and the open drawer
    // reach down to it.
    const auto closed = getClosedTop();
    // Truncating closedTop * s and stripHeight * s separately can land up to a pixel or two above
    // ceil ((closedTop + stripHeight) * s). bottom takes the parent's height clamped into that
    // gap: with designStrip 628, designBottom 630 and a parent 629 tall, the strip reaches 629.
    const auto designStrip = closed + (int) ((float) stripHeight * s);
    const auto designBottom = juce::jmax (designStrip, (int) std::ceil ((float) (closedTop + stripHeight) * s));
    const auto bottom = getParentComponent() != nullptr ? juce::jlimit (designStrip, designBottom, getParentComponent()->getHeight())
                                                        : designStrip;
    stripPixels = bottom - closed;

    // The height is at least the scaled design height, and more when the open drawer would
    // otherwise stop short of the bottom edge.
    setBounds (0, closed, (int) ((float) designWidth * s), juce::jmax ((int) ((float) designHeight * s), bottom - getOpenTop()));

    octaveStrip->scale = octaveStripScale * s;
    octaveStrip->setBounds (truncated (octaveStripDesign.toFloat(), octaveStripScale * s));
    octaveStrip->repaint();

    pitchWheel->scale = s;
    pitchWheel->setBounds (truncated (pitchWheel->baseBounds, s));
    modWheel->scale = s;
    modWheel->setBounds (truncated (modWheel->baseBounds, s));

    // The velocity bar keeps x, y, height, width.
    const auto& vb = velocityBar->baseBounds;
    velocityBar->scale = s;
    // baseBounds holds x, y, height, width, so indices 3 and 2 are swapped to pass the width
    // before the height.
    velocityBar->setBounds ((int) ((float) vb[0] * s), (int) ((float) vb[1] * s), (int) ((float) vb[3] * s), (int) ((float) vb[2] * s));

    // The pad is sized to the strip as actually laid out and to the drawer's full width.
    pad->setScale (s, stripPixels, getWidth());
    placeNotePlayer();
    bringToFront();
    repaint();
}

// At its design place where the strip has room for it; in a narrow window at the right
// end of the strip, as tall as the strip.
void KeyBrd::placeNotePlayer()
{
    const auto lineHeight = juce::jmin (12, stripPixels);
    notePlayer->textHeight = juce::jmin (10.0f, (float) (lineHeight - 1));
    // At scale 1 and width 1148 the player sits at x = min (400, 928) = 400; in a 500-wide drawer
    // it sits at 280. With a 10-pixel strip the line is 10 high at y = 0, with 9-pixel text.
    notePlayer->setBounds (juce::jmin (400, getWidth() - 200 - (int) (20.0f * scale)), juce::jmin (4, stripPixels - lineHeight),
                           200, lineHeight);
    notePlayer->repaint();
}

void KeyBrd::releaseAllNotes()
{
    pad->releaseAllKeys();
    notePlayer->releaseHeldNotes();
}

void KeyBrd::bringToFront()
{
    // Always-on-top is cleared and set again before toFront; toFront (false) raises the drawer
    // without taking the keyboard focus.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    toFront (false);
}

//==============================================================================
void KeyBrd::changeListenerCallback (juce::ChangeBroadcaster*)
{
}

void KeyBrd::keyPlayEvent (int, int)
{
}

void KeyBrd::keyPlayMouseDown (int, int y)
{
    bringToFront();
    startDrawerDrag (y);
}

void KeyBrd::keyPlayMouseDrag (int, int y)
{
    dragDrawerTo (y);
}

void KeyBrd::keyPlayMouseUp (int, int)
{
    // Only a drag started by keyPlayMouseDown or mouseDown snaps the drawer and sends the change
    // message.
    if (! dragging)
        return;

    snapDrawer();
    sendChangeMessage();
}

void KeyBrd::mouseMove (const juce::MouseEvent& event)
{
    // Over the strip the cursor shows that the drawer can be pulled.
    setMouseCursor (event.getPosition().y < stripPixels ? juce::MouseCursor::UpDownResizeCursor
                                                        : juce::MouseCursor::NormalCursor);
}

void KeyBrd::mouseDown (const juce::MouseEvent& event)
{
    bringToFront();
    dragging = false;

    // A press below the strip only raises the drawer; dragging stays false, so mouseDrag then does
    // nothing.
    if (event.getPosition().y < stripPixels)
        startDrawerDrag (event.getPosition().y);
}

void KeyBrd::mouseDrag (const juce::MouseEvent& event)
{
    dragDrawerTo (event.getPosition().y);
}

void KeyBrd::mouseUp (const juce::MouseEvent&)
{
    snapDrawer();
    sendChangeMessage();
}

void KeyBrd::startDrawerDrag (int y)
{
    dragStartY = y;
    dragging = true;
}

// y is in the drawer's own pixels, so the grabbed point stays under the pointer.
void KeyBrd::dragDrawerTo (int y)
{
    if (! dragging)
        return;

    // The lower bound is min (topLimit, closed top), so a top limit below the closed top cannot
    // invert the range. At scale 1 with the drawer at 680, grabbed at y = 10 and now at y = -40,
    // newTop is -40 + 680 - 10 = 630.
    const auto newTop = juce::jlimit (juce::jmin (topLimit, getClosedTop()), getClosedTop(), y + getY() - dragStartY);
    setBounds (0, newTop, getWidth(), getHeight());
}

void KeyBrd::snapDrawer()
{
    const auto closed = getClosedTop();
    const auto open = getOpenTop();
    // At scale 1, half is 86: a top above 594 closes, above 442 opens, and 442 or higher up stays
    // put, so 600 closes, 500 opens and 400 stays.
    const auto half = (int) ((float) designHeight * scale * 0.5f);
    const auto top = getY();

    if (top > closed - half)
        setBounds (0, closed, getWidth(), getHeight());
    else if (top > open - half)
        setBounds (0, open, getWidth(), getHeight());
}

void KeyBrd::visibilityChanged()
{
    // Hiding ends every note the keys or the player still hold.
    if (! isVisible())
        releaseAllNotes();
}

//==============================================================================
void KeyBrd::paint (juce::Graphics& g)
{
    const auto s = scale;
    // The opaque brown fill keeps setOpaque honest wherever the pictures do not cover.
    g.fillAll (juce::Colour (0xff965805));
    g.setOpacity (1.0f);

    if (stripPicture.isValid())
        g.drawImage (stripPicture, 0, 0, (int) ((float) designWidth * s), stripPixels,
                     0, 0, stripPicture.getWidth(), stripPicture.getHeight());

    if (housingPicture.isValid())
    {
        // The housings are drawn one pixel left of and above each wheel's design place (90 and
        // 140, at 45), and larger than the wheels, so they frame them.
        for (auto x : { 89.0f, 139.0f })
            g.drawImage (housingPicture, (int) (x * s), (int) (43.0f * s), (int) (43.0f * s), (int) (116.0f * s),
                         0, 0, housingPicture.getWidth(), housingPicture.getHeight());
    }
}
