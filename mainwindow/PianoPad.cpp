/*
 * Builds the keyboard's 65 keys from per-semitone tables that repeat every octave, with a key
 * overlay on top of them all. setScale lays the white keys side by side, then places each black
 * key at its octave offset and brings it forward, setting the left edges that the overlay's upper
 * zone uses to pick a key. The destructor releases every key before the children are removed.
 */
#include "PianoPad.h"

namespace
{
    constexpr int octaveTypes[12]  { 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0 };
    constexpr int octaveValues[12] { 25, 15, 25, 44, 25, 25, 90, 25, 116, 25, 142, 25 };
}

PianoPad::PianoPad (MidiCntrState* engineToUse)
    : engine (engineToUse)
{
    // The tables cover twelve octaves, 144 semitones, though only the first 65 are used.
    for (int i = 0; i < 144; ++i)
    {
        keyTypes[(size_t) i] = octaveTypes[i % 12];
        keyValues[(size_t) i] = octaveValues[i % 12];
    }

    for (int i = 0; i < numKeys; ++i)
    {
        // Key i is built with index i, so it plays key octave × 12 + i.
        auto* key = keys.add (new PianoKey (engine, keyTypes[(size_t) i], i));
        addAndMakeVisible (key);
        overlay.addKey (key);
    }

    addAndMakeVisible (overlay);
    setOpaque (true);
}

PianoPad::~PianoPad()
{
    // The keys send their note-offs while the overlay still lists them.
    releaseAllKeys();
    // The children are removed only after the release, so the note-offs go out first.
    removeAllChildren();
}

void PianoPad::setScale (float newScale, int top, int maxWidth)
{
    scale = newScale;
    const auto s = scale;
    const auto left = (int) (210.0f * s);

    // In a window too narrow for the 38 white keys at the scale's width, the keys narrow
    // until the last one ends inside it; their height stays.
    const auto keyScale = 38 * (int) (25.0f * s) > maxWidth - left ? (float) juce::jmax (0, maxWidth - left) / (38.0f * 25.0f) : s;
    const auto wk = (int) (25.0f * keyScale), wh = (int) (152.0f * s);
    const auto bk = (int) (16.0f * keyScale), bh = (int) (100.0f * s);

    setBounds (left, top, 38 * wk, wh);

    for (auto* key : keys)
        key->scale = s;

    int x = 0;

    for (auto* key : keys)
    {
        if (key->getType() != PianoKey::white)
            continue;

        // White keys sit end to end from x 0, each starting its own hit zone.
        key->setBounds (x, 0, wk, wh);
        key->hitLeft = (float) x;
        x += wk;
    }

    for (int j = 0; j < keys.size(); ++j)
    {
        auto* key = keys.getUnchecked (j);

        if (key->getType() != PianoKey::black)
            continue;

        // A black key's x is its octave offset plus seven white widths per octave; at scale 1 key
        // 13 sits at 15 + 175 = 190.
        const auto bx = (int) ((float) keyValues[(size_t) j] * keyScale + (float) ((j / 12) * 7 * wk));
        key->setBounds (bx, 0, bk, bh);
        key->hitLeft = (float) bx;

        // In this pattern a black key is always followed by a white key, whose upper-zone hit zone
        // starts 2 × scale past the black key's right edge.
        if (j + 1 < keys.size())
            keys.getUnchecked (j + 1)->hitLeft = (float) (bx + bk) + 2.0f * s;

        // Black keys go in front of the whites they overlap.
        key->toFront (false);
    }

    overlay.setBounds (0, 0, getWidth(), wh);
    // The overlay stays on top of all the keys so that it takes the pointer, and it is told how
    // many keys are in use.
    overlay.toFront (false);
    overlay.numKeysInUse = numKeys;
}

void PianoPad::releaseAllKeys()
{
    overlay.releaseAllKeys();
}

void PianoPad::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff111111));
}
