/*
 * One key's sound and picture: press picks a velocity from the engine's fixed setting or from how
 * far down the key the pointer is, then sends a note-on and records the note and channel it used;
 * release sends the note-off for that recorded pair. Each change starts a short one-shot timer (20
 * ms after a press, 30 ms after a release), and the timer repaints only when the drawn state
 * differs from the key's state. paint takes the key's picture from the engine's resources by type
 * and state.
 */
#include "PianoKey.h"

#include "engine/MidiCntrState.h"

namespace
{
    // Picture numbers for the four key states, as passed to getPicture.
    constexpr int whiteReleased = 2, whitePressed = 3, blackReleased = 4, blackPressed = 5;
}

PianoKey::PianoKey (MidiCntrState* engineToUse, int keyType, int keyIndex)
    : engine (engineToUse), type (keyType), index (keyIndex)
{
    setOpaque (true);
}

PianoKey::~PianoKey()
{
    stopTimer();
    release();
}

int PianoKey::getVelocityForPress (int y) const
{
    // Without an engine the setting is taken as 100, a fixed velocity.
    const auto setting = engine != nullptr ? engine->keyVelocity.load() : 100;

    // A setting above 5 is a fixed velocity, capped at 127, so a setting of 200 plays at 127.
    if (setting > 5)
        return juce::jmin (setting, 127);

    // The height rule is in the key's own units, so it spans the drawn key at any scale.
    const auto unitY = scale > 0.0f ? (int) ((float) y / scale) : y;

    // Below the white key's 152-unit height nothing is played.
    if (unitY > 152)
        return 0;

    int depth = 0;

    // A white key counts depth from 52 units down, so unitY 100 gives 48 and velocity 60; a black
    // key uses its own y down to 100 units and 127 below that. The result is held within 5 to 127,
    // so a press at the very top still plays at 5.
    if (type == white)
        depth = juce::jmax (unitY, 52) - 52;
    else
        depth = unitY <= 100 ? unitY : 127;

    return juce::jlimit (5, 127, (int) ((float) depth * 1.27f));
}

void PianoKey::press (int y)
{
    if (pressed || engine == nullptr)
        return;

    const auto v = getVelocityForPress (y);

    if (v <= 0)
        return;

    // Octave and index give the note; anything outside 0 to 127 is dropped without a sound.
    const auto note = engine->keyOctave.load() * 12 + index;

    if (note > 127 || note < 0)
        return;

    velocity = v;
    playedNote = note;
    // The channel is stored so that the note-off goes where the note-on went, even if the engine's
    // channel changes.
    playedChannel = engine->getMidiChannel();
    engine->sendNoteOn (playedChannel, note, v);
    pressed = true;
    startTimer (20);
}

void PianoKey::release()
{
    if (! pressed)
        return;

    velocity = 0;
    pressed = false;

    if (engine != nullptr && playedNote >= 0)
        engine->sendNoteOff (playedChannel, playedNote);

    playedNote = -1;
    // A playedNote of -1 marks that no note is sounding, so a second release sends nothing.
    startTimer (30);
}

void PianoKey::timerCallback()
{
    // The timer is used once per change, so it stops at its first callback.
    stopTimer();

    if (drawnPressed != pressed)
        repaint();
}

void PianoKey::paint (juce::Graphics& g)
{
    // Recording the drawn state lets the timer skip a repaint that is already done.
    drawnPressed = pressed;

    const auto picture = engine != nullptr
                           ? engine->qonsResor.getPicture (type == white ? (pressed ? whitePressed : whiteReleased)
                                                                         : (pressed ? blackPressed : blackReleased))
                           : juce::Image();

    // As wide as the pad made the key, which may be narrower than the scale's width.
    const auto width = (float) getWidth();
    // The height is truncated to whole pixels; a black key is 100 units tall against a white key's
    // 152.
    const auto height = (float) (int) ((type == white ? 152.0f : 100.0f) * scale);

    // Without a picture the key is filled flat, ivory or black.
    if (! picture.isValid())
    {
        g.fillAll (type == white ? juce::Colours::ivory : juce::Colours::black);
        return;
    }

    g.setOpacity (1.0f);
    g.drawImage (picture, juce::Rectangle<float> (0.0f, 0.0f, width, height), juce::RectanglePlacement::stretchToFit);
}
