/*
 * The editor's main component builds and lays out the top bar, sound editor, zoomed view, bank
 * page, sequencer page, keyboard drawer and overlays, all scaled from a 1148 by 700 design. Engine
 * notifications only trigger an async update; on the message thread handleAsyncUpdate drains the
 * engine's event list and dispatches each packed event word to the view that shows it. Top-bar
 * buttons and change broadcasts are routed to popup menus, panels and the copy, paste, load, save
 * and send actions on the edit buffer. initComponents must run before any layout, and resizing
 * does nothing until the engine's editorOpenedOnce is set.
 */
#include "MainComp.h"

#include "AppBar.h"
#include "SeqPanel.h"
#include "controls/EditorPanel.h"
#include "controls/FlashPanel.h"
#include "controls/LCD_Comp.h"
#include "controls/ProgBar.h"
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
    // The design size is the layout unit: the scale is the window width over 1148, so an
    // 861-pixel-wide window gives 0.75.
    constexpr int designWidth = 1148;
    constexpr int designHeight = 700;
    constexpr int topBarHeight = 23;
    constexpr int designDrawerTop = 680;    // the closed keyboard drawer's top edge

    // The sound editor's boxes end 645 units below its top, their outlines a unit further.
    constexpr int editorDesignHeight = 647;

    // The view codes double as command ids: qonsbutClicked hands 97 and 98 straight to setView.
    constexpr int viewSoundEditor = 97;
    constexpr int viewSequencer = 98;

    // Panel ids taken by showPanel.
    constexpr int panelWriteDialog = 100;
    constexpr int panelAboutBox = 102;
    constexpr int panelBankPage = 103;
    constexpr int panelMidiSetup = 104;

    // Command ids of the top-bar buttons, matched in qonsbutClicked; commandBank is also issued by
    // the bank page's OK button.
    constexpr int commandReceive = 71;
    constexpr int commandEdit = 73;
    constexpr int commandFile = 75;
    constexpr int commandMidi = 77;
    constexpr int commandBank = 99;
    constexpr int commandSend = 701;
    constexpr int commandWrite = 969;

    // Index of the program category in the edit buffer, plus the settings item keys under which
    // the window width, height and MIDI channel are stored.
    constexpr int categoryByte = 117;
    constexpr int settingsEditorWidth = 6;
    constexpr int settingsEditorHeight = 7;
    constexpr int settingsMidiChannel = 42;

    // The sequencer page's overview shows the editor as a 456-pixel-wide thumbnail.
    constexpr float thumbnailScale = 456.0f / 1148.0f;

    // Status texts set by the synthOnline and globalDumpRequested events.
    const juce::String onlineText ("SYN:  RIZED DSK ON-LINE");
    const juce::String offlineText ("OFF-LINE");

    // Channel 5 gives "Chan: 5".
    juce::String getChannelText (int channel)
    {
        return "Chan: " + juce::String (channel);
    }
}

// The processor must be non-null and outlive this component, since every engine access goes
// through it.
MainComp::MainComp (TavrelAudioProcessor* processorToUse)
    : processor (processorToUse)
{
    initComponents();
}

MainComp::~MainComp()
{
    // Listeners go first so no further notification queues an update while the children are torn
    // down; cancelPendingUpdate then drops one already queued.
    auto& engine = getEngine();
    engine.removeCntrStateListener (this);
    engine.removeStateListener (this);

    cancelPendingUpdate();

    topBar.reset();
    editorPanel.reset();
    sequencerPage.reset();
    bankPage.reset();
    keyboardDrawer.reset();
    showMidiSetup (false);   // as a second "MIDI" would: the ports chosen in it are kept

    // The next editor must be able to show the connection check again.
    if (connectionCheck != nullptr)
        engine.connectionCheckShown = false;

    // Popups retired by deleteLater are owned by retiredPopups and freed last.
    connectionCheck.reset();
    aboutBox.reset();
    writeDialog.reset();
    transferOverlay.reset();
    copyBuffer.reset();
    zoomView.reset();
    libraryWindow.reset();
    retiredPopups.clear();
}

// The top bar grows to two rows in narrow windows, so content starts at its bottom; before the bar
// exists the design height of 23 is used.
int MainComp::getContentTop() const noexcept
{
    return topBar != nullptr ? topBar->getBottom() : topBarHeight;
}

MidiCntrState& MainComp::getEngine() const
{
    return processor->getEngine();
}

// The preset bank is read under the bank lock; without a preset bank the name is empty.
juce::String MainComp::getEditBufferName() const
{
    auto& engine = getEngine();
    const juce::ScopedLock sl (engine.getBankLock());

    if (auto* presetBank = engine.getPresetBank())
        return presetBank->getEditBufferName();

    return {};
}

// The popup look and feel lives in this call until the menu returns; callers treat a result of
// zero or less as dismissed and check a SafePointer first, since this component may be deleted
// while the menu is up.
int MainComp::showMenu (juce::PopupMenu& menu, juce::Component* target)
{
    auto look = ParDes::createPopupLookAndFeel();
    menu.setLookAndFeel (look.get());

    auto options = juce::PopupMenu::Options();

    if (target != nullptr)
        options = options.withTargetComponent (target);

    return MenuRunner::show (menu, options);
}

// Parks a popup instead of deleting it, so it can be retired from its own callback without being
// destroyed under its caller: it is hidden, taken out of any modal state, detached and freed on a
// later message-loop pass, unless this component is gone by then.
void MainComp::deleteLater (std::unique_ptr<juce::Component> component)
{
    if (component == nullptr)
        return;

    component->setVisible (false);

    if (component->isCurrentlyModal (false))
        component->exitModalState (0);

    removeChildComponent (component.get());
    retiredPopups.push_back (std::move (component));

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MainComp> (this)]
    {
        if (safeThis != nullptr)
            safeThis->retiredPopups.clear();
    });
}

//==============================================================================
void MainComp::initComponents()
{
    // A second call would register the listeners and add the children twice.
    if (initialised)
        return;

    initialised = true;
    auto& engine = getEngine();

    engine.addStateListener (this);

    buildBankPage();

    // The editor is added hidden and made visible only once the sequencer page is built.
    editorPanel = std::make_unique<EditorPanel> (*processor);
    addChildComponent (*editorPanel);

    buildSequencerPage();

    editorPanel->addChangeListener (this);
    editorPanel->setVisible (true);

    // The zoomed view starts hidden and covers the whole window when open.
    zoomView = std::make_unique<FlashPanel> (*processor);
    addChildComponent (*zoomView);
    zoomView->addChangeListener (this);

    buildKeyboardDrawer();

    topBar = std::make_unique<AppBar>();
    addAndMakeVisible (*topBar);
    // The bar starts at design size; layoutPanels later gives it the height its width needs.
    topBar->setBounds (0, 0, designWidth, topBarHeight);
    topBar->getMenuButton().addChangeListener (this);
    topBar->getChannelLabel().addChangeListener (this);

    for (auto* button : topBar->getCommandButtons())
        button->addListener (this);

    topBar->getChannelLabel().text = getChannelText (engine.getMidiChannel());

    engine.resetNrpnReceiver();
    currentView = viewSoundEditor;

    editorPanel->getProgramDisplay().addChangeListener (this);
    editorPanel->getSequencerButton().addChangeListener (this);

    // The controls are filled from the edit buffer before the first layout.
    refreshFromEditBuffer();

    setSize (designWidth, designHeight);

    // The event count is taken before the dump request, so eventsPostedSinceStart can tell whether
    // anything beyond the request's own event has arrived.
    eventsPostedAtStart = engine.eventList.getNumPushed();
    engine.requestGlobalDump();
    showUnreadFileNotice();

    // A transfer that a closed editor left running comes back behind its overlay once
    // this component has its size; its progress and end may wait in the event list.
    if (engine.transferBusy.load())
    {
        // The flag is consumed by the next handleAsyncUpdate, which resumes the transfer.
        transferResumePending = true;
        triggerAsyncUpdate();
    }
}

//==============================================================================
void MainComp::layoutPanels()
{
    // Layout can be requested before initComponents has built the editor.
    if (editorPanel == nullptr)
        return;

    const auto width = getWidth();
    // A 574-pixel-wide window gives s = 0.5; it is stored in the engine so panels opened later
    // through showPanel use the same scale.
    const auto s = (float) width / (float) designWidth;
    getEngine().uiScale = s;

    topBar->setBounds (topBar->getX(), topBar->getY(), width, AppBar::getHeightFor (width));
    const auto contentTop = getContentTop();

    // The drawer is placed first because its top bounds the room left for the editor.
    drawerTop = placeKeyboardDrawer (s);

    // The sound editor is scaled by the width, and further down where the room between
    // the top bar and the drawer is too low for it (in a narrow window the bar has two rows).
    const auto editorScale = juce::jmin (s, (float) (drawerTop - contentTop) / (float) editorDesignHeight);

    // Overlays are laid out before the pages under them.
    if (writeDialogOpen)
        layoutWriteDialog (width, drawerTop - contentTop);

    if (midiSetupOpen)
        layoutMidiSetup (width, getHeight());

    layoutConnectionCheck();

    if (aboutBoxOpen)
        layoutAboutBox();

    layoutTransferOverlay();

    // The bank page takes precedence over the view: the editor shrinks to the strip the bank
    // layout computes for it.
    if (bankPageShown)
    {
        const auto layout = BankPageLayout::compute (width, s, drawerTop, contentTop, editorScale);
        editorPanel->setBounds (layout.editorStrip);
        editorPanel->setScale (editorScale);
        layoutBankPage (layout);
    }
    else if (currentView == viewSoundEditor)
    {
        // The sequencer page is hidden and always-on-top, which the thumbnail sets, is cleared
        // before the editor takes its full area again.
        hideSequencerPage();
        editorPanel->setAlwaysOnTop (false);
        editorPanel->setBounds (0, contentTop, width, drawerTop - contentTop);
        editorPanel->setScale (editorScale);

        if (! editorPanel->isVisible())
            editorPanel->setVisible (true);
    }

    // With the full design height, 680 - 23 = 657 units of room give a page scale of s; any less
    // room lowers it.
    if (currentView == viewSequencer)
    {
        // Below the design width the page gets a little less than s of its design height
        // (less again under a top bar of two rows): it is scaled to fit it.
        const auto pageScale = juce::jmin (s, (float) (drawerTop - contentTop) / (float) (designDrawerTop - topBarHeight));
        layoutSequencerPage (pageScale, width, drawerTop - contentTop);
        // The thumbnail is placed after the page so it sits over it.
        layoutEditorThumbnail (s);

        // In a narrow window the top bar has two rows: the page begins below them.
        if (sequencerPage != nullptr)
            sequencerPage->setTopLeftPosition (0, contentTop);
    }

    // The zoomed view covers the whole window, so no editor control stays clickable
    // beside it while the editor does not repaint; an open one stays centred.
    zoomView->setBounds (getLocalBounds());

    // An open section is placed again for the new width.
    if (zoomView->isVisible())
        zoomView->showSection (zoomView->getShownSection(), width, *editorPanel);
}

// The thumbnail box is 680, 200, 456 by 264 design units, scaled by s below the content top; with
// s = 1 the editor is drawn at 456 / 1148, about 0.40. When a sequencer track is expanded, only
// the bounds are set, so the editor's scale and visibility are left as they are.
void MainComp::layoutEditorThumbnail (float s)
{
    const auto top = getContentTop();
    editorPanel->setBounds ((int) (680.0f * s), (int) (200.0f * s) + top, (int) (456.0f * s), (int) (264.0f * s));

    if (isSequencerTrackExpanded())
        return;

    editorPanel->setScale (s * thumbnailScale);
    editorPanel->setAlwaysOnTop (true);
    editorPanel->setVisible (true);
}

void MainComp::resized()
{
    // Size changes before the editor has been opened once are ignored; afterwards each one lays
    // out the panels and stores the width and height as settings items.
    if (! getEngine().editorOpenedOnce)
        return;

    layoutPanels();

    auto& engine = getEngine();
    engine.setSettingsItem (settingsEditorWidth, juce::String (getWidth()));
    engine.setSettingsItem (settingsEditorHeight, juce::String (getHeight()));
}

// The code is not checked: any value other than the two view codes leaves only the overlays and
// bank page laid out.
void MainComp::setView (int viewCode)
{
    currentView = viewCode;
    layoutPanels();
}

//==============================================================================
void MainComp::showPanel (int panelId, bool show)
{
    auto& engine = getEngine();

    if (panelId == panelWriteDialog)
    {
        // The drawer is placed again even when the dialog's state does not change.
        drawerTop = placeKeyboardDrawer (engine.uiScale);

        // A repeated request is ignored, so the open and close routines each run once per change.
        if (show == writeDialogOpen)
            return;

        writeDialogOpen = show;

        if (show)
            openWriteDialog();
        else
            closeWriteDialog();

        return;
    }

    // Nothing else opens over the write dialog.
    if (writeDialogOpen)
        return;

    switch (panelId)
    {
        case panelAboutBox:
            if (show == aboutBoxOpen)
                return;

            aboutBoxOpen = show;

            if (show)
                openAboutBox();
            else
                closeAboutBox();

            break;

        // The bank page exists only if it was built. Shown from the sequencer, an expanded track
        // is collapsed and laid out first, then the view switches to the sound editor, whose
        // layout the bank page uses.
        case panelBankPage:
            if (bankPage == nullptr)
                return;

            drawerTop = placeKeyboardDrawer (engine.uiScale);

            if (currentView != viewSoundEditor)
            {
                if (isSequencerTrackExpanded())
                {
                    collapseSequencerTrackView();
                    layoutPanels();
                    editorPanel->setVisible (true);
                }

                currentView = viewSoundEditor;
                layoutPanels();
            }

            // The flag is set before preparing and laying out, because layoutPanels reads it.
            bankPageShown = show;
            prepareBankPage (show);
            layoutPanels();
            break;

        case panelMidiSetup:
            showMidiSetup (show);
            break;

        default:
            break;
    }
}

//==============================================================================
void MainComp::midiCntrStateChanged (MidiCntrState*)
{
    // Repeated triggers before the callback runs give one handleAsyncUpdate on the message thread.
    triggerAsyncUpdate();
}

// With 10 events counted at start, 11 now still means nothing but the request's own event; 12
// means a reply or other event arrived.
bool MainComp::eventsPostedSinceStart() const
{
    // The request itself posts one event, which waits for the first delivery.
    return getEngine().eventList.getNumPushed() - eventsPostedAtStart > 1;
}

void MainComp::stateChanged()
{
    triggerAsyncUpdate();
}

// Only the primary state change triggers a refresh.
void MainComp::stateChangedSecondary()
{
}

// A new parent or peer can take the transfer overlay's modal state away; the async update gives it
// back.
void MainComp::parentHierarchyChanged()
{
    if (transferOverlay != nullptr)
        triggerAsyncUpdate();
}

void MainComp::handleAsyncUpdate()
{
    // std::exchange reads and clears the flag, so the transfer resumes only once.
    if (std::exchange (transferResumePending, false))
        resumeTransfer();

    // A window or peer that came after the overlay ended its modal state: it takes it back.
    if (transferOverlay != nullptr && ! transferOverlay->isCurrentlyModal (false))
        transferOverlay->enterModalState (true);

    // takeAll empties the event list; the words are handled in the order it returns them.
    const auto words = getEngine().eventList.takeAll();

    for (auto word : words)
        handleCntrEvent (word);
}

void MainComp::handleCntrEvent (CntrEvent word)
{
    // Each word packs a type and two values; the masks keep the values within 7 or 8 bits.
    const auto first = CntrEventWord::getFirst (word);
    const auto second = CntrEventWord::getSecond (word);

    switch (CntrEventWord::getType (word))
    {
        case EventType::controller:
            // Only controller 1 is shown, on the modulation wheel.
            if ((first & 127) == 1)
                showModulationWheel (second & 127);

            break;

        case EventType::pitchBend:
            showPitchWheel (second & 127);
            break;

        case EventType::programByteChanged:
            updateControlFromEvent (first & 255, second & 255);
            break;

        case EventType::globalChanged:
            // Global changes are shown only while the MIDI setup is open.
            if (midiSetupOpen)
                showGlobalParameterChanged (second & 127);

            break;

        case EventType::bankTransferEnded:
            endTransfer();
            break;

        case EventType::currentPresetChosen:
            selectCurrentPresetInLibrary();
            break;

        case EventType::editBufferReloaded:
            refreshFromEditBuffer();
            break;

        case EventType::synthOnline:
            setConnectionStatus (onlineText);

            if (midiSetupOpen)
                showMidiSetupStatus (onlineText, true);

            break;

        case EventType::globalDumpRequested:
            // After a dump request the status reads off-line until a synthOnline event arrives.
            setConnectionStatus (offlineText);

            if (midiSetupOpen)
                showMidiSetupStatus (offlineText, false);

            break;

        case EventType::bankReceiveProgress:
            showTransferProgress (first & 255, second & 255);
            break;

        case EventType::bankSlotStored:
            refillBankList();
            break;

        case EventType::outputMessagesLost:
            // The two fields are joined into one value: first 1 and second 5 give 65541.
            showOutputLossNotice (first << 16 | second);
            break;

        default:
            break;
    }
}

void MainComp::updateControlFromEvent (int programByte, int value)
{
    // Bytes 120 to 183 are 64 sequencer steps in rows of 16: byte 150 is step 30, row 1, column
    // 14.
    if (programByte >= 120 && programByte <= 183)
    {
        const auto step = programByte - 120;
        showSequencerStep (step / 16, step % 16, value);
        return;
    }

    // Any other byte must lie below both 115 and the editor's control count, so 115 to 119 and
    // bytes from 184 upward are dropped here.
    if (! juce::isPositiveAndBelow (programByte, juce::jmin (115, editorPanel->getNumControls())))
        return;

    if (auto* control = editorPanel->getControl (programByte))
        editorPanel->updateControl (*control, value);

    // The zoomed copy is updated only while its shown section contains that byte.
    if (zoomView->isShowingControl (programByte))
        if (auto* copy = zoomView->getControl (programByte))
            zoomView->updateControl (*copy, value);

    // Bytes 95 to 114 also drive the sequencer page.
    if (programByte >= 95)
        updateSequencerControl (programByte, value);
}

void MainComp::refreshFromEditBuffer()
{
    auto& engine = getEngine();
    const auto bytes = engine.getEditBufferCopy();
    const auto name = getEditBufferName();
    // The category number is read from the buffer and its name taken from the category table.
    const auto category = (int) bytes[categoryByte];
    editorPanel->getProgramDisplay().setProgram (engine.synthBank, engine.synthProgram, category,
                                                 name, ProgramCategoryNames::getName (category));

    // Control i shows byte i, so the buffer must hold at least as many bytes as there are
    // controls; the value is first set to -1, which no byte has, so each byte counts as a change.
    for (int i = 0; i < editorPanel->getNumControls(); ++i)
    {
        auto* control = editorPanel->getControl (i);
        control->value = -1;
        editorPanel->updateControl (*control, (int) bytes[i]);
    }

    editorPanel->repaint();

    // Only the controls in the shown zoomed section are refreshed.
    for (auto index : zoomView->getShownControls())
    {
        if (auto* control = zoomView->getControl (index))
        {
            control->value = -1;
            zoomView->updateControl (*control, (int) bytes[index]);
        }
    }

    refreshSequencerPage (bytes);
}

//==============================================================================
void MainComp::openZoom (int section)
{
    // Live repainting moves to the zoomed view, so only one of the two views repaints.
    editorPanel->setLiveRepaint (false);
    zoomView->setLiveRepaint (true);
    zoomView->setBounds (getLocalBounds());

    // A section number in range is shown; any other value just brings the view to the front, with
    // always-on-top turned off and on so it is raised above any other always-on-top child.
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

// Undoes openZoom: the editor repaints live again.
void MainComp::closeZoom()
{
    zoomView->setVisible (false);
    zoomView->setLiveRepaint (false);
    editorPanel->setLiveRepaint (true);
}

//==============================================================================
void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Sources are tested in order and the first match wins; panel handlers are asked only while
    // their panel is open, and the zoomed view last.
    if (source == &topBar->getMenuButton())
    {
        showLibraryWindow();
        return;
    }

    if (source == &topBar->getChannelLabel())
    {
        showChannelMenu();
        return;
    }

    auto& display = editorPanel->getProgramDisplay();

    if (source == &display)
    {
        // Region 1 opens the program menu, region 3 the category chooser; other regions are
        // ignored.
        if (display.regionCode == 1)
            showProgramMenu();
        else if (display.regionCode == 3)
            chooseCategory();

        return;
    }

    if (handleSequencerPageChange (source))
        return;

    if (source == editorPanel.get())
    {
        const auto code = editorPanel->getZoomCode();

        // Codes below the base mean no zoom.
        if (code >= ControlTable::zoomCodeBase)
            openZoom (code - ControlTable::zoomCodeBase);

        return;
    }

    if (aboutBoxOpen && handleAboutBoxChange (source))
        return;

    if (midiSetupOpen && handleMidiSetupChange (source))
        return;

    if (bankPageShown && handleBankPageChange (source))
        return;

    if (getEngine().connectionCheckShown && handleConnectionCheckChange (source))
        return;

    if (handleKeyboardDrawerChange (source))
        return;

    if (source == zoomView.get())
        closeZoom();
}

void MainComp::showChannelMenu()
{
    juce::PopupMenu menu;

    // Item ids equal the channels 1 to 16, so the result is the channel itself.
    for (int channel = 1; channel <= 16; ++channel)
        menu.addItem (channel, "Channel " + juce::String (channel));

    auto& label = topBar->getChannelLabel();
    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, &label);

    if (safeThis == nullptr || result <= 0)
        return;

    auto& engine = getEngine();
    engine.setMidiChannel (result);
    // The channel is also stored as a settings item.
    engine.setSettingsItem (settingsMidiChannel, juce::String (result));

    label.text = getChannelText (result);
    label.repaint();
}

void MainComp::showProgramMenu()
{
    auto& engine = getEngine();
    // The bank is read once, so the ticked bank and the listed programs agree.
    const auto currentBank = engine.synthBank.load();

    juce::PopupMenu menu;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        // Banks take ids 100000 to 100002 and programs 1000 to 1127, so the ranges cannot overlap;
        // the lock is held only while the names are read, not while the menu is up.
        for (int bank = 0; bank < 3; ++bank)
            if (auto* mirror = engine.getBank (bank))
                menu.addItem (100000 + bank, mirror->bankName, true, bank == currentBank);

        menu.addSeparator();

        if (auto* mirror = engine.getBank (currentBank))
            for (int program = 0; program < 128; ++program)
                menu.addItem (1000 + program, mirror->getProgramName (program));
    }

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, nullptr);

    if (safeThis == nullptr || result <= 0)
        return;

    // Choosing a bank keeps the program, and choosing a program keeps the bank: 100002 selects
    // bank 2, 1005 program 5.
    if (result >= 100000)
        engine.synthBank = result - 100000;
    else
        engine.synthProgram = result - 1000;

    engine.selectProgram (engine.synthBank, engine.synthProgram, true, true);
}

void MainComp::chooseCategory()
{
    juce::Component::SafePointer<MainComp> safeThis (this);
    // A negative result means no category was chosen.
    const auto category = ParDes::chooseCategory();

    if (safeThis == nullptr || category < 0)
        return;

    // The category goes through the processor like any edit, and the display is then refreshed
    // from the edit buffer.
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
void MainComp::qonsbutStateChanged (QonsBut* button)
{
    // Buttons are matched in order: bank-page OK, sequencer buttons, transfer cancel, then the
    // write dialog's buttons.
    if (button == nullptr)
        return;

    if (bankPageShown && isBankPageOkButton (button))
    {
        qonsbutClicked (commandBank);
        return;
    }

    if (button == &editorPanel->getSequencerButton() || isSequencerProgramButton (button))
    {
        qonsbutClicked (button->commandId);
        return;
    }

    // The cancel button ends a transfer only while one is busy.
    if (getEngine().transferBusy && isTransferCancelButton (button))
    {
        endTransfer();
        return;
    }

    if (writeDialogOpen)
        handleWriteDialogButton (button);
}

void MainComp::qonsbutClicked (int commandId)
{
    switch (commandId)
    {
        case commandReceive:
            getEngine().requestProgramDump (6, 0, 0);
            break;

        case commandEdit:
            showEditMenu();
            break;

        case commandFile:
            showFileMenu();
            break;

        case commandMidi:
            // The controller build opens its MIDI setup over the write dialog too.
            if (! writeDialogOpen || getEngine().isControllerBuild())
                showMidiSetup (! midiSetupOpen);

            break;

        case viewSoundEditor:
        case viewSequencer:
            setView (commandId);
            break;

        case commandBank:
            // A toggle: the same command opens and closes the bank page.
            showPanel (panelBankPage, ! bankPageShown);
            break;

        case commandSend:
            showSendMenu();
            break;

        case commandWrite:
            showPanel (panelWriteDialog, ! writeDialogOpen);
            break;

        default:
            break;
    }
}

QonsBut* MainComp::findTopBarButton (int commandId) const
{
    // Null before the top bar is built and after the destructor has released it.
    return topBar != nullptr ? topBar->findButton (commandId) : nullptr;
}

//==============================================================================
void MainComp::copyProgram()
{
    // The posted editBufferReloaded event makes handleAsyncUpdate run refreshFromEditBuffer.
    const auto bytes = getEngine().getEditBufferCopy();
    setCopyBuffer (bytes.getRawDataPointer(), bytes.size());
    getEngine().postEvent (EventType::editBufferReloaded, 0, 0, 0);
}

void MainComp::setCopyBuffer (const juce::uint8* bytes, int length)
{
    auto program = std::make_unique<SYN_Program>();
    // The length is clamped to 0 to 256, so a negative length copies nothing.
    program->setRawData (bytes, juce::jlimit (0, 256, length));
    copyBuffer = std::move (program);
    pasteEnabled = true;
}

juce::String MainComp::getCopyBufferName() const
{
    // Empty when nothing was copied, so the menu item reads just "Paste ".
    return copyBuffer != nullptr ? copyBuffer->getName() : juce::String();
}

void MainComp::pasteProgram (bool toBank, int bank, int program)
{
    // Pasting needs an earlier copy.
    if (! pasteEnabled || copyBuffer == nullptr)
        return;

    const auto& bytes = copyBuffer->programData;
    getEngine().storeProgram (toBank, bank, program, bytes.getRawDataPointer(), bytes.size());
}

void MainComp::showEditMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + getEditBufferName());
    menu.addItem (2, "Paste " + getCopyBufferName());

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, findTopBarButton (commandEdit));

    // Any result other than 1 or 2, including a dismissed menu, does nothing.
    if (safeThis == nullptr)
        return;

    if (result == 1)
        copyProgram();
    else if (result == 2)
        pasteProgram (false, 0, 0);
}

void MainComp::showFileMenu()
{
    auto& engine = getEngine();

    juce::PopupMenu menu;
    menu.addItem (1, "Load Single Program");
    menu.addItem (2, "Save " + getEditBufferName());
    menu.addSeparator();
    menu.addItem (3, "About");

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, findTopBarButton (commandFile));

    if (safeThis == nullptr)
        return;

    // A negative preset index is raised to 0 before the result is looked at, even when the menu
    // was dismissed.
    if (engine.currentPresetIndex < 0)
        engine.currentPresetIndex = 0;

    switch (result)
    {
        case 1:  loadSingleProgram(); break;
        case 2:  saveEditBuffer(); break;
        case 3:  showPanel (panelAboutBox, ! aboutBoxOpen); break;
        default: break;
    }
}

void MainComp::loadSingleProgram()
{
    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto loaded = fileMan.loadSingleProgram();

    if (safeThis == nullptr || ! loaded || fileMan.program == nullptr)
        return;

    // A short program is zero-filled to a whole record.
    juce::Array<juce::uint8> bytes;
    // The record is 256 zero bytes, overwritten by at most 256 program bytes: 200 bytes leave 200
    // to 255 at zero, and longer data is cut.
    bytes.insertMultiple (0, 0, 256);
    const auto& data = fileMan.program->programData;
    std::copy_n (data.begin(), juce::jmin (256, data.size()), bytes.begin());

    getEngine().storeProgram (false, 0, 0, bytes.getRawDataPointer(), bytes.size());
}

// Wraps the bytes in a program and builds its edit-buffer dump, used by both save and send.
juce::MemoryBlock MainComp::makeEditBufferDump (const juce::Array<juce::uint8>& bytes)
{
    SYN_Program program;
    program.setRawData (bytes.getRawDataPointer(), bytes.size());
    return program.createEditBufferDump();
}

void MainComp::saveEditBuffer()
{
    // The file is made from the program as it is when the user chose the item.
    const auto bytes = getEngine().getEditBufferCopy();
    // The name is made legal for a file name; empty after trimming, it becomes "Program".
    auto name = juce::File::createLegalFileName (getEditBufferName().trim());

    if (name.isEmpty())
        name = "Program";

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto chosen = fileMan.browse (FileMan::saveAction, FileMan::saveOffset + FileMan::singleProgramFile, name);

    if (safeThis == nullptr || ! chosen)
        return;

    const juce::File file (fileMan.chosenPath);

    // A failed write is reported in a message box.
    if (! MidiCntrState::writeBlockToFile (makeEditBufferDump (bytes), file))
        FileMan::showMessage ("Save Program", "The program could not be saved to " + file.getFullPathName() + ".");
}

void MainComp::showSendMenu()
{
    auto& engine = getEngine();

    // A negative preset index is raised to 0 before the preset's name is read.
    if (engine.currentPresetIndex < 0)
        engine.currentPresetIndex = 0;

    juce::String editBufferName, presetName;

    {
        // The names are copied under the lock, which is released before the menu runs.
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

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, findTopBarButton (commandSend));

    if (safeThis == nullptr)
        return;

    if (result == 1)
    {
        // The first item stores the current edit buffer before sending; the second loads the
        // current program into it first.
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
    const auto dump = makeEditBufferDump (engine.getEditBufferCopy());
    engine.getPorts().sendSysex (dump.getData(), (int) dump.getSize());
}
