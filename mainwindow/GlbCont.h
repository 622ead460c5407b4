#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/TavrelLookAndFeel.h"

class MidiCntrState;

/**
    One row of the global-settings panel: a knob, a toggle or a popup list for one of the
    synthesizer's global parameters. The value lives only in the engine's SynthGlobals
    byte of the row (read as a signed 8-bit value at paint time); a change is stored there
    and sent at once as the row's NRPN.
    Message thread only.
*/
class GlbCont final : public juce::Component,
                      public juce::ChangeBroadcaster
{
public:
    explicit GlbCont (MidiCntrState& engine);
    ~GlbCont() override;

    /** Takes bounds, maximum, display type and kind from the row of globalParameterTable. */
    void setParameterIndex (int row);

    int getParameterIndex() const noexcept   { return parameterIndex; }

    /** The row's value: its SynthGlobals byte as a signed 8-bit value. */
    int getValue() const;

    /** Non-zero becomes 0, 0 becomes 1; stored and sent. */
    void toggleValue();

    /** The row's name in the panel's coordinates, offset pixels left of the control. */
    void drawLabel (juce::Graphics& g, int offset) const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    int x = 0, y = 0, w = 0, h = 0;
    int minimum = 0, maximum = 0;
    int displayType = 0;
    int kind = 0;
    bool dragArmed = false, popupArmed = false;
    int dragStartValue = 0;
    juce::Point<int> pressPoint;
    int knobFrame = 0;
    juce::Image picture;
    float scale = 1.0f;

private:
    /** Stores a value that differs from the current one, sends it and repaints. */
    void changeValue (int newValue);

    MidiCntrState& engine;
    int parameterIndex = -1;
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlbCont)
};
