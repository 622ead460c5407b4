#include "MainComp.h"

#include "AppBar.h"
#include "controls/EditorPanel.h"
#include "controls/FlashPanel.h"
#include "controls/LCD_Comp.h"
#include "controls/QonsCont.h"
#include "controls/QonsLabel.h"
#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/MenuRunner.h"
#include "model/ParDes.h"
#include "model/ProgramCategoryNames.h"
#include "model/SYN_Program.h"

namespace
{
    constexpr int designWidth = 1148;
    constexpr int designHeight = 700;
    constexpr int topBarHeight = 23;

    // Where the keyboard drawer's top edge sits while it is closed, in design units.
    constexpr int keyboardDrawerTop = 680;

    constexpr int viewSoundEditor = 97;

    constexpr int commandReceive = 71;
    constexpr int commandEdit = 73;
    constexpr int commandSend = 701;

    constexpr int categoryByte = 117;
    constexpr int settingsEditorWidth = 6;
    constexpr int settingsEditorHeight = 7;
    constexpr int settingsMidiChannel = 42;

    const juce::String onlineText ("SYN:  RIZED DSK ON-LINE");
    const juce::String offlineText ("OFF-LINE");

    juce::String getChannelText (int channel)
    {
        return "Chan: " + juce::String (channel);
    }
}

MainComp::MainComp (TavrelAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    initComponents();
}

MainComp::~MainComp()
{
    auto& engine = getEngine();
    engine.removeCntrStateListener (this);
    engine.removeStateListener (this);

    cancelPendingUpdate();

    topBar.reset();
    editorPanel.reset();
    copyBuffer.reset();
    zoomView.reset();
}

MidiCntrState& MainComp::getEngine() const
{
    return processor->getEngine();
}

//==============================================================================
void MainComp::initComponents()
{
    if (initialised)
        return;

    initialised = true;
    auto& engine = getEngine();

    engine.addStateListener (this);

    engine.transferBusy = false;
    engine.bankReceiving = false;

    editorPanel = std::make_unique<EditorPanel> (*processor);
    addChildComponent (*editorPanel);

    editorPanel->addChangeListener (this);
    editorPanel->setVisible (true);

    zoomView = std::make_unique<FlashPanel> (*processor);
    addChildComponent (*zoomView);
    zoomView->addChangeListener (this);

    topBar = std::make_unique<AppBar>();
    addAndMakeVisible (*topBar);
    topBar->setBounds (0, 0, designWidth, topBarHeight);
    topBar->getMenuButton().addChangeListener (this);
    topBar->getChannelLabel().addChangeListener (this);

    for (auto* button : topBar->getCommandButtons())
        button->addListener (this);

    topBar->getChannelLabel().text = getChannelText (engine.getMidiChannel());

    currentView = viewSoundEditor;

    editorPanel->getProgramDisplay().addChangeListener (this);
    editorPanel->getSequencerButton().addChangeListener (this);

    refreshFromEditBuffer();

    engine.resetNrpnReceiver();
    setSize (designWidth, designHeight);

    engine.requestGlobalDump();
}

//==============================================================================
void MainComp::layoutPanels()
{
    if (editorPanel == nullptr)
        return;

    const auto width = getWidth();
    const auto s = (float) width / (float) designWidth;
    getEngine().uiScale = s;

    topBar->setBounds (topBar->getX(), topBar->getY(), width, topBarHeight);

    const auto drawerTop = (int) ((float) keyboardDrawerTop * s);

    editorPanel->setBounds (0, topBarHeight, width, drawerTop - topBarHeight);
    editorPanel->setScale (s);

    if (! editorPanel->isVisible())
        editorPanel->setVisible (true);

    // The zoomed view covers the whole window, so no editor control stays clickable
    // beside it while the editor does not repaint; an open one stays centred.
    zoomView->setBounds (getLocalBounds());

    if (zoomView->isVisible())
        zoomView->showSection (zoomView->getShownSection(), width, *editorPanel);
}

void MainComp::resized()
{
    if (! getEngine().editorOpenedOnce)
        return;

    layoutPanels();

    auto& engine = getEngine();
    engine.setSettingsItem (settingsEditorWidth, juce::String (getWidth()));
    engine.setSettingsItem (settingsEditorHeight, juce::String (getHeight()));
}

void MainComp::showMidiScan (bool show)
{
    getEngine().connectionCheckShown = show;
}

//==============================================================================
void MainComp::midiCntrStateChanged (MidiCntrState*)
{
    triggerAsyncUpdate();
}

void MainComp::stateChanged()
{
    triggerAsyncUpdate();
}

void MainComp::stateChangedSecondary()
{
}

void MainComp::handleAsyncUpdate()
{
    const auto words = getEngine().eventList.takeAll();

    for (auto word : words)
        handleCntrEvent (word);
}

void MainComp::handleCntrEvent (CntrEvent word)
{
    const auto first = CntrEventWord::getFirst (word);
    const auto second = CntrEventWord::getSecond (word);

    switch (CntrEventWord::getType (word))
    {
        case EventType::programByteChanged:
            updateControlFromEvent (first & 255, second & 255);
            break;

        case EventType::bankTransferEnded:
        {
            auto& engine = getEngine();
            engine.transferBusy = false;
            engine.bankReceiving = false;
            engine.transferMode = TransferMode::idle;
            break;
        }

        case EventType::editBufferReloaded:
            refreshFromEditBuffer();
            break;

        case EventType::synthOnline:
            topBar->setStatusText (onlineText);
            break;

        case EventType::globalDumpRequested:
            topBar->setStatusText (offlineText);
            break;

        default:
            break;
    }
}

void MainComp::updateControlFromEvent (int programByte, int value)
{
    if (! juce::isPositiveAndBelow (programByte, editorPanel->getNumControls()))
        return;

    if (auto* control = editorPanel->getControl (programByte))
        editorPanel->updateControl (*control, value);

    if (zoomView->isShowingControl (programByte))
        if (auto* copy = zoomView->getControl (programByte))
            zoomView->updateControl (*copy, value);
}

void MainComp::refreshFromEditBuffer()
{
    auto& engine = getEngine();
    const auto bytes = engine.getEditBufferCopy();

    juce::String name;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
            name = presetBank->getEditBufferName();
    }

    const auto category = (int) bytes[categoryByte];
    editorPanel->getProgramDisplay().setProgram (engine.synthBank, engine.synthProgram, category,
                                                 name, ProgramCategoryNames::getName (category));

    for (int i = 0; i < editorPanel->getNumControls(); ++i)
    {
        auto* control = editorPanel->getControl (i);
        control->value = -1;
        editorPanel->updateControl (*control, (int) bytes[i]);
    }

    editorPanel->repaint();

    for (auto index : zoomView->getShownControls())
    {
        if (auto* control = zoomView->getControl (index))
        {
            control->value = -1;
            zoomView->updateControl (*control, (int) bytes[index]);
        }
    }
}

//==============================================================================
void MainComp::openZoom (int section)
{
    editorPanel->setLiveRepaint (false);
    zoomView->setLiveRepaint (true);
    zoomView->setBounds (getLocalBounds());

    if (section < zoomView->getSectionCount())
    {
        zoomView->showSection (section, getWidth(), *editorPanel);
        return;
    }

    zoomView->setAlwaysOnTop (false);
    zoomView->setAlwaysOnTop (true);
    zoomView->toFront (false);
    zoomView->setVisible (true);
}

void MainComp::closeZoom()
{
    zoomView->setVisible (false);
    zoomView->setLiveRepaint (false);
    editorPanel->setLiveRepaint (true);
}

//==============================================================================
void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &topBar->getMenuButton())
        return;   // the library window joins here

    if (source == &topBar->getChannelLabel())
    {
        showChannelMenu();
        return;
    }

    auto& display = editorPanel->getProgramDisplay();

    if (source == &display)
    {
        if (display.regionCode == 1)
            showProgramMenu();
        else if (display.regionCode == 3)
            chooseCategory();

        return;
    }

    if (source == editorPanel.get())
    {
        const auto code = editorPanel->getZoomCode();

        if (code >= ControlTable::zoomCodeBase)
            openZoom (code - ControlTable::zoomCodeBase);

        return;
    }

    if (source == zoomView.get())
        closeZoom();
}

void MainComp::showChannelMenu()
{
    juce::PopupMenu menu;

    for (int channel = 1; channel <= 16; ++channel)
        menu.addItem (channel, "Channel " + juce::String (channel));

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    juce::Component::SafePointer<MainComp> safeThis (this);
    auto& label = topBar->getChannelLabel();
    const auto result = MenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (&label));

    if (safeThis == nullptr || result <= 0)
        return;

    auto& engine = getEngine();
    engine.setMidiChannel (result);
    engine.setSettingsItem (settingsMidiChannel, juce::String (result));

    label.text = getChannelText (result);
    label.repaint();
}

void MainComp::showProgramMenu()
{
    auto& engine = getEngine();
    const auto currentBank = engine.synthBank.load();

    juce::PopupMenu menu;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        for (int bank = 0; bank < 3; ++bank)
            if (auto* mirror = engine.getBank (bank))
                menu.addItem (100000 + bank, mirror->getName(), true, bank == currentBank);

        menu.addSeparator();

        if (auto* mirror = engine.getBank (currentBank))
            for (int program = 0; program < 128; ++program)
                menu.addItem (1000 + program, mirror->getProgramName (program));
    }

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = MenuRunner::show (menu);

    if (safeThis == nullptr || result <= 0)
        return;

    if (result >= 100000)
        engine.synthBank = result - 100000;
    else
        engine.synthProgram = result - 1000;

    engine.selectProgram (engine.synthBank, engine.synthProgram, true, true);
}

void MainComp::chooseCategory()
{
    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto category = ParDes::chooseCategory();

    if (safeThis == nullptr || category < 0)
        return;

    processor->setParameterFromEditor (categoryByte, category, true, true);
    updateProgramDisplayCategory();
}

void MainComp::updateProgramDisplayCategory()
{
    auto& display = editorPanel->getProgramDisplay();
    const auto category = (int) getEngine().getEditBufferCopy()[categoryByte];

    display.category = category;
    display.categoryName = ProgramCategoryNames::getName (category);
    display.repaint();
}

//==============================================================================
void MainComp::winToolClicked (WinMovCan*, int)
{
    // Only the library window's button reports here; it joins with that window.
}

void MainComp::qonsbutStateChanged (QonsBut* button)
{
    if (button == &editorPanel->getSequencerButton())
        qonsbutClicked (button->commandId);
}

void MainComp::qonsbutClicked (int commandId)
{
    // The sequencer page (98), the bank page, the MIDI setup, the FILE menu and the
    // write dialog answer their commands here as they join the editor.
    switch (commandId)
    {
        case commandReceive:
            getEngine().requestProgramDump (6, 0, 0);
            break;

        case commandEdit:
            showEditMenu();
            break;

        case commandSend:
            showSendMenu();
            break;

        default:
            break;
    }
}

QonsBut* MainComp::findTopBarButton (int commandId) const
{
    return topBar != nullptr ? topBar->findButton (commandId) : nullptr;
}

//==============================================================================
void MainComp::copyProgram()
{
    auto& engine = getEngine();
    const auto bytes = engine.getEditBufferCopy();

    copyBuffer = std::make_unique<SYN_Program>();
    copyBuffer->setRawData (bytes.getRawDataPointer(), bytes.size());
    pasteEnabled = true;

    engine.postEvent (EventType::editBufferReloaded, 0, 0, 0);
}

void MainComp::pasteProgram (bool toBank, int bank, int program)
{
    if (! pasteEnabled || copyBuffer == nullptr)
        return;

    const auto& bytes = copyBuffer->programData;
    getEngine().storeProgram (toBank, bank, program, bytes.getRawDataPointer(), bytes.size());
}

void MainComp::showEditMenu()
{
    auto& engine = getEngine();
    juce::String editBufferName;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
            editBufferName = presetBank->getEditBufferName();
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + editBufferName);
    menu.addItem (2, "Paste " + (copyBuffer != nullptr ? copyBuffer->getName() : juce::String()));

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = MenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (findTopBarButton (commandEdit)));

    if (safeThis == nullptr)
        return;

    if (result == 1)
        copyProgram();
    else if (result == 2)
        pasteProgram (false, 0, 0);
}

void MainComp::showSendMenu()
{
    auto& engine = getEngine();

    if (engine.currentPresetIndex < 0)
        engine.currentPresetIndex = 0;

    juce::String editBufferName, presetName;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
        {
            editBufferName = presetBank->getEditBufferName();
            presetName = presetBank->getProgramName (engine.currentPresetIndex);
        }
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Current Preset: " + editBufferName);
    menu.addItem (2, "FX Bank Preset: " + presetName);

    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = MenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (findTopBarButton (commandSend)));

    if (safeThis == nullptr)
        return;

    if (result == 1)
    {
        const auto bytes = engine.getEditBufferCopy();
        engine.storeProgram (false, 0, 0, bytes.getRawDataPointer(), bytes.size());
        sendEditBufferToSynth();
    }
    else if (result == 2)
    {
        engine.loadCurrentProgram();
        sendEditBufferToSynth();
    }
}

void MainComp::sendEditBufferToSynth()
{
    // The synthesizer takes the program as an edit-buffer dump, so it sounds as shown.
    auto& engine = getEngine();
    const auto bytes = engine.getEditBufferCopy();

    SYN_Program program;
    program.setRawData (bytes.getRawDataPointer(), bytes.size());
    const auto dump = program.createEditBufferDump();
    engine.getPorts().sendSysex (dump.getData(), (int) dump.getSize());
}
