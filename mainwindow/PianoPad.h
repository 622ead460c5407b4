#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "KeyOverlay.h"
#include "PianoKey.h"

class MidiCntrState;

/**
    The on-screen keyboard's five octaves and five notes: 65 keys, 38 of them white, laid
    out for a scale, with the overlay that plays them on top.

    Message thread only.
*/
class PianoPad final : public juce::Component
{
public:
    static constexpr int numKeys = 65;

    explicit PianoPad (MidiCntrState* engine);
    ~PianoPad() override;

    /** Lays out the pad and its keys for a scale, at x 210 × scale and the given top, as
        tall as its keys. Where the white keys at the scale's width would reach past
        maxWidth (the drawer's width), all keys narrow so that the last one ends inside it.
    */
    void setScale (float scale, int top, int maxWidth);

    PianoKey& getKey (int index) const      { return *keys.getUnchecked (index); }
    KeyOverlay& getOverlay() noexcept       { return overlay; }

    /** Releases every pressed key. */
    void releaseAllKeys();

    void paint (juce::Graphics& g) override;

private:
    MidiCntrState* engine = nullptr;
    float scale = 1.0f;

    /** Per semitone of twelve octaves: white (0) or black (1), and a white key's width or
        a black key's x offset within its octave of 175 units.
    */
    std::array<int, 144> keyTypes {}, keyValues {};

    juce::OwnedArray<PianoKey> keys;
    KeyOverlay overlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoPad)
};
