#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controls/TavrelLookAndFeel.h"

#include <functional>

class MidiCntrState;

/** The support-page link of the connection check. A click hands the address to the
    opener, which launches the browser unless a test has replaced it. Message thread only.
*/
class SupportLinkButton final : public juce::HyperlinkButton
{
public:
    using Opener = std::function<void (const juce::URL&)>;

    SupportLinkButton();

    /** Replaces the browser launch (an empty opener restores it). */
    static void setOpener (Opener opener);

    static const char* const supportAddress;

    void clicked() override;
};

/**
    The connection check: an overlay that asks the synthesizer for its global dump until
    it answers or the attempts run out. It then shows "NOT CONNECTED!" with hints and the
    support link, lists the global settings that are wrong under "WARNING!", or, when all
    is well, sends a change message so that its owner closes it. A click on a shown panel
    also sends the change message.
    Message thread only; the engine writes the globals on the MIDI input thread.
*/
class MIDI_scan final : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 250;

    explicit MIDI_scan (MidiCntrState& engine);
    ~MIDI_scan() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    /** Where the panel, placed in a window of that width, must be moved and scaled to lie
        wholly inside it, below the top edge given: nothing where it fits as it is.
    */
    juce::AffineTransform getFitTransform (int windowWidth, int topEdge) const;

    bool notConnected = false;
    bool controllerOff = false, parameterSendWrong = false, parameterReceiveWrong = false;
    juce::StringArray warnings;

    int passLimit = 3, attemptLimit = 4;
    int passCounter = 0, attemptCounter = 0;
    int panelX = 150, panelY = 120, panelWidth = 620, panelHeight = 100;

    SupportLinkButton linkButton;

private:
    void checkGlobals();

    MidiCntrState& engine;
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_scan)
};
