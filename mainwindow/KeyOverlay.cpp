/*
 * Maps the pointer to one of the keys registered with addKey, in the order they were added, and
 * presses or releases them. Only the first numKeysInUse keys take part. glideKey tracks the key a
 * drag last pressed.
 */
#include "KeyOverlay.h"

#include "PianoKey.h"

KeyOverlay::KeyOverlay()
{
    setInterceptsMouseClicks (true, false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

KeyOverlay::~KeyOverlay() = default;

void KeyOverlay::addKey (PianoKey* key)
{
    keys.add (key);
}

int KeyOverlay::getKeyAt (float x, int y) const
{
    // If fewer than two keys are in use, no key can be found, since key 1's height marks the upper
    // band.
    const auto inUse = juce::jmin (numKeysInUse, keys.size());

    if (inUse < 2)
        return -1;

    // In the band above key 1's bottom, the last key whose hitLeft is at or left of x wins, and
    // key 0 is the default even left of every key. Below that band only white keys count, by their
    // left edge, and none gives -1.
    if (y < keys.getUnchecked (1)->getHeight())
    {
        int found = 0;

        for (int i = 0; i < inUse; ++i)
            if (keys.getUnchecked (i)->hitLeft <= x)
                found = i;

        return found;
    }

    int found = -1;

    for (int i = 0; i < inUse; ++i)
    {
        auto* key = keys.getUnchecked (i);

        if (key->getType() == PianoKey::white && (float) key->getX() <= x)
            found = i;
    }

    return found;
}

void KeyOverlay::releaseAllKeys()
{
    for (auto* key : keys)
        key->release();
}

void KeyOverlay::mouseDown (const juce::MouseEvent& event)
{
    const auto k = getKeyAt (event.position.x, event.getPosition().y);

    // The key gets the press height measured from its own top.
    if (k >= 0)
        keys.getUnchecked (k)->press (event.getPosition().y - keys.getUnchecked (k)->getY());
}

void KeyOverlay::mouseDrag (const juce::MouseEvent& event)
{
    // Off the keyboard nothing plays; coming back starts the glissando afresh.
    if (! getLocalBounds().toFloat().contains (event.position))
    {
        releaseAllKeys();
        glideKey = -1;
        return;
    }

    const auto k = getKeyAt (event.position.x, event.getPosition().y);

    if (k < 0 || k == glideKey)
        return;

    // Moving onto a new key with nothing gliding presses it.
    if (glideKey == -1)
    {
        glideKey = k;
        keys.getUnchecked (k)->press (event.getPosition().y - keys.getUnchecked (k)->getY());
        return;
    }

    // Reaching a different key releases the gliding one and clears glideKey, so the key under the
    // pointer is pressed by the next drag event that finds it.
    if (juce::isPositiveAndBelow (glideKey, keys.size()))
        keys.getUnchecked (glideKey)->release();

    glideKey = -1;
}

void KeyOverlay::mouseUp (const juce::MouseEvent&)
{
    releaseAllKeys();
}
