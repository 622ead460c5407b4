/*
 * Runs the millisecond slider: mouseDown picks a mode from where the press lands, the arrow timer
 * or a drag then changes the value and notifies listeners, mouseUp stops the repeat, and paint
 * covers the slide right of the value in black.
 */
#include "RateSlider.h"

#include <cmath>

#include "WidgetPictures.h"

namespace
{
    constexpr int slideStart = 18;
    constexpr int slideLength = 164;

    // Whole units below x; a quotient that misses a whole number only by the rounding of
    // the scale (82 / 0.164 and the like) counts as that number.
    int truncateUnits (double units)
    {
        const auto nearest = std::round (units);

        // A quotient within one ten-thousandth of a whole number counts as that number; anything
        // else is truncated toward zero, so -0.5 gives 0 and 3.7 gives 3.
        if (std::abs (units - nearest) < 1.0e-4)
            return (int) nearest;

        return (int) std::trunc (units);
    }
}

RateSlider::RateSlider()
{
    pressedImage = WidgetPictures::sliderPressed();
    trackImage = WidgetPictures::sliderTrack();
    setSize (200, 18);
}

RateSlider::~RateSlider()
{
    stopTimer();
}

void RateSlider::setValue (int milliseconds)
{
    value = (float) juce::jlimit (0, (int) maxValue, milliseconds);
    repaint();
}

void RateSlider::mouseDown (const juce::MouseEvent& event)
{
    leftPressed = rightPressed = dragging = false;
    const auto x = event.getPosition().x;

    // x 0..17 is the left arrow and 183 and up the right; the first step waits a full interval,
    // because only the timer changes the value.
    if (x <= 17)
    {
        leftPressed = true;
        step = -1;
        startTimer (repeatIntervalMs);
    }
    else if (x >= 183)
    {
        rightPressed = true;
        step = 1;
        startTimer (repeatIntervalMs);
    }
    else
    {
        dragging = true;
    }
}

void RateSlider::timerCallback()
{
    // Truncation keeps the value whole and the clamp holds it to 0..maxValue, so an arrow held at
    // either end keeps sending messages without moving.
    const auto v = (int) std::trunc (value + (float) step);
    value = v < 0 ? 0.0f : juce::jmin ((float) v, maxValue);
    repaint();
    sendChangeMessage();
}

void RateSlider::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging || pixelsPerUnit <= 0.0f)
        return;

    const auto v = truncateUnits ((double) (event.getPosition().x - slideStart) / (double) pixelsPerUnit);

    if (v < 0)
        value = 0.0f;
    else if ((float) v > maxValue)
        value = maxValue;
    else
        value = (float) v;

    repaint();
    sendChangeMessage();
}

void RateSlider::mouseUp (const juce::MouseEvent&)
{
    leftPressed = rightPressed = false;
    stopTimer();
    repaint();
}

void RateSlider::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setOpacity (1.0f);

    if (trackImage.isValid())
        g.drawImage (trackImage, 0, 0, 200, 18, 0, 0, 200, 18);

    if (pressedImage.isValid())
    {
        if (leftPressed)
            g.drawImage (pressedImage, 0, 0, 18, 18, 0, 0, 18, 18);

        if (rightPressed)
            g.drawImage (pressedImage, 182, 0, 18, 18, 182, 0, 18, 18);
    }

    // At 500 ms, 500 * 0.164 = 82 pixels, so black covers x 100..181 and the track image shows
    // through left of it.
    const auto filled = truncateUnits ((double) value * (double) pixelsPerUnit);
    g.setColour (juce::Colours::black);
    g.fillRect (slideStart + filled, 1, slideLength - filled, 16);

    g.setFont (TavrelLookAndFeel::arial (13.0f));
    g.setColour (juce::Colour (0xfffff2ff));
    g.drawText (juce::String ((int) value) + " ms", juce::Rectangle<int> (28, 0, 140, 18), juce::Justification::centred, true);
}
