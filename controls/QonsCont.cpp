/*
 * Implements a parameter control that draws a knob filmstrip frame, a value box with a drop-down
 * menu, or an LED switch, and turns mouse presses, drags, wheel steps and menu choices into edits
 * of one program byte. configure must run first: until it does, the control index stays -1 and
 * sendEdit drops every edit. Edits leave through sendEdit to the edit handler or the processor and
 * never change value themselves; only setValue does, and it also picks the knob frame. paint and
 * the layout queries share placeText, which scales design units by scale and fits each text into
 * its room.
 */
#include "QonsCont.h"

#include <cmath>

#include "PopupClick.h"
#include "WidgetPictures.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/MenuRunner.h"
#include "model/ParDes.h"

namespace
{
    // Multiplies each design coordinate by the scale and truncates toward zero, so pictures and
    // text areas land on the same whole pixels; at scale 1.5 a 37 by 20 area at x 25 becomes 55 by
    // 30 at x 37.
    juce::Rectangle<int> scaledRect (float x, float y, float w, float h, float s)
    {
        return { (int) (x * s), (int) (y * s), (int) (w * s), (int) (h * s) };
    }

    // Draws the source rectangle (sx, sy, sw, sh) of the picture stretched into target; a picture
    // that failed to load draws nothing.
    void drawPicture (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> target,
                      int sx, int sy, int sw, int sh)
    {
        if (! image.isValid())
            return;

        // Resets the opacity so that an earlier translucent setting does not fade the picture.
        g.setOpacity (1.0f);
        g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(), sx, sy, sw, sh);
    }

    // A value whose display text equals this string gets no entry in the value menu.
    const juce::String unlistedValueText ("*/*");

    // Goes through scaledRect so that a float area snaps to the same pixels as the pictures.
    juce::Rectangle<float> scaledArea (juce::Rectangle<float> r, float s)
    {
        return scaledRect (r.getX(), r.getY(), r.getWidth(), r.getHeight(), s).toFloat();
    }

    // The value box: a gap between the text and the arrow, and the text's left margin.
    constexpr float arrowWidth = 14.0f;
    constexpr float arrowGap = 2.0f;
    constexpr float boxTextLeft = 3.0f;
}

QonsCont::QonsCont (TavrelAudioProcessor* processorToUse)
    : processor (processorToUse)
{
}

QonsCont::~QonsCont() = default;

void QonsCont::configure (int index, const juce::String& newName, int x, int y, int w, int h,
                          int newMinimum, int newMaximum, int newStyle, int newDisplayCode)
{
    controlIndex = index;
    name = newName;
    minimum = newMinimum;
    maximum = newMaximum;
    style = newStyle;
    displayCode = newDisplayCode;
    width = w;
    height = h;
    // Every control sits 16 design units above the y it is given, and designBounds keeps that
    // shifted rectangle at scale 1.
    designBounds = { (float) x, (float) (y - 16), (float) w, (float) h };
    value = 0;
    centredArc = false;
    setBounds (x, y - 16, w, h);

    switch (style)
    {
        case valueBoxStyle:
            boxImage = WidgetPictures::valueBox();
            arrowImage = WidgetPictures::valueArrow();
            frameImage = WidgetPictures::valueFrame();
            break;

        case ledStyle:
        case centredLedStyle:
            ledImage = WidgetPictures::controlLed();
            break;

        case knobStyle:
            // The filmstrip is chosen from the range here only, so a changed range needs configure
            // again to pick the matching strip.
            centredArc = isCentredOnZero (displayCode, minimum, maximum);
            knobStrip = centredArc ? WidgetPictures::knobStripCentred() : WidgetPictures::knobStrip();
            knobFrame = 0;
            valueRange = maximum - minimum;
            break;

        default:
            break;
    }
}

void QonsCont::configure (int index, const juce::String& newName, int x, int y, int w, int h,
                          int newMinimum, int newMaximum, int newStyle, int newDisplayCode, int newExtraWidth)
{
    configure (index, newName, x, y, w, h, newMinimum, newMaximum, newStyle, newDisplayCode);
    extraWidth = newExtraWidth;
}

// Maps the value linearly onto 290 units and divides by 5.35 units per frame, so the maximum lands
// on 54.2 and the minimum on 0; for 0..127 a value of 64 gives (290 - 63 × 290 / 127) / 5.35 =
// 27.3, frame 27. An empty or inverted range gives frame 0, and a value below the minimum goes
// negative and is held at 0.
int QonsCont::computeKnobFrame (int v, int rangeMinimum, int rangeMaximum)
{
    const auto range = rangeMaximum - rangeMinimum;

    if (range <= 0)
        return 0;

    const double frame = (290.0 - (double) (rangeMaximum - v) * (290.0 / (double) range)) / 5.35;

    // Rounded half to even, then kept inside the strip's frames.
    const auto rounded = (int) std::nearbyint (juce::jlimit (0.0, 56.0, frame));
    return juce::jlimit (0, knobFrameCount - 1, rounded);
}

bool QonsCont::isCentredOnZero (int code, int rangeMinimum, int rangeMaximum)
{
    // With an odd sum the range has no whole middle value; for -64..63 the sum is -1 and the
    // answer is false.
    if (rangeMaximum <= rangeMinimum || (rangeMinimum + rangeMaximum) % 2 != 0)
        return false;

    return ParDes::getValueText (code, (rangeMinimum + rangeMaximum) / 2) == "0"
        && ParDes::getValueText (code, rangeMinimum).startsWithChar ('-');
}

void QonsCont::setValue (int newValue, const juce::String& text)
{
    // The value is clamped before the comparison, so a value that clamps to the one shown changes
    // nothing.
    newValue = juce::jmax (minimum, juce::jmin (newValue, maximum));

    if (newValue == value)
        return;

    value = newValue;

    // Only the knob keeps a frame; the other styles paint straight from value.
    if (style == knobStyle)
        knobFrame = computeKnobFrame (value, minimum, maximum);

    valueText = text;

    // With liveRepaint off no repaint is queued; repaintPending records that the drawing is stale.
    if (liveRepaint)
        repaint();
    else
        repaintPending = true;
}

void QonsCont::addListener (QonsContListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void QonsCont::sendEdit (int newValue, bool isFinal)
{
    // A control that was never configured edits no program byte.
    if (controlIndex < 0)
        return;

    // A set edit handler takes every edit and the processor gets none; with neither set the edit
    // is dropped. The last argument always asks for the edit to go on to the synth.
    if (editHandler)
        editHandler (controlIndex, newValue, isFinal, true);
    else if (processor != nullptr)
        processor->setParameterFromEditor (controlIndex, newValue, isFinal, true);
}

void QonsCont::toggle()
{
    // Any non-zero value turns off and 0 turns on; the LED changes only when the new value comes
    // back through setValue.
    sendEdit (value == 0 ? 1 : 0, false);
}

void QonsCont::mouseDown (const juce::MouseEvent& event)
{
    // A popup click only tells the listeners: no drag, toggle or menu starts.
    if (isPopupClick (event.mods))
    {
        dragging = false;

        // Listeners are called from a copy, with index and section read beforehand, because a
        // listener may delete this control; the SafePointer ends the loop as soon as that happens.
        const auto copy = listeners;
        const int index = controlIndex, controlSection = section;
        juce::Component::SafePointer<QonsCont> self (this);

        for (int i = copy.size(); --i >= 0;)
        {
            copy.getUnchecked (i)->qonsContEvent (popupClickCode, index, controlSection);

            if (self == nullptr)
                return;
        }

        return;
    }

    const auto position = event.getPosition();
    mouseDownX = position.x;
    mouseDownY = position.y;
    const auto x = (float) position.x;
    const auto y = (float) position.y;

    switch (style)
    {
        case valueBoxStyle:
            // Only a press on the box row, the top 18 design units, arms the menu; mouseUp opens
            // it if the release is in that row too.
            if (y < 18.0f * scale)
                menuArmed = true;
            break;

        case ledStyle:
            // Only the leftmost 25 design units, where the LED is drawn, toggle the switch.
            if (x < 25.0f * scale)
                toggle();
            break;

        case centredLedStyle:
        {
            // A 20-unit strip centred on the control toggles it, both ends excluded; with width 60
            // c is 20 and presses strictly between 20 and 40 design units count.
            const int c = (width - 20) / 2;

            if ((float) c * scale < x && x < (float) (c + 20) * scale)
                toggle();

            break;
        }

        case knobStyle:
            dragging = true;
            dragStartValue = value;
            break;

        default:
            break;
    }
}

void QonsCont::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging || style != knobStyle)
        return;

    const auto position = event.getPosition();
    // Ranges whose maximum is below 15 move one step per 15 pixels, others one per pixel; right
    // and up raise the value. Each axis is divided separately with truncation, so with maximum 7 a
    // drag 31 pixels right and 10 up gives +2 + 0.
    const int step = maximum < 15 ? 15 : 1;
    auto v = dragStartValue + (position.x - mouseDownX) / step - (position.y - mouseDownY) / step;
    // The upper bound is raised to the minimum when maximum is below it, keeping jlimit's bounds
    // ordered.
    v = juce::jlimit (minimum, juce::jmax (minimum, maximum), v);

    // Compared with the value shown, not the last one sent, so the same edit repeats on each drag
    // event until setValue brings it back.
    if (v != value)
        sendEdit (v, false);
}

void QonsCont::mouseUp (const juce::MouseEvent& event)
{
    // A popup click was fully handled in mouseDown, so its release leaves the flags alone.
    if (isPopupClick (event.mods))
        return;

    if (style == valueBoxStyle && menuArmed && (float) event.getPosition().y < 18.0f * scale)
    {
        juce::Component::SafePointer<QonsCont> self (this);
        runValueMenu();

        // The host may have closed the editor while the menu was open.
        if (self == nullptr)
            return;
    }

    dragging = false;
    menuArmed = false;
}

void QonsCont::runValueMenu()
{
    juce::PopupMenu menu;

    // Lists values 0 through maximum whatever the minimum; item ids are value + 1 because a result
    // of 0 means the menu was dismissed.
    for (int i = 0; i <= maximum; ++i)
    {
        const auto text = ParDes::getValueText (displayCode, i);

        if (text != unlistedValueText)
            menu.addItem (i + 1, text, true, false);
    }

    // The popup look and feel is held here so that it outlives the menu shown below.
    auto popupLook = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (popupLook.get());

    juce::Component::SafePointer<QonsCont> self (this);
    const auto result = MenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (this));

    if (self == nullptr)
        return;

    // The menu lists values from 0 whatever the minimum: a choice below it is clamped.
    if (result > 0)
        sendEdit (juce::jlimit (minimum, juce::jmax (minimum, maximum), result - 1), true);
}

void QonsCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    int v;

    // Each wheel event moves one step whatever its size; up raises the value and a purely
    // horizontal scroll is ignored.
    if (wheel.deltaY > 0.0f)
        v = value + 1;
    else if (wheel.deltaY < 0.0f)
        v = value - 1;
    else
        return;

    v = juce::jlimit (minimum, juce::jmax (minimum, maximum), v);

    if (v != value)
        sendEdit (v, false);
}

juce::Rectangle<float> QonsCont::PlacedText::getBounds() const
{
    return glyphs.getNumGlyphs() > 0 ? glyphs.getBoundingBox (0, -1, true) : juce::Rectangle<float>();
}

QonsCont::PlacedText QonsCont::placeText (const juce::String& text, float designHeight, juce::Rectangle<float> area,
                                          juce::Rectangle<float> room, juce::Justification justification,
                                          bool shortenToFit) const
{
    PlacedText placed;

    if (text.isEmpty())
        return placed;

    const auto s = scale;
    // preferred is the design height at the current scale; at scale 0.8 a 12-unit text prefers 9.6
    // pixels.
    const auto preferred = designHeight * s;
    juce::Rectangle<float> roomArea (room.getX() * s, room.getY() * s, room.getWidth() * s, room.getHeight() * s);

    // The control's bounds are the scaled design bounds truncated to whole pixels.
    if (! getLocalBounds().isEmpty())
        roomArea = roomArea.getIntersection (getLocalBounds().toFloat());

    // Below the legible height a text grows as far as its room allows; a text wider
    // than its room shrinks until it fits, a value no further than the legible height
    // (beyond that it is shortened with an ellipsis).
    // A text that may be shortened fits the width its curtailing allows, so that a text
    // made to fit is never shortened for a rounding.
    const auto fitWidth = shortenToFit ? juce::jmax (0.0f, roomArea.getWidth() - 1.0f) : roomArea.getWidth();
    auto height = TavrelLookAndFeel::fitTextHeight (text, preferred, fitWidth, roomArea.getHeight());

    // A text that may be shortened never drops below the legible height, or below its preferred
    // height when that is smaller.
    if (shortenToFit)
        height = juce::jmax (height, juce::jmin (preferred, legibleTextHeight));

    // At its design height a text keeps its place; otherwise it is centred in its room.
    auto target = scaledArea (area, s);

    // A height within 0.01 of the preferred one counts as the design height, so rounding in the
    // fit does not move the text out of its design place.
    if (std::abs (height - preferred) < 0.01f)
        height = preferred;
    else
        target = roomArea;

    const auto font = TavrelLookAndFeel::arial (height);
    placed.fontHeight = height;

    // Curtailing allows one pixel over the width it is given.
    const auto maxWidth = shortenToFit ? juce::jmax (0.0f, roomArea.getWidth() - 1.0f) : roomArea.getWidth() + 1.0f;
    // Only texts that may be shortened get an ellipsis; the others are cut at the width.
    placed.glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, maxWidth, shortenToFit);
    placed.glyphs.justifyGlyphs (0, placed.glyphs.getNumGlyphs(), target.getX(), target.getY(),
                                 target.getWidth(), target.getHeight(), justification);

    // Where the place rounds out of the room, the text slides back into it.
    const auto bounds = placed.getBounds();
    // Returns the shift that brings a span back inside its room along one axis; a span larger than
    // the room stays where it is. With room 0..100, a text at 95..103 moves by -3.
    auto shift = [] (float start, float end, float roomStart, float roomEnd)
    {
        if (end - start > roomEnd - roomStart)
            return 0.0f;

        return end > roomEnd ? roomEnd - end : (start < roomStart ? roomStart - start : 0.0f);
    };

    placed.glyphs.moveRangeOfGlyphs (0, -1,
                                     shift (bounds.getX(), bounds.getRight(), roomArea.getX(), roomArea.getRight()),
                                     shift (bounds.getY(), bounds.getBottom(), roomArea.getY(), roomArea.getBottom()));
    return placed;
}

QonsCont::PlacedText QonsCont::placeValueText() const
{
    const auto w = (float) width;
    const auto h = (float) height;

    switch (style)
    {
        // At scale 1.25 a width-100 box draws its arrow at pixel 107, so arrowX is 85.6 instead of
        // 86 and the text room is 80.6 units wide; a zero scale falls back to the design position.
        case valueBoxStyle:
        {
            // The room ends a gap before the arrow where it is drawn, in whole pixels.
            const auto arrowX = scale > 0.0f ? (float) getArrowArea().getX() / scale : w - arrowWidth;
            return placeText (valueText, 12.0f, { 4.0f, 0.0f, w, 20.0f },
                              { boxTextLeft, 0.0f, arrowX - arrowGap - boxTextLeft, 18.0f },
                              juce::Justification::centred, true);
        }

        case knobStyle:
            // The value text fits a 12-unit band starting 3 units below half the height, with that
            // half rounded down.
            return placeText (valueText, 11.0f, { 0.0f, 9.0f, w, h },
                              { 0.0f, 3.0f + (float) (height / 2), w, 12.0f },
                              juce::Justification::centred, false);

        default:
            return {};
    }
}

QonsCont::PlacedText QonsCont::placeName() const
{
    const auto w = (float) width;
    const auto h = (float) height;

    switch (style)
    {
        case valueBoxStyle:
            // The name fits the space below the 18-unit box row.
            return placeText (name, 12.0f, { 0.0f, 10.0f, w, h }, { 0.0f, 18.0f, w, h - 18.0f },
                              juce::Justification::centred, false);

        case ledStyle:
            // Beside the LED, centred on its lens.
            return placeText (name, 12.0f, { 36.0f, 0.0f, w - 36.0f, 18.0f }, { 36.0f, 0.0f, w - 36.0f, 18.0f },
                              juce::Justification::centredLeft, false);

        case centredLedStyle:
            return placeText (name, 12.0f, { 0.0f, 10.0f, w, h }, { 0.0f, 16.0f, w, h - 16.0f },
                              juce::Justification::centred, false);

        case knobStyle:
        {
            // The name's room begins 15 units below half the height, where the 12-unit value band
            // ends.
            const auto top = 15.0f + (float) (height / 2);
            return placeText (name, 12.0f, { 0.0f, 21.0f, w, h }, { 0.0f, top, w, h - top },
                              juce::Justification::centred, false);
        }

        default:
            return {};
    }
}

juce::Rectangle<int> QonsCont::getArrowArea() const
{
    if (style != valueBoxStyle)
        return {};

    // Covers the rightmost 14 design units of the box row; placeValueText reads its truncated x
    // back to end the text room.
    return scaledRect ((float) width - arrowWidth, 0.0f, arrowWidth, 18.0f, scale);
}

void QonsCont::paint (juce::Graphics& g)
{
    const float s = scale;
    const auto w = (float) width;

    if (fillBackground)
        g.fillAll (backgroundColour);

    // Value 1 draws the picture from source x 36 with a translucent tint over it, value 0 from
    // source x 0; any other value, such as the unset -1, draws no LED.
    auto drawLed = [&] (int ledX)
    {
        if (value == 1)
        {
            drawPicture (g, ledImage, scaledRect ((float) ledX, 0.0f, 37.0f, 20.0f, s), 36, 0, 37, 20);
            g.setColour (juce::Colour (0x33814141));
            g.fillEllipse ((float) ledX * s, 0.0f, (style == centredLedStyle ? 36.0f : 37.0f) * s, 20.0f * s);
        }
        else if (value == 0)
        {
            drawPicture (g, ledImage, scaledRect ((float) ledX, 0.0f, 37.0f, 20.0f, s), 0, 0, 37, 20);
        }
    };

    switch (style)
    {
        case valueBoxStyle:
            // The box picture always stretches to 200 design units whatever the control's width,
            // while the frame's 100 by 17 source stretches to the full width.
            drawPicture (g, boxImage, scaledRect (0.0f, 0.0f, 200.0f, 18.0f, s), 0, 0, 200, 18);
            drawPicture (g, arrowImage, getArrowArea(), 0, 0, 14, 18);
            drawPicture (g, frameImage, scaledRect (0.0f, 0.0f, w, 18.0f, s), 0, 0, 100, 17);
            g.setColour (juce::Colour (0xffb6fffd));
            placeValueText().glyphs.draw (g);
            break;

        case ledStyle:
            drawLed (0);
            break;

        case centredLedStyle:
            // Centres the 37-unit LED picture; width 60 puts it at x 11.
            drawLed ((width - 37) / 2);
            break;

        case knobStyle:
        {
            // knobFrame is held to the strip here too; frame 27 reads its 56-pixel square from
            // source x 27 × 58 = 1566, the 2 extra pixels of pitch lying between frames, and draws
            // it as a 50-unit square at width / 2 - 15.
            const auto frame = juce::jlimit (0, knobFrameCount - 1, knobFrame);
            drawPicture (g, knobStrip, scaledRect ((float) (width / 2 - 15), 0.0f, 50.0f, 50.0f, s),
                         frame * knobFramePitch, 0, knobFrameSize, knobFrameSize);

            g.setColour (juce::Colours::white);
            placeValueText().glyphs.draw (g);
            break;
        }

        default:
            // An unknown style draws nothing, not even its name.
            return;
    }

    g.setColour (juce::Colours::white);
    placeName().glyphs.draw (g);
}
