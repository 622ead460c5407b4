#pragma once

class MidiCntrState;

/**
    Told by MidiCntrState::postEvent that new CntrEvent words wait in the engine's event
    list. Called on the posting thread (MIDI input, audio or message thread): an
    implementation only schedules work for the message thread (e.g. triggerAsyncUpdate).
    A listener removed from the engine is never called again.
*/
class MidiCntrStateListener
{
public:
    virtual ~MidiCntrStateListener() = default;

    virtual void midiCntrStateChanged (MidiCntrState* engine) = 0;
};

/**
    Told by MidiCntrState::postCommandEvent that a command word waits in the event list.
    Same threading rules as MidiCntrStateListener.
*/
class stateListener
{
public:
    virtual ~stateListener() = default;

    virtual void stateChanged() = 0;

    /** Called by nobody. */
    virtual void stateChangedSecondary() = 0;
};
