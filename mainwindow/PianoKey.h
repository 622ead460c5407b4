#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/**
    One key of the on-screen keyboard. A press plays the note key octave * 12 + index on
    the engine's channel; the release sends the note-off of exactly the note and channel
    that the press played, whatever changed meanwhile. A key still pressed when it is
    destroyed sends its note-off then.

    Message thread only.
*/
class PianoKey final : public juce::Component,
                       public juce::ChangeBroadcaster,
                       private juce::Timer
{
public:
    enum Type { white = 0, black = 1 };

    PianoKey (MidiCntrState* engine, int type, int index);
    ~PianoKey() override;

    /** Plays the key unless it is pressed already; y is the pointer's pixel y from the
        key's top (used when the engine's velocity setting is 5 or less).
    */
    void press (int y);

    /** Sends the note-off of the note this key plays; nothing when it is not pressed. */
    void release();

    /** The velocity of a press at pixel y; 0 when the press plays nothing. */
    int getVelocityForPress (int y) const;

    bool isPressed() const noexcept     { return pressed; }
    int getType() const noexcept        { return type; }
    int getIndex() const noexcept       { return index; }
    int getVelocity() const noexcept    { return velocity; }

    float scale = 1.0f;
    /** The left edge of the pointer zone that picks this key in the upper zone. */
    float hitLeft = 0.0f;

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    MidiCntrState* engine = nullptr;
    const int type;
    const int index;

    bool pressed = false;
    bool drawnPressed = false;
    int velocity = 0;
    int playedNote = -1, playedChannel = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKey)
};
