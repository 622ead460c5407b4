/*
 * Draws a miniature keyboard of the whole note range, with the parts outside the on-screen
 * keyboard's span darkened. A press or drag turns an x position into a white key, rounds that key
 * down to the start of its octave, stores it as startNote and writes its octave number into the
 * MIDI state. getNoteX maps notes to pixels for that shading.
 */
#include "OctaveKeyClass.h"

#include "WidgetPictures.h"
#include "engine/MidiCntrState.h"

namespace
{
    constexpr int whiteKeySemitones[7] { 0, 2, 4, 5, 7, 9, 11 };
    // The x offset of each semitone within a 25-pixel octave of the strip picture.
    constexpr int notePositions[12] { 0, 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };
    constexpr float whiteKeyWidth = 3.573f;
    constexpr int pixelsPerOctave = 25;
}

OctaveKeyClass::OctaveKeyClass (MidiCntrState* midiStateToUse)
    : midiState (midiStateToUse)
{
    image = WidgetPictures::octaveStrip();
    setSize (269, 18);
    setOpaque (true);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

OctaveKeyClass::~OctaveKeyClass() = default;

int OctaveKeyClass::getNoteX (int note) const noexcept
{
    const auto octave = note / 12;
    // The double modulo keeps the semitone index in 0..11 even for a negative note.
    const auto semitone = ((note % 12) + 12) % 12;
    // Example: note 37 is octave 3, semitone 1, so x = (75 + 4) * scale = 79 at scale 1.
    return (int) ((float) (pixelsPerOctave * octave + notePositions[semitone]) * scale);
}

void OctaveKeyClass::pickOctave (int x)
{
    if (x < 0 || x > getWidth())
        return;

    const float s = scale;
    // Example at scale 1: x 100 gives u = (100 - 25) / 3.573, about 20.99, so octave 2 and white
    // key 6; the note is 35 and startNote becomes 24.
    const float u = ((float) x / s - (float) pixelsPerOctave * s) / whiteKeyWidth;
    int note = -1;

    if (u >= 0.0f)
    {
        const auto octave = (int) (u / 7.0f);
        const auto whiteKey = juce::jlimit (0, 6, (int) (u - 7.0f * (float) octave));
        note = 12 * octave + whiteKeySemitones[whiteKey];
    }

    // Positions left of the first key give note -1 and start note 0; the cap at octave 6 keeps the
    // start note at 72 or lower.
    startNote = note >= 0 ? 12 * juce::jmin (note / 12, 6) : 0;
    repaint();

    if (midiState != nullptr)
        midiState->keyOctave = startNote / 12;
}

void OctaveKeyClass::mouseDown (const juce::MouseEvent& event)
{
    pickOctave (event.getPosition().x);
}

void OctaveKeyClass::mouseDrag (const juce::MouseEvent& event)
{
    pickOctave (event.getPosition().x);
}

void OctaveKeyClass::paint (juce::Graphics& g)
{
    const float s = scale;
    g.fillAll (juce::Colours::black);

    if (image.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (image, 0, 0, (int) (269.0f * s), (int) (18.0f * s), 0, 0, image.getWidth(), image.getHeight());
    }

    const auto x1 = getNoteX (startNote);
    // The shading covers everything left of the start note and right of the last covered note.
    const auto x2 = getNoteX (juce::jmax (0, startNote + visibleKeys));

    g.setColour (juce::Colour (0x66000000));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) x1, 18.0f * s));
    g.fillRect (juce::Rectangle<float> ((float) x2, 0.0f, (float) juce::roundToInt (270.0f * s), 18.0f * s));
}
