#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "TavrelLookAndFeel.h"

/**
    The envelope graph: a filled five-point shape from attack, decay, sustain and
    release, with three handles to drag (the attack peak, the sustain segment and the
    release end).

    The graph sends nothing to the processor. After a drag it leaves eventCode 1 and
    sends a change message; the owner then reads the four values. A popup click leaves
    eventCode 100. The owner writes the values it mirrors and calls updatePath.

    Message thread only.
*/
class Envel final : public juce::Component,
                    public juce::ChangeBroadcaster
{
public:
    Envel();
    ~Envel() override;

    /** Rebuilds the points and the path from the four values and the scale. */
    void updatePath();

    /** The handle under a point in pixels: 0 attack peak, 1 sustain segment,
        2 release end, -1 none.
    */
    int hitTestHandle (int x, int y) const;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** 1 a handle was dragged, 100 a popup click. */
    int eventCode = 0;

    float attack = 30.0f;
    float decay = 30.0f;
    float sustain = 30.0f;
    float release = 30.0f;

    /** 0 filter envelope, 1 amplifier envelope, 2 envelope 3; kept for the owner. */
    int envelopeIndex = 0;

    float scale = 1.0f;

    bool liveRepaint = true;
    bool repaintPending = false;

    juce::Image backgroundImage;
    juce::Image glassImage;

    juce::Path path;
    float pointX[5] {};
    float pointY[5] {};
    float startValues[4] {};

    /** Design units per value step, on both axes. */
    float unitSize = 48.0f / 127.0f;
    float graphHeight = 54.0f;
    float originX = 16.0f;
    float originY = 16.0f;

    juce::String dragText;
    bool dragging = false;
    int grabbedHandle = -1;

    int mouseDownX = 0;
    int mouseDownY = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;

private:
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Envel)
};
