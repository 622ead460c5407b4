/*
 * Draws an envelope graph and lets its handles be dragged. updatePath turns the four stage values
 * into five design-unit points and a scaled path, which hit testing, dragging and painting all
 * read. It must therefore run after any change to a value or to the scale. A drag sets values
 * relative to the press, rebuilds the path and broadcasts eventCode 1; a popup click broadcasts
 * eventCode 100 instead.
 */
#include "Envel.h"

#include "PopupClick.h"
#include "WidgetPictures.h"

namespace
{
    // Half-width, in design units, of the square around a handle that counts as a hit.
    constexpr float handleTolerance = 7.0f;
}

Envel::Envel()
{
    backgroundImage = WidgetPictures::envelopeBackground();
    glassImage = WidgetPictures::glass();
    setOpaque (true);
    updatePath();
}

Envel::~Envel() = default;

void Envel::updatePath()
{
    const float k = unitSize;
    const float s = scale;
    const float baseline = originY + graphHeight;

    // The points are the start, the attack peak at originY, the sustain start, the sustain end 100
    // units later and the release end. With unitSize 0.5, an attack of 40 puts the peak 20 units
    // right of originX.
    pointX[0] = originX;
    pointX[1] = pointX[0] + attack * k;
    pointX[2] = pointX[1] + decay * k;
    pointX[3] = pointX[2] + 100.0f * k;
    pointX[4] = pointX[3] + release * k;

    pointY[0] = baseline;
    pointY[1] = originY;
    pointY[2] = baseline - sustain * k;
    pointY[3] = pointY[2];
    pointY[4] = baseline;

    path.clear();
    // Points stay in design units for hit testing; only the path is multiplied by scale.
    path.startNewSubPath (pointX[0] * s, pointY[0] * s);

    for (int i = 1; i < 5; ++i)
        path.lineTo (pointX[i] * s, pointY[i] * s);

    path.closeSubPath();
}

int Envel::hitTestHandle (int x, int y) const
{
    const float s = scale;
    const float t = handleTolerance;
    const auto fx = (float) x;
    const auto fy = (float) y;

    auto within = [] (float low, float value, float high) { return low < value && value < high; };

    // Handle 0, the attack peak, is tested first and wins where handles overlap. Handle 2 is the
    // release end, and handle 1 spans the whole sustain segment.
    if (within ((pointX[1] - t) * s, fx, (pointX[1] + t) * s) && within ((pointY[1] - t) * s, fy, (pointY[1] + t) * s))
        return 0;

    if (within ((pointX[4] - t) * s, fx, (pointX[4] + t) * s) && within ((pointY[4] - t) * s, fy, (pointY[4] + t) * s))
        return 2;

    if (within ((pointX[2] - t) * s, fx, (pointX[3] + t) * s) && within ((pointY[2] - t) * s, fy, (pointY[2] + t) * s))
        return 1;

    return -1;
}

void Envel::mouseMove (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    setMouseCursor (hitTestHandle (position.x, position.y) >= 0 ? juce::MouseCursor::CrosshairCursor
                                                                 : juce::MouseCursor::NormalCursor);
}

void Envel::mouseDown (const juce::MouseEvent& event)
{
    if (isPopupClick (event.mods))
    {
        // A popup click cancels any drag and only reports a zoom request.
        dragging = false;
        eventCode = 100;
        sendChangeMessage();
        return;
    }

    const auto position = event.getPosition();
    dragging = false;
    grabbedHandle = hitTestHandle (position.x, position.y);

    if (grabbedHandle < 0)
        return;

    mouseDownX = position.x;
    mouseDownY = position.y;

    // A drag compares against the last position: start from the press, not from
    // wherever the previous drag ended.
    lastMouseX = position.x;
    lastMouseY = position.y;

    dragging = true;
    // The values at the press are kept, so each drag step is computed from the start rather than
    // accumulated.
    startValues[0] = attack;
    startValues[1] = decay;
    startValues[2] = sustain;
    startValues[3] = release;
}

void Envel::mouseDrag (const juce::MouseEvent& event)
{
    if (isPopupClick (event.mods) || ! dragging)
        return;

    const auto position = event.getPosition();
    bool changed = false;
    dragText = " ";

    if (position.x != lastMouseX)
    {
        lastMouseX = position.x;
        // The value moves one step per 1.5 pixels, rounded: 30 pixels right of the press adds 20.
        // For handle 1 this horizontal motion changes decay.
        const auto d = (float) juce::roundToInt ((float) (position.x - mouseDownX) / 1.5f);

        float* target = nullptr;
        float start = 0.0f;

        switch (grabbedHandle)
        {
            case 0:  target = &attack;  start = startValues[0]; break;
            case 1:  target = &decay;   start = startValues[1]; break;
            case 2:  target = &release; start = startValues[3]; break;
            default: break;
        }

        if (target != nullptr)
        {
            const auto newValue = juce::jlimit (0.0f, 127.0f, start + d);

            if (newValue != *target)
            {
                *target = newValue;
                dragText = juce::String ((int) newValue);
                changed = true;
            }
        }
    }

    if (position.y != lastMouseY)
    {
        lastMouseY = position.y;

        if (grabbedHandle == 1)
        {
            // Vertical motion changes only sustain, through handle 1, and moving up raises it. Its
            // text is appended after any horizontal value.
            const auto e = (float) juce::roundToInt ((float) (mouseDownY - position.y) / 1.5f);
            const auto newSustain = juce::jlimit (0.0f, 127.0f, startValues[2] + e);

            if (newSustain != sustain)
            {
                sustain = newSustain;
                dragText << " , " << juce::String ((int) newSustain);
                changed = true;
            }
        }
    }

    // A drag held at a clamp limit changes nothing, so it causes no repaint or message.
    if (! changed)
        return;

    updatePath();
    repaint();
    eventCode = 1;
    sendChangeMessage();
}

void Envel::mouseUp (const juce::MouseEvent&)
{
}

void Envel::paint (juce::Graphics& g)
{
    const float s = scale;
    auto scaled = [s] (float x, float y, float w, float h)
    {
        return juce::Rectangle<int> ((int) (x * s), (int) (y * s), (int) (w * s), (int) (h * s));
    };

    g.fillAll (juce::Colour (0xff363a3f));

    const auto screen = scaled (4.0f, 5.0f, 218.0f, 73.0f);

    if (backgroundImage.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (backgroundImage, screen.getX(), screen.getY(), screen.getWidth(), screen.getHeight(), 0, 0, 218, 73);
    }

    g.setColour (juce::Colour (0xff5f4405));
    g.fillPath (path);
    g.setColour (juce::Colour (0xffc9910e));
    g.strokePath (path, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    // The value text follows the last mouse position and stays at least 15 pixels from the top.
    if (dragging)
    {
        g.setFont (TavrelLookAndFeel::arial (11.0f));
        g.setColour (juce::Colour (0xffffffff));
        g.drawText (dragText, juce::Rectangle<int> (lastMouseX + 5, juce::jmax (lastMouseY, 15), (int) (200.0f * s), (int) (20.0f * s)),
                    juce::Justification::topLeft, false);
    }

    if (glassImage.isValid())
    {
        // The source rectangle reaches past the 210 x 66 picture: it is cut while the
        // scaling stays 218 s / 218, so the glass keeps its own size times the scale.
        g.setColour (juce::Colour (0xff000000).withAlpha ((juce::uint8) 0x4c));
        g.drawImage (glassImage, screen.getX(), screen.getY(), screen.getWidth(), screen.getHeight(), 0, 0, 218, 73);
    }
}

void Envel::resized()
{
    // setScale sets scale before the bounds, so rebuilding here picks up the new scale.
    updatePath();
}
