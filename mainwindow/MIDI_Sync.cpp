/*
 * Builds the latency panel and keeps a local copy of the engine's host flag, delay mode,
 * sample-rate code and delay list. fillFromEngine loads that copy and decides which controls are
 * visible. Slider moves and mode-menu picks edit the copy and send a change message; the owner
 * then reads the state back. editIndex chooses the delay the slider shows and edits: normally the
 * sample-rate code, and the user-delay slot when hostIsLogic is set.
 */
#include "MIDI_Sync.h"

#include "engine/MidiCntrState.h"
#include "model/MenuRunner.h"
#include "model/ParDes.h"

namespace
{
    // The mode and rate labels share this style.
    void styleLabel (QonsLabel& label)
    {
        label.fontName = TavrelLookAndFeel::getArialSubstitute();
        label.fontHeight = 12.0f;
        label.textColour = juce::Colours::white;
        label.justification = juce::Justification::centred;
        label.borderMode = 2;
        label.backgroundColour = juce::Colour (0xff282828);
        label.outlineColour = juce::Colour (0xff575757);
        label.setOpaque (true);
    }
}

MIDI_Sync::MIDI_Sync()
{
    styleLabel (modeLabel);
    // Added hidden; fillFromEngine shows it only when hostIsLogic is set.
    addChildComponent (modeLabel);
    modeLabel.setBounds (216, 30, 60, 14);

    styleLabel (rateLabel);
    addAndMakeVisible (rateLabel);
    rateLabel.setBounds (76, 30, 60, 14);

    delayCaption.setText ("Delay:", juce::dontSendNotification);
    delayCaption.setEditable (false);
    delayCaption.setFont (TavrelLookAndFeel::arial (12.0f));
    delayCaption.setJustificationType (juce::Justification::centredLeft);
    delayCaption.setColour (juce::Label::textColourId, juce::Colour (0xfff3f3f3));
    addAndMakeVisible (delayCaption);
    delayCaption.setBounds (26, 48, 50, 24);   // ends where the slider begins

    delaySlider.maxValue = 1000.0f;
    // The slider spans 0..1000 over 164 pixels, about 0.164 pixels per unit.
    delaySlider.pixelsPerUnit = 164.0f / 1000.0f;
    addAndMakeVisible (delaySlider);
    delaySlider.setBounds (76, 50, 200, 18);

    modeLabel.addChangeListener (this);
    rateLabel.addChangeListener (this);
    delaySlider.addChangeListener (this);

    setSize (300, 80);
}

MIDI_Sync::~MIDI_Sync()
{
    // Listeners are removed before the children are detached.
    delaySlider.removeChangeListener (this);
    rateLabel.removeChangeListener (this);
    modeLabel.removeChangeListener (this);
    removeAllChildren();
}

juce::String MIDI_Sync::getRateName (int code)
{
    // 48000 Hz is code 1; the engine's rate table knows no other spelling.
    static const char* const names[] = { "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz" };
    // The table index is the sample-rate code; any code outside 0..5 gives "".
    return juce::isPositiveAndBelow (code, 6) ? juce::String (names[code]) : juce::String();
}

juce::String MIDI_Sync::getModeName (int mode)
{
    switch (mode)
    {
        case modeUser:   return "USER";
        case modeSmall:  return "SMALL";
        case modeMedium: return "MEDIUM";
        case modeLarge:  return "LARGE";
        default:         return {};
    }
}

void MIDI_Sync::fillFromEngine (const MidiCntrState& engine)
{
    hostIsLogic = engine.hostIsLogic.load() ? 1 : 0;
    delayMode = engine.delayMode.load();
    // At first the slider edits the delay stored for the current sample-rate code.
    editIndex = engine.sampleRateCode.load();

    // The copy is emptied and refilled on each call, so stale entries do not survive a refresh.
    delayList.clearQuick();

    for (auto& delay : engine.delayList)
        delayList.add (delay.load());

    rateLabel.text = getRateName (editIndex);
    rateLabel.repaint();

    if (hostIsLogic != 0)
    {
        // With hostIsLogic set, the slider edits slot 6 whatever the rate. The slider and caption
        // are shown only in user mode; otherwise they keep their earlier visibility.
        editIndex = userDelayIndex;
        modeLabel.setVisible (true);

        const bool user = delayMode == modeUser;
        delaySlider.setVisible (user);
        delayCaption.setVisible (user);
        modeLabel.text = getModeName (delayMode);
        modeLabel.repaint();
    }

    // A missing entry shows 0, and the value is clamped to 0..1000, so a stored 1500 shows as
    // 1000.
    const int shown = juce::isPositiveAndBelow (editIndex, delayList.size()) ? delayList[editIndex] : 0;
    delaySlider.setValue (juce::jlimit (0, (int) delaySlider.maxValue, shown));
}

void MIDI_Sync::setDelay (int index, int value)
{
    // A negative index is ignored. An index at or past the end appends one entry, so for a list of
    // 3, index 6 becomes entry 3.
    if (index < 0)
        return;

    if (index < delayList.size())
        delayList.set (index, value);
    else
        delayList.add (value);
}

void MIDI_Sync::paint (juce::Graphics& g)
{
    g.setFont (TavrelLookAndFeel::arial (12.0f));
    g.setColour (juce::Colour (0xfff3f3f3));
    g.drawSingleLineText ("Latency settings:", 20, 14);
    g.drawSingleLineText ("S.Rate: ", 30, 41);

    if (hostIsLogic != 0)
        g.drawSingleLineText ("Buffer Range: ", 145, 41);
}

void MIDI_Sync::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &modeLabel)
    {
        showModeMenu();
        return;
    }

    if (source == &delaySlider)
    {
        // The slider's value goes into the editIndex slot. With hostIsLogic set, the mode becomes
        // user, since the delay was set by hand.
        setDelay (editIndex, (int) delaySlider.value);

        if (hostIsLogic != 0)
            delayMode = modeUser;

        sendChangeMessage();
    }
}

void MIDI_Sync::showModeMenu()
{
    juce::PopupMenu menu;

    // The item ids are the mode constants 400..403 themselves, so the result maps straight to a
    // mode. A dismissal returns 0, which is below modeUser and is ignored.
    for (int mode = modeUser; mode <= modeLarge; ++mode)
        menu.addItem (mode, getModeName (mode));

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    juce::Component::SafePointer<MIDI_Sync> safeThis (this);
    const auto result = MenuRunner::show (menu);

    if (safeThis == nullptr || result < modeUser || result > modeLarge)
        return;

    // Choosing USER shows the slider and resets the edited delay to 0; the other modes hide the
    // slider.
    if (result == modeUser)
    {
        delaySlider.setVisible (true);
        delayCaption.setVisible (true);
        setDelay (editIndex, 0);
        delaySlider.setValue (0);
    }
    else
    {
        delaySlider.setVisible (false);
        delayCaption.setVisible (false);
    }

    modeLabel.text = getModeName (result);
    modeLabel.repaint();
    delayMode = result;
    sendChangeMessage();
}
