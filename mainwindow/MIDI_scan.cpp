/*
 * Provides a link button that passes its URL to an opener set through setOpener, or opens it in
 * the default browser when none is set. Also provides MIDI_scan, a timer-driven panel that waits
 * for the synthesizer's global dump. On each tick it either checks the received globals, sends
 * another dump request or moves on to the next round. After passLimit rounds without globals it
 * shows the not-connected panel and the link. checkGlobals compares three global bytes with their
 * required values and either sends a change message or lists what is wrong.
 */
#include "MIDI_scan.h"

#include "engine/MidiCntrState.h"

namespace
{
    // A function-local static holds one opener shared by every button, so setOpener changes it for
    // all of them.
    SupportLinkButton::Opener& getOpener()
    {
        static SupportLinkButton::Opener opener;
        return opener;
    }

    // SynthGlobals bytes that the editor needs set a certain way.
    constexpr int controllerEnableByte = 6;
    constexpr int parameterSendByte = 4;
    constexpr int parameterReceiveByte = 5;
}

const char* const SupportLinkButton::supportAddress = "https://example.com/tavrel/rized/support_mac.html";

SupportLinkButton::SupportLinkButton()
    : juce::HyperlinkButton ("Host settings", juce::URL (supportAddress))
{
    setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xcc8ed3ff));
}

void SupportLinkButton::setOpener (Opener opener)
{
    getOpener() = std::move (opener);
}

void SupportLinkButton::clicked()
{
    // An empty opener tests false, and the click then falls back to the default browser.
    if (auto& opener = getOpener())
        opener (getURL());
    else
        getURL().launchInDefaultBrowser();
}

//==============================================================================
MIDI_scan::MIDI_scan (MidiCntrState& engineToUse)
    : engine (engineToUse)
{
}

MIDI_scan::~MIDI_scan()
{
    // Stops the timer so that no tick runs on a destroyed panel.
    stopTimer();
}

void MIDI_scan::mouseDown (const juce::MouseEvent&)
{
    // Any click dismisses the panel: polling stops and the owner is told.
    stopTimer();
    sendChangeMessage();
}

void MIDI_scan::timerCallback()
{
    // Checked first on every tick, so a dump that arrives at any point ends the polling.
    if (engine.globalsReceived.load())
    {
        checkGlobals();
        return;
    }

    if (passCounter >= passLimit)
    {
        stopTimer();
        notConnected = true;
        linkButton.setVisible (true);
        setBounds (panelX, panelY, panelWidth, panelHeight);
        repaint();
        return;
    }

    // Each round sends attemptLimit requests over that many ticks, then spends one tick to reset
    // the counter and start the next round. connectionRound and connectionTry are 1-based.
    if (attemptCounter < attemptLimit)
    {
        engine.connectionRound = passCounter + 1;
        engine.connectionTry = attemptCounter + 1;
        engine.requestGlobalDump();
        ++attemptCounter;
        return;
    }

    attemptCounter = 0;
    ++passCounter;
}

juce::AffineTransform MIDI_scan::getFitTransform (int windowWidth, int topEdge) const
{
    constexpr int margin = 10;

    // Identity when the panel's right edge plus the margin fits. Otherwise the panel origin moves
    // to 0, the panel is scaled to the window width less the margins, and it is placed just below
    // topEdge. A panelWidth of 500 in a 400-pixel window gives a scale of 380 / 500 = 0.76; jmax
    // keeps the scale positive in tiny windows.
    if (panelX + panelWidth + margin <= windowWidth)
        return {};

    // Scaled to the window's width less the margins, just below the top edge.
    const auto scale = (float) juce::jmax (1, windowWidth - 2 * margin) / (float) panelWidth;
    return juce::AffineTransform::translation ((float) -panelX, (float) -panelY)
               .scaled (scale)
               .translated ((float) margin, (float) (topEdge + margin));
}

void MIDI_scan::checkGlobals()
{
    stopTimer();
    // Flags and warnings are reset, so a repeated check does not add to the old ones.
    controllerOff = parameterSendWrong = parameterReceiveWrong = false;
    warnings.clear();

    // The controller byte must be 1; the two parameter bytes must be 0.
    if (engine.getSynthGlobal (controllerEnableByte) != 1)
    {
        controllerOff = true;
        warnings.add ("- MIDI Controller Send/Receive = ON");
    }

    if (engine.getSynthGlobal (parameterSendByte) != 0)
    {
        parameterSendWrong = true;
        warnings.add ("- Parameter send = NRPN");
    }

    if (engine.getSynthGlobal (parameterReceiveByte) != 0)
    {
        parameterReceiveWrong = true;
        warnings.add ("- Parameter Receive = ALL");
    }

    if (warnings.isEmpty())
    {
        sendChangeMessage();
        return;
    }

    // 50 pixels plus 20 per warning: two warnings give a height of 90, matching the rows paint
    // draws at 50 + 20 * j.
    setBounds (panelX, panelY, panelWidth, 20 * warnings.size() + 50);
    repaint();
}

void MIDI_scan::paint (juce::Graphics& g)
{
    // Nothing is drawn while polling, so the panel stays invisible until a result is known.
    if (! notConnected && warnings.isEmpty())
        return;

    const auto frame = juce::Rectangle<float> (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
    g.setColour (juce::Colour (0xff15222a));   // opaque: nothing behind shows through the texts
    g.fillRoundedRectangle (frame, 10.0f);
    g.setColour (juce::Colour (0xddffffff));
    g.drawRoundedRectangle (frame, 10.0f, 3.0f);

    g.setColour (juce::Colours::white);
    g.setFont (TavrelLookAndFeel::arial (17.0f, juce::Font::bold));

    if (notConnected)
    {
        g.drawSingleLineText ("NOT CONNECTED!", 10, 30);
        g.setFont (TavrelLookAndFeel::arial (15.0f));
        g.drawSingleLineText ("- Check USB/MIDI cables.", 30, 55);
        g.drawSingleLineText ("- Check Rized global setting: SYSEX send/receive should be set to ON.", 30, 75);
        return;
    }

    g.drawSingleLineText ("WARNING!", 10, 30);
    g.setFont (TavrelLookAndFeel::arial (14.0f));
    g.drawSingleLineText ("Rized global settings should be set MANUALLY as follows:", 100, 30);

    for (int j = 0; j < warnings.size(); ++j)
        g.drawSingleLineText (warnings[j], 120, 50 + 20 * j);
}
