/*
 * Builds the MIDI setup dialog and runs it: the constructor places its children at fixed pixel
 * bounds, paint draws the frames, captions and the two port boxes, and clicks, menu picks and
 * check-box changes become a resultCode/resultValue pair announced with a change message.
 * refreshFromEngine copies the engine's device lists, open ports, saved port texts and switches
 * into the fields that paint and showPortMenu read. Until it runs, each port list holds only
 * "NONE". showPortState updates one port after the owner has carried out a choice. The globals
 * panel is created by toggleGlobals and destroyed by closeGlobals, either at once or 100 ms after
 * the panel asks to close.
 */
#include "MIDI_Setup.h"

#include "engine/MidiCntrState.h"
#include "engine/PortChoice.h"
#include "model/MenuRunner.h"
#include "model/ParDes.h"

namespace
{
    // Item 0 of each choice list and the stored text for "no port"; the comparisons in
    // refreshFromEngine and showPortState depend on this same string.
    const juce::String noneText ("NONE");

    // The box leaves its caption to this dialog's paint (drawsOwnCaption is false); only the
    // caption height and width differ between boxes.
    std::unique_ptr<Check_But> makeBox (const juce::String& caption, float captionHeight, int captionWidth)
    {
        auto box = std::make_unique<Check_But>();
        box->caption = caption;
        box->captionColour = juce::Colours::white;
        box->captionHeight = captionHeight;
        box->captionWidth = captionWidth;
        box->captionBoxHeight = 15;
        box->drawsOwnCaption = false;
        return box;
    }

    // Used for both the port frame and the instructions frame: a filled rounded panel of radius 10
    // with a 3-pixel outline.
    void fillFrame (juce::Graphics& g, juce::Rectangle<float> area)
    {
        // Opaque, so that the editor's knobs behind do not show through the texts.
        g.setColour (juce::Colour (0xff15222a));
        g.fillRoundedRectangle (area, 10.0f);
        g.setColour (juce::Colour (0xdd457089));
        g.drawRoundedRectangle (area, 10.0f, 3.0f);
    }

    // Puts "NONE" first, so choice 0 means no port and device i sits at choice i + 1; two devices
    // a and b give {"NONE", a, b}.
    juce::StringArray withNone (const juce::StringArray& names)
    {
        juce::StringArray choices (noneText);
        choices.addArray (names);
        return choices;
    }
}

// Only the instrument build gets the three boxes and the latency panel, which is why later code
// tests clockBox and latencyPanel for null or checks controllerBuild.
MIDI_Setup::MIDI_Setup (MidiCntrState& engineToUse, bool isControllerBuild)
    : engine (engineToUse),
      controllerBuild (isControllerBuild)
{
    statusLine.text = "------";
    statusLine.fontName = TavrelLookAndFeel::getArialSubstitute();
    statusLine.fontHeight = 13.0f;
    statusLine.textColour = juce::Colours::white;
    statusLine.justification = juce::Justification::centred;
    statusLine.borderMode = 0;
    addAndMakeVisible (statusLine);
    statusLine.setBounds (40, 30, 400, 14);

    sysexSizeSelector.fontName = TavrelLookAndFeel::getArialSubstitute();
    sysexSizeSelector.fontHeight = 12.0f;
    sysexSizeSelector.textColour = juce::Colours::white;
    sysexSizeSelector.justification = juce::Justification::centred;
    sysexSizeSelector.borderMode = 2;
    sysexSizeSelector.backgroundColour = juce::Colour (0xff000000);
    sysexSizeSelector.outlineColour = juce::Colour (0xff9f9f9f);
    sysexSizeSelector.setOpaque (true);
    // Reads the port manager through engine, so the engine must already be usable while the dialog
    // is being built.
    updateSysexSizeText();
    addAndMakeVisible (sysexSizeSelector);
    sysexSizeSelector.setBounds (190, 172, 100, 16);
    sysexSizeSelector.addChangeListener (this);

    okButton.configure (690, 240, 74, 18, true);
    addAndMakeVisible (okButton);
    okButton.addChangeListener (this);

    globalsButton.configure (690, 200, 74, 18, true);
    addAndMakeVisible (globalsButton);
    globalsButton.addChangeListener (this);

    if (! controllerBuild)
    {
        clockBox = makeBox ("Clock ON/OFF", 14.0f, 100);
        hostThruBox = makeBox ("THRU: Host -> MIDI Out Port", 13.0f, 300);
        inputThruBox = makeBox ("THRU: MIDI In Port -> Host", 13.0f, 300);

        // The two arrays line up by index: clock, host-to-out thru, in-to-host thru.
        const juce::Rectangle<int> boxBounds[] = { { 60, 220, 300, 18 }, { 390, 108, 300, 18 }, { 390, 84, 300, 18 } };
        Check_But* boxes[] = { clockBox.get(), hostThruBox.get(), inputThruBox.get() };

        for (int i = 0; i < 3; ++i)
        {
            addAndMakeVisible (*boxes[i]);
            boxes[i]->setBounds (boxBounds[i]);
            boxes[i]->addChangeListener (this);
        }
    }

    instructions.setText (getInstructionsText(), juce::dontSendNotification);
    instructions.setEditable (false);
    instructions.setFont (TavrelLookAndFeel::arial (14.0f));
    instructions.setJustificationType (juce::Justification::centredLeft);
    instructions.setColour (juce::Label::textColourId, juce::Colour (0xffdddddd));
    addAndMakeVisible (instructions);
    instructions.setBounds (40, 310, 750, 160);

    if (! controllerBuild)
    {
        latencyPanel = std::make_unique<MIDI_Sync>();
        addAndMakeVisible (*latencyPanel);
        // MIDI_Sync already sets its size to 300 by 80 in its constructor; this call only
        // positions it.
        latencyPanel->setBounds (373, 184, 300, 80);
    }

    // With a single entry in each list, showPortMenu returns without a menu, because it needs at
    // least two entries.
    inputChoices = outputChoices = juce::StringArray (noneText);
}

MIDI_Setup::~MIDI_Setup()
{
    // Stopped first so that a pending delayed close cannot fire during teardown.
    stopTimer();

    // Unregistered before the children go, so the panel cannot call back into a dialog that is
    // being destroyed.
    if (globalsPanel != nullptr)
        globalsPanel->removeListener (this);

    // Children go last first, the globals panel with them.
    for (int i = getNumChildComponents(); --i >= 0;)
        removeChildComponent (i);

    // The owned components are destroyed only after they have been detached as children, in the
    // reverse order of their creation.
    globalsPanel.reset();
    latencyPanel.reset();
    inputThruBox.reset();
    hostThruBox.reset();
    clockBox.reset();
}

juce::String MIDI_Setup::getInstructionsText()
{
    return "  Rized global settings should be set manually as follows:\n"
           "\n"
           "  MIDI Channel = All channels\n"
           "  MIDI sysex send/receive = ON\n"
           "  MIDI Controller Send = ON\n"
           "  MIDI Controller Receive = ON\n"
           "  Parameter send = NRPN\n"
           "  Parameter Receive = ALL\n"
           "  MIDI Out select = OUT\n";
}

//==============================================================================
void MIDI_Setup::refreshFromEngine()
{
    // Both lists are rescanned (true for inputs, false for outputs) before they are read, so the
    // menus offer the devices present now.
    auto& ports = engine.getPorts();
    ports.updateDeviceList (true);
    ports.updateDeviceList (false);

    inputDevices = ports.getDevices (true);
    outputDevices = ports.getDevices (false);
    inputChoices = withNone (PortChoice::getDisplayNames (inputDevices));
    outputChoices = withNone (PortChoice::getDisplayNames (outputDevices));

    // The +1 is for the "NONE" entry; a selected index of -1 gives choice 0, "NONE".
    inputChoice = ports.selectedInput.load() + 1;
    outputChoice = ports.selectedOutput.load() + 1;
    thirdChoice = 0;
    inputOpen = ports.isInputOpen();
    outputOpen = ports.isOutputOpen();

    // A saved port counts as missing only when it is closed, has a name, is not "NONE" and is
    // absent from the scanned devices. Its display name is then returned; otherwise an empty
    // string, which paintPortBox treats as nothing to show.
    auto missing = [] (const juce::String& saved, const juce::Array<juce::MidiDeviceInfo>& devices, bool isOpen)
    {
        const auto choice = PortChoice::fromText (saved);
        const bool gone = ! isOpen && choice.name.isNotEmpty() && saved != noneText && choice.findIn (devices) < 0;
        return gone ? choice.getDisplayName() : juce::String();
    };

    // portSettings[0] holds the stored input text and portSettings[1] the stored output text.
    missingInputName = missing (engine.portSettings[0], inputDevices, inputOpen);
    missingOutputName = missing (engine.portSettings[1], outputDevices, outputOpen);

    // The three boxes are created together, so a non-null clockBox means the other two exist as
    // well.
    if (clockBox != nullptr)
    {
        clockBox->isChecked = engine.clockOn.load();
        hostThruBox->isChecked = engine.hostToSynthThru.load();
        inputThruBox->isChecked = engine.synthToHostThru.load();
        clockBox->repaint();
        hostThruBox->repaint();
        inputThruBox->repaint();
    }

    updateSysexSizeText();
    repaint();
}

// Returns the text saved when the menu item was picked, not a fresh lookup, so the owner opens the
// very device that was clicked even if the device list has changed since.
juce::String MIDI_Setup::getChosenPortName (bool isInput) const
{
    return isInput ? chosenInputName : chosenOutputName;
}

void MIDI_Setup::showPortState (bool isInput, const juce::String& storedChoice, bool isOpen)
{
    const auto choice = PortChoice::fromText (storedChoice);
    // For an open port, the stored choice is looked up in the current devices and shifted by one
    // for "NONE", so a miss (-1) gives 0. For a closed port the -1 is clamped to 0, which shows
    // "NONE".
    const int index = isOpen ? choice.findIn (isInput ? inputDevices : outputDevices) + 1 : -1;
    // Unlike refreshFromEngine, this does not check the device list or the name: every closed port
    // whose stored text is not "NONE" shows its name as not found.
    const bool gone = ! isOpen && storedChoice != noneText;
    const auto wantedName = choice.getDisplayName();

    if (isInput)
    {
        inputChoice = juce::jmax (0, index);
        inputOpen = isOpen;
        missingInputName = gone ? wantedName : juce::String();
    }
    else
    {
        outputChoice = juce::jmax (0, index);
        outputOpen = isOpen;
        missingOutputName = gone ? wantedName : juce::String();
    }

    // Only the port frame is repainted, clipped to the component.
    repaint (juce::Rectangle<int> (40, 20, 750, 250).getIntersection (getLocalBounds()));
}

//==============================================================================
void MIDI_Setup::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();

    // The hit areas match the boxes that paintPortBox draws at x 60..350 and y 80..104 or
    // 130..154. A click at (100, 90) opens the input menu; one at (100, 115) falls between the
    // boxes and does nothing.
    if (p.x < 61 || p.x > 349)
        return;

    if (p.y >= 81 && p.y <= 103)
        showPortMenu (inputChosen);
    else if (p.y >= 131 && p.y <= 153)
        showPortMenu (outputChosen);
}

void MIDI_Setup::showPortMenu (int which)
{
    if (which != inputChosen && which != thirdChosen && which != outputChosen)
        return;

    // The third menu uses the input list.
    const bool isInput = which != outputChosen;
    // auto deduces a StringArray by value, so the list used after the menu returns is this copy,
    // even if the members are refilled meanwhile.
    const auto choices = isInput ? inputChoices : outputChoices;

    if (choices.size() < 2)
        return;

    juce::PopupMenu menu;

    for (int i = 0; i < choices.size(); ++i)
        menu.addItem (i + 1, choices[i]);

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    // The result is used after MenuRunner::show returns, so safeThis checks that the dialog still
    // exists before any member is touched.
    juce::Component::SafePointer<MIDI_Setup> safeThis (this);
    const auto result = MenuRunner::show (menu, juce::PopupMenu::Options().withMousePosition());

    if (safeThis == nullptr || result <= 0 || result > choices.size())
        return;

    // Converts the menu id back to a list index: id 3 gives choice 2, which is device 1 in the
    // device array.
    const int chosen = result - 1;

    // The device the user clicked, told apart from others of its name; the dispatcher
    // opens and stores this choice.
    const auto clicked = chosen == 0 ? noneText
                                     : PortChoice::fromDevice (isInput ? inputDevices : outputDevices, chosen - 1).toText();

    if (which == inputChosen)
    {
        inputChoice = chosen;
        chosenInputName = clicked;
    }
    else if (which == thirdChosen)
    {
        thirdChoice = chosen;
    }
    else
    {
        outputChoice = chosen;
        chosenOutputName = clicked;
    }

    // The owner reads resultCode and resultValue when the change message arrives. Change messages
    // are delivered asynchronously and coalesced, so a later choice made before delivery
    // overwrites these values.
    resultCode = which;
    resultValue = chosen;
    sendChangeMessage();
}

void MIDI_Setup::updateSysexSizeText()
{
    // Any nonzero setting shows "256"; zero shows the placeholder caption.
    sysexSizeSelector.text = engine.getPorts().sysexSizeSetting.load() != 0 ? "256" : "SySex Size";
    sysexSizeSelector.repaint();
}

void MIDI_Setup::chooseSysexSize()
{
    juce::PopupMenu menu;
    menu.addItem (1, "SySex Size");
    menu.addItem (2, "256");

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    juce::Component::SafePointer<MIDI_Setup> safeThis (this);
    const auto result = MenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (&sysexSizeSelector));

    if (safeThis == nullptr)
        return;

    // Item 1 stores setting 0 and item 2 stores setting 1. Dismissing the menu leaves the setting
    // unchanged, but the text is still refreshed.
    if (result == 1 || result == 2)
        engine.getPorts().sysexSizeSetting = result - 1;

    updateSysexSizeText();
}

void MIDI_Setup::reportBox (Check_But& box, int code)
{
    // The value is 1 when the box is checked and 0 when it is not, paired with that box's code.
    resultValue = box.isChecked ? 1 : 0;
    resultCode = code;
    sendChangeMessage();
}

void MIDI_Setup::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &sysexSizeSelector)
    {
        chooseSysexSize();
        return;
    }

    // The SysEx selector exists in both builds; the box sources exist only in the instrument
    // build.
    if (controllerBuild)
        return;

    if (source == clockBox.get())
        reportBox (*clockBox, clockChanged);
    else if (source == hostThruBox.get())
        reportBox (*hostThruBox, hostThruChanged);
    else if (source == inputThruBox.get())
        reportBox (*inputThruBox, inputThruChanged);
}

void MIDI_Setup::qonsbutStateChanged (QonsBut* button)
{
    if (button == &okButton)
    {
        // resultValue keeps whatever the last choice left in it.
        resultCode = okPressed;
        sendChangeMessage();
    }
    else if (button == &globalsButton)
    {
        // GLOBALS is handled here and sends no change message.
        toggleGlobals();
    }
}

//==============================================================================
void MIDI_Setup::toggleGlobals()
{
    if (globalsOpen)
    {
        closeGlobals();
        return;
    }

    // The dump is requested before the panel is built, so the panel can show the synthesizer's
    // current globals.
    engine.requestGlobalDump();
    globalsOpen = true;
    // The panel takes roughly the instructions' area; while the instructions are hidden, paint
    // also skips their frame.
    instructions.setVisible (false);

    globalsPanel = std::make_unique<Global_Container> (engine);
    addAndMakeVisible (*globalsPanel);
    globalsPanel->setBounds (38, 285, 750, 280);
    globalsPanel->addListener (this);
    globalsPanel->setAlwaysOnTop (true);
    repaint();
}

void MIDI_Setup::closeGlobals()
{
    // Stops any pending delayed close, so it cannot fire again after this explicit close.
    stopTimer();
    globalsOpen = false;

    if (globalsPanel != nullptr)
    {
        globalsPanel->removeListener (this);
        removeChildComponent (globalsPanel.get());
        globalsPanel.reset();
    }

    instructions.setVisible (true);
    repaint();
}

void MIDI_Setup::globalsNotify (int code)
{
    // Closing waits for the timer, so the panel is not destroyed from within its own call to this
    // listener.
    if (code == Global_Container::closeRequest)
        startTimer (100);
}

void MIDI_Setup::timerCallback()
{
    // One-shot: the timer stops itself, and the close runs only if the panel is still there.
    stopTimer();

    if (globalsPanel != nullptr)
        closeGlobals();
}

//==============================================================================
void MIDI_Setup::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x88000000));

    if (instructions.isVisible())
    {
        const auto b = instructions.getBounds();
        // One pixel narrower, which matches the main frame's width of 749.
        fillFrame (g, juce::Rectangle<int> (b.getX(), b.getY(), b.getWidth() - 1, b.getHeight()).toFloat());
    }

    fillFrame (g, { 40.0f, 20.0f, 749.0f, 250.0f });

    g.setColour (juce::Colour (0xfff3f3f3));
    g.setFont (TavrelLookAndFeel::arial (14.0f));
    g.drawSingleLineText ("MIDI In Port", 60, 74);
    g.drawSingleLineText ("MIDI Out Port", 60, 124);
    g.drawSingleLineText ("SysEx Buffer Size:", 60, 184);

    g.setColour (juce::Colour (0xff888888));
    g.setFont (TavrelLookAndFeel::arial (12.0f));
    g.drawSingleLineText ("Change only if receiving causes an error (Receiving SysEx).", 60, 204);

    if (! controllerBuild)
    {
        g.setFont (TavrelLookAndFeel::arial (14.0f));
        g.setColour (juce::Colour (0xfff3f3f3));

        // The captions are drawn here because makeBox set drawsOwnCaption to false.
        for (auto* box : { clockBox.get(), hostThruBox.get(), inputThruBox.get() })
            if (box != nullptr && box->isVisible() && ! box->drawsOwnCaption)
                box->drawCaption (g);
    }

    // The y values 80 and 130 must stay in step with the hit test in mouseDown.
    paintPortBox (g, 80, inputChoices, inputChoice, inputOpen, missingInputName);
    paintPortBox (g, 130, outputChoices, outputChoice, outputOpen, missingOutputName);
}

void MIDI_Setup::paintPortBox (juce::Graphics& g, int y, const juce::StringArray& choices, int choice,
                               bool isOpen, const juce::String& missingName) const
{
    g.setColour (juce::Colour (0xff282626));
    g.fillRect (60, y, 290, 24);
    g.setColour (juce::Colour (0xfffbffff));
    g.drawRect (60, y, 290, 24, 1);

    // A choice outside the list shows empty text.
    const auto entry = juce::isPositiveAndBelow (choice, choices.size()) ? choices[choice] : juce::String();
    const auto font = TavrelLookAndFeel::arial (14.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText (entry, 64, y + 16);

    if (missingName.isNotEmpty())
    {
        // The saved device is not there: say so beside "NONE".
        const int textX = 64 + font.getStringWidth (entry) + 10;
        g.setColour (juce::Colour (0xffff8a70));
        g.setFont (TavrelLookAndFeel::arial (12.0f));
        // The note's width is 322 - textX, so it ends before the LED at x 330; a name that is too
        // long is cut off with an ellipsis.
        g.drawText ("not found: " + missingName, textX, y + 5, 322 - textX, 16, juce::Justification::centredLeft, true);
    }

    const juce::Rectangle<float> led (330.0f, (float) y + 8.0f, 10.0f, 8.0f);
    // The LED is lit while the port is open and dark while it is closed.
    g.setColour (juce::Colour (isOpen ? 0xffff0000 : 0xff432d24));
    g.fillRoundedRectangle (led, 2.0f);
    g.setColour (juce::Colour (isOpen ? 0xff432d24 : 0xff000000));
    g.drawRoundedRectangle (led, 2.0f, 1.0f);
}
