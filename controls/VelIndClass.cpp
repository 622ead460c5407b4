/*
 * Shows and sets the note velocity: a drag in the bar's column maps y to 0..127 through
 * setVelocity, which writes the engine's keyVelocity, and paint draws the bar, the number in its
 * frame and a caption, all scaled.
 */
#include "VelIndClass.h"

#include "WidgetPictures.h"
#include "engine/MidiCntrState.h"

VelIndClass::VelIndClass (MidiCntrState* midiStateToUse)
    : midiState (midiStateToUse)
{
    image = WidgetPictures::velocityFrame();
    setSize (70, 118);
}

VelIndClass::~VelIndClass() = default;

void VelIndClass::setVelocity (int newVelocity)
{
    // Clamping before the comparison makes a drag beyond the range stop at 127 or 0 and do nothing
    // more while it stays outside.
    newVelocity = juce::jlimit (0, 127, newVelocity);

    if (newVelocity == velocity)
        return;

    velocity = newVelocity;

    if (midiState != nullptr)
        midiState->keyVelocity = velocity;

    repaint();
}

void VelIndClass::mouseDown (const juce::MouseEvent& event)
{
    // Decided once per press, so a drag that began on the number to the right changes nothing even
    // if it moves left.
    dragging = (float) event.getPosition().x < 40.0f * scale;
}

void VelIndClass::mouseDrag (const juce::MouseEvent& event)
{
    // y is not divided by the scale: y 0 gives 127, and y 127 or more gives 0.
    if (dragging)
        setVelocity (127 - event.getPosition().y);
}

void VelIndClass::paint (juce::Graphics& g)
{
    const float s = scale;
    auto truncated = [s] (float x, float y, float w, float h)
    {
        return juce::Rectangle<int> ((int) (x * s), (int) (y * s), (int) (w * s), (int) (h * s));
    };

    if (image.isValid())
    {
        const auto frame = truncated (26.0f, 16.0f, 27.0f, 13.0f);
        g.setOpacity (1.0f);
        g.drawImage (image, frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight(),
                     0, 0, image.getWidth(), image.getHeight());
    }

    const juce::Rectangle<float> bar (0.0f, 16.0f * s, 15.0f * s, 103.0f * s);
    const auto shown = juce::jlimit (0, 127, velocity);

    g.setColour (juce::Colour (0x66374c53));
    g.fillRoundedRectangle (bar, 3.0f * s);
    g.setColour (juce::Colour (0xff101010));
    // The dark part covers the top in proportion to 127 - velocity: at 64 and scale 1 it is 63 *
    // 103 / 127, about 51 of the 103 pixels.
    g.fillRoundedRectangle (bar.withHeight ((float) (127 - shown) * 103.0f * s / 127.0f), 3.0f * s);
    g.setColour (juce::Colour (0xff4d5051));
    g.drawRoundedRectangle (bar, 3.0f * s, 1.6f * s);

    g.setColour (juce::Colour (0xff76bdd2));
    g.setFont (TavrelLookAndFeel::arial (11.0f * s));
    g.drawText (juce::String (velocity), truncated (26.0f, 16.0f, 25.0f, 13.0f), juce::Justification::centred, true);

    g.setColour (juce::Colours::white);
    g.setFont (TavrelLookAndFeel::arial (10.0f * s));
    g.drawText ("Note Velocity", truncated (0.0f, 0.0f, 80.0f, 13.0f), juce::Justification::centredLeft, true);
}
