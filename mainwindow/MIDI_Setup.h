#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "Global_Container.h"
#include "MIDI_Sync.h"
#include "controls/Check_But.h"
#include "controls/QonsBut.h"
#include "controls/QonsLabel.h"

class MidiCntrState;

/**
    The MIDI setup dialog: the input and output port menus with their LEDs, the SysEx
    buffer setting, in the instrument build the clock and thru boxes and the latency panel,
    the instructions for the synthesizer's manual settings, the status line, GLOBALS (the
    synthesizer's global-settings panel) and OK.

    The dialog changes no engine state itself apart from the SysEx size setting and the
    global-dump requests: each choice is stored as a result code and value and announced
    with a change message, and its owner carries it out. A port is chosen as a PortChoice
    (the device's name, and its place and identifier when other devices share the name):
    the device the user clicked stays available through getChosenPortName, so a device
    list that changes before the choice is carried out cannot open the wrong device.
    Devices that share a name are listed as "name", "name (2)" and so on.
    Message thread only.
*/
class MIDI_Setup final : public juce::Component,
                         public juce::Timer,
                         public juce::ChangeListener,
                         public juce::ChangeBroadcaster,
                         public qonsbutChangeListener,
                         public Global_Listener
{
public:
    enum ResultCode
    {
        hostThruChanged = 202,
        okPressed = 203,
        clockChanged = 206,
        inputThruChanged = 210,
        inputChosen = 300,
        thirdChosen = 301,
        outputChosen = 302
    };

    /** The area its fixed pixels need: the frames, and the globals panel below them. */
    static constexpr int contentWidth = 800, contentHeight = 570;

    /** The scale at which the contents fit a window area of that size: 1 where they fit
        as they are, less where they do not.
    */
    static float getScaleFor (int width, int height) noexcept
    {
        return juce::jmin (1.0f, (float) width / (float) contentWidth, (float) height / (float) contentHeight);
    }

    /** Builds the children; the controller build has no boxes and no latency panel. */
    MIDI_Setup (MidiCntrState& engine, bool controllerBuild);
    ~MIDI_Setup() override;

    /** Refreshes the port manager's device lists, makes the choice lists from them and
        copies the open ports, the saved port names and the engine's switches.
    */
    void refreshFromEngine();

    /** The port menu of 300 (input), 301 (third) or 302 (output), shown at the mouse. */
    void showPortMenu (int which);

    /** The SysEx size menu; its choice goes straight into the port manager. */
    void chooseSysexSize();

    void toggleGlobals();
    void closeGlobals();

    /** The PortChoice text of the last choice of that port menu ("NONE" for the first item). */
    juce::String getChosenPortName (bool isInput) const;

    /** Shows a port's state after its change: the device when it is open, else "NONE"
        with the name that could not be found beside it.
    */
    void showPortState (bool isInput, const juce::String& storedChoice, bool isOpen);

    bool isControllerBuild() const noexcept   { return controllerBuild; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void qonsbutStateChanged (QonsBut* button) override;
    void globalsNotify (int code) override;
    void timerCallback() override;

    static juce::String getInstructionsText();

    MidiCntrState& engine;
    int resultCode = 0, resultValue = 0;

    juce::Label instructions;
    std::unique_ptr<Global_Container> globalsPanel;
    bool globalsOpen = false;

    QonsLabel statusLine;
    std::unique_ptr<MIDI_Sync> latencyPanel;    // instrument build only

    bool inputOpen = false, outputOpen = false;
    juce::Array<juce::MidiDeviceInfo> inputDevices, outputDevices;
    juce::StringArray inputChoices, outputChoices;   // "NONE", then the devices' display names
    int inputChoice = 0, thirdChoice = 0, outputChoice = 0;

    /** A saved port name that is not among the devices, shown beside "NONE". */
    juce::String missingInputName, missingOutputName;

    std::unique_ptr<Check_But> clockBox, hostThruBox, inputThruBox;   // instrument build only

    QonsLabel sysexSizeSelector;
    QonsBut okButton { "OK", 1111, 140 };
    QonsBut globalsButton { "GLOBALS", 999, 140 };

private:
    void reportBox (Check_But& box, int code);
    void paintPortBox (juce::Graphics& g, int y, const juce::StringArray& choices, int choice,
                       bool isOpen, const juce::String& missingName) const;
    void updateSysexSizeText();

    const bool controllerBuild;
    juce::String chosenInputName { "NONE" }, chosenOutputName { "NONE" };
    SharedLookAndFeel lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
};
