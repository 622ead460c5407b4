// MainComp's MIDI pages: the MIDI setup with its latency panel, the connection check,
// and what their change messages and the engine's global events do.

#include "MainComp.h"

#include "MIDI_Setup.h"
#include "MIDI_scan.h"
#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"

namespace
{
    // Item numbers in the engine's settings list that setSettingsItem writes; the six rate delays
    // take the items from settingsFirstRateDelay upward, 11 to 16.
    constexpr int settingsThruHostToOut = 8;
    constexpr int settingsDelayMarker = 10;
    constexpr int settingsFirstRateDelay = 11;
    constexpr int settingsDelayMode = 17;
    constexpr int settingsUserDelay = 18;
    constexpr int settingsClock = 44;
    constexpr int settingsThruInToHost = 47;

    constexpr int settingsSave = 1;

    // Switch states are stored in the settings as the text "1" or "0".
    juce::String flagText (bool on)   { return on ? "1" : "0"; }
}

void MainComp::PageDeleter::operator() (MIDI_Setup* setup) const noexcept  { delete setup; }
void MainComp::PageDeleter::operator() (MIDI_scan* scan) const noexcept    { delete scan; }

//==============================================================================
void MainComp::showMidiSetup (bool show)
{
    // The open flag follows the request even when there is no dialog to close.
    midiSetupOpen = show;
    auto& engine = getEngine();

    if (! show)
    {
        if (midiSetup == nullptr)
            return;

        // The port settings are saved before the dialog is released.
        engine.loadPortSettings (settingsSave);

        // OK arrives through the dialog's own change message: it goes once that returns.
        deleteLater (std::unique_ptr<juce::Component> (midiSetup.release()));
        return;
    }

    // A second request to show the setup only brings the existing one forward.
    if (midiSetup != nullptr)
    {
        midiSetup->toFront (false);
        return;
    }

    // The dialog is added hidden, filled from the engine and laid out before it is made visible,
    // so it never shows at default bounds or with stale values.
    midiSetup.reset (new MIDI_Setup (engine, engine.isControllerBuild()));
    midiSetup->okButton.fontHeight = 12.0f;
    midiSetup->globalsButton.fontHeight = 12.0f;

    addChildComponent (*midiSetup);
    midiSetup->addChangeListener (this);

    midiSetup->refreshFromEngine();

    midiSetup->setAlwaysOnTop (false);
    midiSetup->setAlwaysOnTop (true);
    layoutMidiSetup (getWidth(), getHeight());
    midiSetup->setVisible (true);

    // The latency panel is optional; when present it is filled, and MainComp listens to it so that
    // its changes reach applyLatencySettings.
    if (auto* latency = midiSetup->latencyPanel.get())
    {
        latency->fillFromEngine (engine);
        latency->addChangeListener (this);
    }

    engine.requestGlobalDump();
}

void MainComp::layoutMidiSetup (int width, int height)
{
    if (midiSetup == nullptr)
        return;

    // The setup draws in fixed pixels: a window too small for them sees it scaled down
    // whole, still covering the window below the top bar.
    const auto top = getContentTop();
    // Below scale 1 the component is made larger by 1 / scale and drawn shrunk, e.g. scale 0.5
    // with a width of 600 gives a component 1200 wide that draws 600 wide, shifted down by the
    // content top.
    const auto scale = MIDI_Setup::getScaleFor (width, height - top);

    if (scale >= 1.0f)
    {
        // The identity transform clears any scale left from an earlier, smaller window.
        midiSetup->setTransform ({});
        midiSetup->setBounds (0, top, width, height);
        return;
    }

    midiSetup->setTransform (juce::AffineTransform::scale (scale).translated (0.0f, (float) top));
    midiSetup->setBounds (0, 0, (int) std::ceil ((float) width / scale), (int) std::ceil ((float) height / scale));
}

void MainComp::layoutConnectionCheck()
{
    // The check is fitted to the window's width and to the height above the content top.
    if (connectionCheck != nullptr)
        connectionCheck->setTransform (connectionCheck->getFitTransform (getWidth(), getContentTop()));
}

void MainComp::showMidiScan (bool show)
{
    auto& engine = getEngine();
    // The engine's flag is set whether the check opens or closes.
    engine.connectionCheckShown = show;

    if (! show)
    {
        // Closing comes through the check's own change message, so it is deleted later, after that
        // message returns.
        if (connectionCheck != nullptr)
            deleteLater (std::unique_ptr<juce::Component> (connectionCheck.release()));

        return;
    }

    if (connectionCheck != nullptr)
        return;

    connectionCheck.reset (new MIDI_scan (engine));
    auto& check = *connectionCheck;
    // The link button sits at fixed pixels inside the check's own area.
    check.addChildComponent (check.linkButton);
    check.linkButton.setBounds (350, 10, 150, 24);

    addChildComponent (check);
    layoutConnectionCheck();
    check.addChangeListener (this);
    check.setAlwaysOnTop (true);
    check.setVisible (true);
    // The check's timer starts only once it is placed and visible.
    check.startTimer (MIDI_scan::timerIntervalMs);
}

//==============================================================================
bool MainComp::handleMidiSetupChange (juce::ChangeBroadcaster* source)
{
    // False lets the caller try other handlers; a null source never matches.
    if (midiSetup == nullptr || source == nullptr)
        return false;

    if (source == midiSetup.get())
    {
        // The dialog leaves its request in resultCode and resultValue before broadcasting.
        handleMidiSetupCommand (midiSetup->resultCode, midiSetup->resultValue);
        return true;
    }

    if (source == midiSetup->latencyPanel.get())
    {
        applyLatencySettings();
        return true;
    }

    return false;
}

bool MainComp::handleConnectionCheckChange (juce::ChangeBroadcaster* source)
{
    if (connectionCheck == nullptr || source != connectionCheck.get())
        return false;

    showMidiScan (false);
    return true;
}

void MainComp::handleMidiSetupCommand (int code, int value)
{
    auto& engine = getEngine();

    switch (code)
    {
        // OK clears the open flag, asks for the globals, saves the settings, then closes the
        // dialog; showMidiSetup(false) also saves the port settings and defers the deletion.
        case MIDI_Setup::okPressed:
            midiSetupOpen = false;
            engine.requestGlobalDump();
            engine.loadOrSaveSettings (settingsSave);
            showMidiSetup (false);
            break;

        case MIDI_Setup::hostThruChanged:
        case MIDI_Setup::clockChanged:
        case MIDI_Setup::inputThruChanged:
            // A controller build ignores these three switches.
            if (engine.isControllerBuild())
                break;

            applyMidiSwitches();
            requestGlobalsAndSave();
            break;

        case MIDI_Setup::inputChosen:
        case MIDI_Setup::outputChosen:
            // A value of 0 or less chooses no port.
            changeMidiPort (code == MIDI_Setup::inputChosen, value);
            requestGlobalsAndSave();
            break;

        default:
            break;
    }
}

void MainComp::applyMidiSwitches()
{
    // Change messages coalesce: every box is read, so clicks between two deliveries leave
    // the engine as the boxes show it.
    auto& engine = getEngine();

    // Binds a check box to the engine flag it drives and to the settings item that stores it.
    struct Switch
    {
        Check_But* box;
        std::atomic<bool>& flag;
        int item;
    };

    const Switch switches[] = {
        { midiSetup->hostThruBox.get(),  engine.hostToSynthThru, settingsThruHostToOut },
        { midiSetup->clockBox.get(),     engine.clockOn,         settingsClock },
        { midiSetup->inputThruBox.get(), engine.synthToHostThru, settingsThruInToHost },
    };

    for (const auto& s : switches)
    {
        // A missing box or a flag that already matches is skipped, so only real changes are
        // written to the settings.
        if (s.box == nullptr || s.flag.load() == s.box->isChecked)
            continue;

        // The engine flag is set before the settings item, from the same box state.
        s.flag = s.box->isChecked;
        engine.setSettingsItem (s.item, flagText (s.box->isChecked));
    }
}

void MainComp::changeMidiPort (bool isInput, int value)
{
    auto& engine = getEngine();
    auto& ports = engine.getPorts();

    // The device is named by the menu item the user clicked, not by a position in a list
    // that may have changed since.
    const auto name = value <= 0 ? juce::String ("NONE") : midiSetup->getChosenPortName (isInput);

    // Index 0 holds the input and 1 the output, so the list is padded first; an empty list becomes
    // "NONE", "NONE" before the set.
    while (engine.portSettings.size() < 2)
        engine.portSettings.add ("NONE");

    engine.portSettings.set (isInput ? 0 : 1, name);

    bool isOpen = false;

    // A chosen port is opened by name and the result is shown; with none chosen the port is
    // closed, its selection set to -1, and it shows as closed.
    if (value >= 1)
    {
        isOpen = engine.openPortByName (isInput, name);
    }
    else if (isInput)
    {
        ports.closeInput();
        ports.selectedInput = -1;
    }
    else
    {
        ports.closeOutput();
        ports.selectedOutput = -1;
    }

    midiSetup->showPortState (isInput, name, isOpen);
}

void MainComp::requestGlobalsAndSave()
{
    auto& engine = getEngine();
    engine.requestGlobalDump();
    engine.loadOrSaveSettings (settingsSave);
}

void MainComp::applyLatencySettings()
{
    auto& engine = getEngine();
    const auto& panel = *midiSetup->latencyPanel;

    // All numDelays delays are copied into the engine's list, and six of them are then also
    // written to the settings.
    for (int i = 0; i < MIDI_Sync::numDelays; ++i)
        engine.delayList[(size_t) i] = panel.getDelay (i);

    engine.delayMode = panel.delayMode;

    // This fixed text is written at its item on every apply, before the delays.
    engine.setSettingsItem (settingsDelayMarker, "333");

    // Delay i goes to settings item 11 + i, so delays 0 to 5 fill items 11 to 16.
    for (int i = 0; i < 6; ++i)
        engine.setSettingsItem (settingsFirstRateDelay + i, juce::String (panel.getDelay (i)));

    // Only Logic reads the mode back; another host's mode 0 would overwrite Logic's choice.
    if (engine.hostIsLogic.load())
        engine.setSettingsItem (settingsDelayMode, juce::String (panel.delayMode));

    // The user delay is stored at its own item, whatever the host.
    engine.setSettingsItem (settingsUserDelay, juce::String (panel.getDelay (MIDI_Sync::userDelayIndex)));
}

//==============================================================================
void MainComp::showGlobalParameterChanged (int row)
{
    // Rows at or above numRows are ignored, as is a missing globals panel.
    if (midiSetup != nullptr && midiSetup->globalsPanel != nullptr && row < Global_Container::numRows)
        midiSetup->globalsPanel->repaintRow (row);
}

void MainComp::showMidiSetupStatus (const juce::String& text, bool online)
{
    if (midiSetup == nullptr)
        return;

    // The status text is set on the line directly and repainted at once.
    midiSetup->statusLine.text = text;
    midiSetup->statusLine.repaint();

    // The globals panel is redrawn only when the status reports online.
    if (online && midiSetup->globalsPanel != nullptr)
        midiSetup->globalsPanel->repaint();
}
