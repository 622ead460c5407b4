#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/QonsLabel.h"
#include "controls/RateSlider.h"

class MidiCntrState;

/**
    The latency panel of the MIDI setup (instrument build): the host's sample rate, the
    latency mode (only where the host is Logic) and a slider for the delay that applies.
    It edits a copy of the engine's latency state and announces every change with a change
    message; its owner then copies the whole state (mode and all seven delays) back.
    Message thread only.
*/
class MIDI_Sync final : public juce::Component,
                        public juce::ChangeListener,
                        public juce::ChangeBroadcaster
{
public:
    static constexpr int modeUser = 400, modeSmall = 401, modeMedium = 402, modeLarge = 403;
    static constexpr int numDelays = 7;
    static constexpr int userDelayIndex = 6;

    MIDI_Sync();
    ~MIDI_Sync() override;

    /** Copies the engine's host-is-Logic flag, mode, sample-rate code and delays and
        shows them.
    */
    void fillFromEngine (const MidiCntrState& engine);

    /** The text of a sample-rate code ("" outside 0..5). */
    static juce::String getRateName (int sampleRateCode);

    /** "USER", "SMALL", "MEDIUM", "LARGE", or "" for any other mode. */
    static juce::String getModeName (int mode);

    /** Delay i (0 when the list has no entry i). */
    int getDelay (int index) const   { return delayList[index]; }

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    QonsLabel modeLabel, rateLabel;
    RateSlider delaySlider;
    juce::Label delayCaption;

    int hostIsLogic = 0;
    int delayMode = 0;
    int editIndex = 0;
    juce::Array<int> delayList;

private:
    void showModeMenu();
    void setDelay (int index, int value);

    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Sync)
};
