/*
 * Drives a pitch or modulation wheel: drags, the scroll wheel and the pitch wheel's release all go
 * through setValue, which clamps, picks the strip frame, sends the MIDI and host change when asked
 * and repaints; paint shows the chosen frame.
 */
#include "WheelCnt.h"

#include "WidgetPictures.h"
#include "engine/MidiCntrState.h"

WheelCnt::WheelCnt (MidiCntrState* midiStateToUse, int initialValue, bool pitchWheel)
    : midiState (midiStateToUse), isPitchWheel (pitchWheel)
{
    image = WidgetPictures::wheelStrip();
    const auto v = juce::jlimit (0, 127, initialValue);
    value = (float) v;
    // Integer division maps 0..127 onto frames 0..34: 64 gives frame 17 and 127 gives 34.
    frame = v * 34 / 127;
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

WheelCnt::~WheelCnt() = default;

void WheelCnt::setValue (int v, bool send)
{
    v = juce::jlimit ((int) minValue, (int) maxValue, v);

    // An unchanged value sends nothing, so repeated drags at one value or a release at 64 emit no
    // duplicate messages.
    if ((float) v == value)
        return;

    value = (float) v;
    frame = v * 34 / 127;

    if (send && midiState != nullptr)
    {
        const auto channel = midiState->getMidiChannel();

        if (isPitchWheel)
        {
            // Scales 7 bits to the 14-bit bend range: 64 gives 8192, the centre, and 127 gives
            // 16256.
            const auto bend = v * 128;
            midiState->pushParameterChange (pitchBendParameter, bend);
            midiState->getPorts().sendPitchBend (channel, bend);
        }
        else
        {
            midiState->pushParameterChange (modWheelParameter, v);
            midiState->getPorts().sendController (channel, 1, v);
        }
    }

    repaint();
}

void WheelCnt::mouseDown (const juce::MouseEvent& event)
{
    dragStartY = event.getPosition().y;
    dragStartValue = (int) value;
}

void WheelCnt::mouseDrag (const juce::MouseEvent& event)
{
    // Each pixel upward from the press adds one: a drag 10 pixels up from 64 gives 74, and
    // setValue clamps the result.
    const auto v = dragStartValue + (dragStartY - event.getPosition().y);

    if ((float) v != value)
        setValue (v, true);
}

void WheelCnt::mouseUp (const juce::MouseEvent&)
{
    if (isPitchWheel)
        setValue (64, true);
}

void WheelCnt::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        setValue ((int) value + 1, true);
    else if (wheel.deltaY < 0.0f)
        setValue ((int) value - 1, true);
}

void WheelCnt::paint (juce::Graphics& g)
{
    const auto target = juce::Rectangle<int> (0, 0, (int) (31.0f * scale), (int) (112.0f * scale));

    // The last frame reaches past the picture's edge and is cut there; the housing
    // colour fills the sliver it leaves.
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillRect (target);

    if (! image.isValid())
        return;

    const auto f = juce::jlimit (0, frameCount - 1, frame);
    g.setOpacity (1.0f);
    g.drawImage (image, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                 f * framePitch, 0, frameWidth, frameHeight);
}
