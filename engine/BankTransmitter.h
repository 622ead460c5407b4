#pragma once

#include <juce_events/juce_events.h>

#include "AnyThreadTimer.h"

class MidiCntrState;

/**
    Sends the engine's bank mirrors to the synthesizer, one 300-byte program dump per slot
    in slot order, each dump writing the slot it names. One bank, or every bank from the
    first one up to C.

    A 300-byte dump takes 96 ms on a 31250-baud cable, so the dumps are spaced at least
    minimumSpacingMs apart by a timer; nothing is queued ahead, so stop() ends the
    transmission at once and nothing more leaves. Each dump posts event 37 (bank, program)
    as a receive does; after the last one event 25 is posted.

    The transmission runs only while the engine's transfer-busy flag is set and its
    transfer mode is a transmit mode: whoever clears them (the editor's CANCEL, a new
    editor) ends it at the next tick.

    Message thread only; it may be destroyed on any thread.
*/
class BankTransmitter final
{
public:
    explicit BankTransmitter (MidiCntrState& engine);
    ~BankTransmitter();

    /** Sends the first dump at once and the rest paced. firstBank outside 0..2 sends
        nothing. Returns false (and sends nothing) when no output port is open.
    */
    bool start (int firstBank, bool allBanks);

    /** Stops at once; what was sent stays sent. */
    void stop();

    bool isRunning() const noexcept    { return running; }

    static constexpr int minimumSpacingMs = 150;
    static constexpr int tickMs = 10;

private:
    void timerCallback();
    bool shouldContinue() const;
    void sendNext();

    MidiCntrState& engine;
    int bank = 0, program = 0, lastBank = 0;
    double lastSendMs = 0.0;
    bool running = false;
    AnyThreadTimer ticker { [this] { timerCallback(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankTransmitter)
};
