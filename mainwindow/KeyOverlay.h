#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PianoKey;

/**
    The transparent layer over the on-screen keyboard's keys that decides which key the
    pointer is on and plays it: a press plays the key under the pointer, a drag plays a
    glissando one key at a time, and the mouse-up releases every key. A drag that leaves
    the keyboard releases every key as well, so nothing sounds while the pointer is away.

    Message thread only.
*/
class KeyOverlay final : public juce::Component
{
public:
    KeyOverlay();
    ~KeyOverlay() override;

    void addKey (PianoKey* key);

    /** The key under a point in the pad's pixels, or -1. */
    int getKeyAt (float x, int y) const;

    /** Releases every pressed key. */
    void releaseAllKeys();

    int numKeysInUse = 0;
    int glideKey = -1;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    juce::Array<PianoKey*> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyOverlay)
};
