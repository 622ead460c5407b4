#include "QonsCont.h"

#include <cmath>

#include "PopupClick.h"
#include "WidgetPictures.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/MenuRunner.h"
#include "model/ParDes.h"

namespace
{
    juce::Rectangle<int> scaledRect (float x, float y, float w, float h, float s)
    {
        return { (int) (x * s), (int) (y * s), (int) (w * s), (int) (h * s) };
    }

    void drawPicture (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> target,
                      int sx, int sy, int sw, int sh)
    {
        if (! image.isValid())
            return;

        g.setOpacity (1.0f);
        g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(), sx, sy, sw, sh);
    }

    const juce::String unlistedValueText ("*/*");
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
    designBounds = { (float) x, (float) (y - 16), (float) w, (float) h };
    value = 0;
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
            knobStrip = WidgetPictures::knobStrip();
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

void QonsCont::setValue (int newValue, const juce::String& text)
{
    newValue = juce::jmax (minimum, juce::jmin (newValue, maximum));

    if (newValue == value)
        return;

    value = newValue;

    if (style == knobStyle)
        knobFrame = computeKnobFrame (value, minimum, maximum);

    valueText = text;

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

    if (editHandler)
        editHandler (controlIndex, newValue, isFinal, true);
    else if (processor != nullptr)
        processor->setParameterFromEditor (controlIndex, newValue, isFinal, true);
}

void QonsCont::toggle()
{
    sendEdit (value == 0 ? 1 : 0, false);
}

void QonsCont::mouseDown (const juce::MouseEvent& event)
{
    if (isPopupClick (event.mods))
    {
        dragging = false;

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
            if (y < 18.0f * scale)
                menuArmed = true;
            break;

        case ledStyle:
            if (x < 25.0f * scale)
                toggle();
            break;

        case centredLedStyle:
        {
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
    const int step = maximum < 15 ? 15 : 1;
    auto v = dragStartValue + (position.x - mouseDownX) / step - (position.y - mouseDownY) / step;
    v = juce::jlimit (minimum, juce::jmax (minimum, maximum), v);

    if (v != value)
        sendEdit (v, false);
}

void QonsCont::mouseUp (const juce::MouseEvent& event)
{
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

    for (int i = 0; i <= maximum; ++i)
    {
        const auto text = ParDes::getValueText (displayCode, i);

        if (text != unlistedValueText)
            menu.addItem (i + 1, text, true, false);
    }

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

void QonsCont::paint (juce::Graphics& g)
{
    const float s = scale;
    const auto w = (float) width;
    const auto h = (float) height;
    const juce::Colour white (0xffffffff);

    if (fillBackground)
        g.fillAll (backgroundColour);

    auto drawName = [&] (juce::Rectangle<int> area, juce::Justification justification)
    {
        if (name.isEmpty())
            return;

        g.setColour (white);
        g.drawText (name, area, justification, false);
    };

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
            drawPicture (g, boxImage, scaledRect (0.0f, 0.0f, 200.0f, 18.0f, s), 0, 0, 200, 18);
            drawPicture (g, arrowImage, scaledRect (w - 14.0f, 0.0f, 14.0f, 18.0f, s), 0, 0, 14, 18);
            drawPicture (g, frameImage, scaledRect (0.0f, 0.0f, w, 18.0f, s), 0, 0, 100, 17);

            g.setFont (TavrelLookAndFeel::arial (12.0f * s));
            g.setColour (juce::Colour (0xffb6fffd));
            g.drawText (valueText, scaledRect (4.0f, 0.0f, w, 20.0f, s), juce::Justification::centred, false);
            drawName (scaledRect (0.0f, 10.0f, w, h, s), juce::Justification::centred);
            break;

        case ledStyle:
            drawLed (0);
            g.setFont (TavrelLookAndFeel::arial (12.0f * s));
            drawName (scaledRect (36.0f, 0.0f, w, h, s), juce::Justification::topLeft);
            break;

        case centredLedStyle:
            drawLed ((width - 37) / 2);
            g.setFont (TavrelLookAndFeel::arial (12.0f * s));
            drawName (scaledRect (0.0f, 10.0f, w, h, s), juce::Justification::centred);
            break;

        case knobStyle:
        {
            const auto frame = juce::jlimit (0, knobFrameCount - 1, knobFrame);
            drawPicture (g, knobStrip, scaledRect ((float) (width / 2 - 15), 0.0f, 50.0f, 50.0f, s),
                         frame * knobFramePitch, 0, knobFrameSize, knobFrameSize);

            g.setColour (white);
            g.setFont (TavrelLookAndFeel::arial (11.0f * s));
            g.drawText (valueText, scaledRect (0.0f, 9.0f, w, h, s), juce::Justification::centred, false);
            g.setFont (TavrelLookAndFeel::arial (12.0f * s));
            drawName (scaledRect (0.0f, 21.0f, w, h, s), juce::Justification::centred);
            break;
        }

        default:
            break;
    }
}
