// The bank page, its commands, the bank transfers and the write dialog.

#include "MainComp.h"

#include "AppBar.h"
#include "BankComp.h"
#include "WriteSnd.h"
#include "controls/ProgBar.h"
#include "controls/QonsLabel.h"
#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"
#include "model/ProgramRecord.h"

namespace
{
    // PanelId of the write dialog in showPanel.
    constexpr int panelWriteDialog = 100;
    // Banks A, B and C; every bank index in this file is 0..2.
    constexpr int numBanks = 3;

    // A synthesizer answers a program request within a few milliseconds; after this long
    // without progress the status line says that nothing answers.
    constexpr juce::uint32 noAnswerAfterMs = 2000;
    // With noAnswerAfterMs at 2000, the warning appears between 2000 and 2250 ms after the last
    // progress.
    constexpr int transferWatchIntervalMs = 250;

    // The status line is compared with these two texts by value, in showTransferProgress and
    // endTransfer, to tell whether it shows a transfer warning.
    const juce::String noOutputText ("NO MIDI OUTPUT PORT OPEN: NOTHING SENT");
    const juce::String noAnswerText ("NO ANSWER FROM THE SYNTHESIZER");

    juce::String bankLetter (int bank)
    {
        // Bank 0 gives "A", 1 "B", 2 "C"; there is no range check, so callers pass a valid bank.
        return juce::String::charToString ((juce::juce_wchar) ('A' + bank));
    }

    bool isBank (int bank)
    {
        // Menu results are checked through this after subtracting their item base: result 102 -
        // 100 gives bank C, while a dismissed menu (0) gives -100 and fails.
        return juce::isPositiveAndBelow (bank, numBanks);
    }

    /** Runs a function on the message thread at a fixed interval while it exists. */
    class RepeatingCall final : public juce::Timer
    {
    public:
        // The timer starts at once; the callback runs on the message thread until the object is
        // destroyed.
        RepeatingCall (int intervalMs, std::function<void()> callbackToUse)
            : callback (std::move (callbackToUse))
        {
            startTimer (intervalMs);
        }

        // Stopped before the callback and its captures go, so resetting the owning pointer ends
        // the calls.
        ~RepeatingCall() override    { stopTimer(); }

        void timerCallback() override    { callback(); }

    private:
        std::function<void()> callback;
    };
}

// Each page type is deleted here, where its class is complete.
void MainComp::PageDeleter::operator() (BankComp* page) const noexcept   { delete page; }
void MainComp::PageDeleter::operator() (WriteSnd* page) const noexcept   { delete page; }
void MainComp::PageDeleter::operator() (ProgBar* page) const noexcept    { delete page; }

//==============================================================================
// Bank page

void MainComp::buildBankPage()
{
    // Built once and added hidden; prepareBankPage shows and hides it, and the page is kept
    // between showings.
    bankPage.reset (new BankComp (processor));
    addChildComponent (*bankPage);
    // Two senders reach changeListenerCallback: the OK button, and the page itself with a
    // resultCode for handleBankPageChange.
    bankPage->okButton.addChangeListener (this);
    bankPage->addChangeListener (this);
}

void MainComp::layoutBankPage (const BankPageLayout& layout)
{
    if (bankPage == nullptr)
        return;

    auto& page = *bankPage;
    page.setBounds (layout.page);
    page.panelRect = layout.panel;

    // Shrunk with the group, the captions shrink with their buttons.
    const auto t = layout.controlScale;

    // Each button gets its area, then its caption font is multiplied by the control scale, and any
    // inner button is made 6 pixels taller than the area.
    auto place = [t] (QonsBut& button, juce::Rectangle<int> area)
    {
        button.configure (area.getX(), area.getY(), area.getWidth(), area.getHeight(), true);
        button.fontHeight *= t;

        if (button.innerButton != nullptr)
            button.innerButton->setSize (area.getWidth(), area.getHeight() + 6);

        button.setVisible (true);
    };

    // Bank buttons in order A, B, C, matching the indices of layout.bankButtons.
    QonsBut* bankButtons[] { &page.bankA, &page.bankB, &page.bankC };

    for (size_t i = 0; i < 3; ++i)
        place (*bankButtons[i], layout.bankButtons[i]);

    place (page.fileButton, layout.fileButton);
    place (page.midiButton, layout.midiButton);
    place (page.presetsButton, layout.presetsButton);

    page.useLoadedDataSwitch.scale = t;
    page.useLoadedDataSwitch.setBounds (layout.useLoadedDataSwitch);
    page.useLoadedDataSwitch.repaint();

    // layout.categoryButtons is indexed by the same k, so it needs at least as many entries as the
    // page has category buttons.
    for (int k = 0; k < page.categoryButtons.size(); ++k)
        place (*page.categoryButtons[k], layout.categoryButtons[(size_t) k]);

    place (page.okButton, layout.okButton);

    auto& list = page.programList;
    BankComp::scaleProgramList (list, t);
    list.setBounds (layout.programList);

    // The list scrolls no further than its last row allows at its new height.
    const auto fit = list.rowHeight > 0 ? list.getHeight() / list.rowHeight : 0;
    // With 128 rows and firstRow 125, first becomes min(125, 118) = 118; with fewer rows than fit,
    // the negative value is clamped to 0.
    const auto first = juce::jmax (0, juce::jmin (list.firstRow, list.rowCount - fit));
    // The thumb rows are reset with the first row, so the scroll thumb matches the new position.
    list.firstRow = list.thumbRow = list.lastThumbRow = first;

    page.repaint();
    // JUCE ignores setAlwaysOnTop (true) when the flag is already set; clearing it first makes the
    // call bring the page in front of the other always-on-top siblings.
    page.setAlwaysOnTop (false);
    page.setAlwaysOnTop (true);

    // The page comes forward, but never over a dialog or a transfer that lies on it.
    if (writeDialog != nullptr)
        writeDialog->toFront (false);

    // Only the transfer overlay takes keyboard focus as it comes forward.
    if (transferOverlay != nullptr)
        transferOverlay->toFront (true);
}

void MainComp::prepareBankPage (bool show)
{
    if (bankPage == nullptr)
        return;

    if (show)
    {
        auto& engine = getEngine();
        // On showing, the page copies the engine's current switch state and its bank and program.
        bankPage->useLoadedDataSwitch.isOn = engine.useLoadedData.load();
        bankPage->useLoadedDataSwitch.repaint();
        bankPage->showBank (engine.synthBank.load(), engine.synthProgram.load());
    }
    else
    {
        // Hidden, the page also shrinks to 10 x 10; the next layoutBankPage restores its bounds.
        bankPage->setBounds (0, 23, 10, 10);
    }

    bankPage->setVisible (show);
}

bool MainComp::isBankPageOkButton (QonsBut* button) const
{
    return bankPage != nullptr && button == &bankPage->okButton;
}

bool MainComp::handleBankPageChange (juce::ChangeBroadcaster* source)
{
    // False when the sender is not this page, so the caller can try other senders.
    if (bankPage == nullptr || source != bankPage.get())
        return false;

    // The page sets resultCode before it broadcasts.
    handleBankCommand (bankPage->resultCode);
    return true;
}

void MainComp::refillBankList()
{
    if (bankPage == nullptr)
        return;

    auto& list = bankPage->programList;
    // Refilled in its current mode and argument, so the list keeps its view while the names
    // change.
    list.fillList (list.listMode, list.listArg);
}

void MainComp::showBankInPage (int bank)
{
    // List mode 0 with a bank argument lists that bank; an invalid bank changes nothing.
    if (bankPage != nullptr && isBank (bank))
        bankPage->programList.fillList (0, bank);
}

//==============================================================================
// Bank commands

void MainComp::handleBankCommand (int code)
{
    switch (code)
    {
        case BankComp::slotMenuCode:        showRowMenu();       break;
        case BankComp::presetsCode:         showPresetsMenu();   break;
        case BankComp::fileCode:            showBankFileMenu();  break;
        case BankComp::midiCode:            showBankMidiMenu();  break;

        case BankComp::useLoadedDataCode:
            // The switch's own state, not a toggle: two quick changes arrive as one message.
            if (bankPage != nullptr)
                getEngine().useLoadedData = bankPage->useLoadedDataSwitch.isOn;

            break;

        default:
            break;
    }
}

void MainComp::showRowMenu()
{
    if (bankPage == nullptr)
        return;

    auto& engine = getEngine();
    // The selected row; with no valid bank and slot, no menu is shown.
    const auto bank = bankPage->programList.selectedBank;
    const auto slot = bankPage->programList.selectedProgram;

    if (! isBank (bank) || ! juce::isPositiveAndBelow (slot, ProgramRecord::numSlots))
        return;

    juce::String name;

    {
        // The bank lock is held only while the name is read, and is released before the menu
        // opens.
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* mirror = engine.getBank (bank))
            name = mirror->getProgramName (slot);
    }

    juce::PopupMenu menu;
    menu.addItem (1, "Copy Program: " + name);
    menu.addItem (2, "Paste " + getCopyBufferName());
    menu.addSeparator();
    menu.addItem (3, "Save " + name);
    menu.addItem (4, "Load Program ");

    // showMenu blocks until a choice is made and this component can be deleted meanwhile, so
    // nothing is touched after it unless safeThis still points here.
    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, nullptr);

    if (safeThis == nullptr)
        return;

    switch (result)
    {
        case 1:
        {
            // getProgramCopy returns the slot's bytes, and setCopyBuffer zero-fills them to 256 if
            // shorter.
            const auto bytes = engine.getProgramCopy (bank, slot);
            setCopyBuffer (bytes.getRawDataPointer(), bytes.size());
            break;
        }

        // Pastes into the selected slot of the bank mirror; pasteProgram does nothing before the
        // first copy.
        case 2:  pasteProgram (true, bank, slot);          break;
        case 3:  saveProgramFile (bank, slot);             break;
        case 4:  loadProgramIntoSlot (bank, slot);         break;
        default: break;
    }
}

void MainComp::showPresetsMenu()
{
    // Only a bank listing (list mode 0) has a bank in listArg.
    if (bankPage == nullptr || bankPage->programList.listMode != 0)
        return;

    // The bank the page shows: a bank-wide command changes nothing the user does not see.
    auto& engine = getEngine();
    const auto bank = juce::jlimit (0, numBanks - 1, bankPage->programList.listArg);

    juce::PopupMenu factory;

    for (int k = 0; k < numBanks; ++k)
        factory.addItem (100 + k, "Bank " + bankLetter (k));

    juce::PopupMenu menu;
    menu.addSubMenu ("Factory Presets ", factory);
    menu.addSeparator();
    menu.addItem (99, "Initialize Program Bank " + bankLetter (bank));

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, &bankPage->presetsButton);

    if (safeThis == nullptr)
        return;

    // Result 99 initialises and 100..102 load a factory bank; anything else, including 0 for a
    // dismissed menu, returns before the lock is taken.
    const auto factoryBank = result - 100;

    if (result != 99 && ! isBank (factoryBank))
        return;

    {
        const juce::ScopedLock sl (engine.getBankLock());

        // When getBank gives null, nothing changes, though the list is still refilled.
        if (auto* mirror = engine.getBank (bank))
        {
            if (result == 99)
                mirror->initialiseWithDefaultPrograms();
            else
                mirror->loadFactoryBank (factoryBank);
        }
    }

    // Refilled in place so the new names show at once.
    refillBankList();
}

void MainComp::showBankFileMenu()
{
    if (bankPage == nullptr)
        return;

    juce::PopupMenu menu;

    for (int k = 0; k < numBanks; ++k)
        menu.addItem (100 + k, "Load Program Bank To Bank " + bankLetter (k));

    menu.addSeparator();

    for (int k = 0; k < numBanks; ++k)
        menu.addItem (200 + k, "Save Program Bank " + bankLetter (k));

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, &bankPage->fileButton);

    if (safeThis == nullptr)
        return;

    // Items 100..102 load and 200..202 save; a dismissed menu (0) fails both checks.
    if (isBank (result - 100))
        loadBankFile (result - 100);
    else if (isBank (result - 200))
        saveBankFile (result - 200);
}

void MainComp::showBankMidiMenu()
{
    if (bankPage == nullptr)
        return;

    juce::PopupMenu receive, transmit;

    for (int k = 0; k < numBanks; ++k)
    {
        // Receive ids start at 1, so a dismissed menu (0) gives -1 and fails isBank; transmit uses
        // 100..102, and the all-bank items use 200 and 300, so no two items share an id.
        receive.addItem (1 + k, "Bank " + bankLetter (k));
        transmit.addItem (100 + k, "Bank " + bankLetter (k));
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Receive Program Bank ", receive);
    menu.addItem (200, "Receive All Banks");
    menu.addSeparator();
    menu.addSubMenu ("Transmit Program Bank ", transmit);
    menu.addItem (300, "Transmit All Banks");

    juce::Component::SafePointer<MainComp> safeThis (this);
    const auto result = showMenu (menu, &bankPage->midiButton);

    if (safeThis == nullptr)
        return;

    // All-bank transfers pass bank 0, because startTransfer refuses an invalid bank.
    if (result == 200)
        startTransfer (TransferMode::receiveAllBanks, 0);
    else if (result == 300)
        startTransfer (TransferMode::transmitAllBanks, 0);
    else if (isBank (result - 1))
        startTransfer (TransferMode::receiveOneBank, result - 1);
    else if (isBank (result - 100))
        startTransfer (TransferMode::transmitOneBank, result - 100);
}

//==============================================================================
// Transfer overlay

void MainComp::startTransfer (int mode, int bank)
{
    // Only the four transfer modes start anything.
    const auto isReceive = mode == TransferMode::receiveOneBank || mode == TransferMode::receiveAllBanks;
    const auto isTransmit = mode == TransferMode::transmitOneBank || mode == TransferMode::transmitAllBanks;

    // A running overlay refuses a second transfer.
    if (transferOverlay != nullptr || ! isBank (bank) || ! (isReceive || isTransmit))
        return;

    auto& engine = getEngine();
    // Set before starting, so resumeTransfer in a later editor finds the transfer through these
    // flags.
    engine.transferBusy = true;
    engine.transferMode = mode;

    showTransferOverlay();

    // Receives take only the bank; transmits also pass whether every bank is sent.
    const auto started = isReceive ? engine.startBankReceive (bank)
                                   : engine.startBankTransmit (bank, mode == TransferMode::transmitAllBanks);

    // Without a way out nothing can happen: the overlay waits for CANCEL and says why.
    if (! started)
    {
        topBar->setStatusText (noOutputText);
        return;
    }

    // Only a receive waits for answers, so only a receive is watched for a stall.
    if (isReceive)
        watchTransferAnswers();
}

void MainComp::resumeTransfer()
{
    auto& engine = getEngine();

    // Nothing happens when no transfer is recorded or an overlay already shows one.
    if (! engine.transferBusy.load() || transferOverlay != nullptr)
        return;

    // The engine's receiving flag tells which kind of transfer is running.
    const auto isReceive = engine.bankReceiving.load();

    // A transmission that no longer runs ended while no editor was open, or never started.
    if (! isReceive && ! engine.isTransmittingBank())
    {
        endTransfer();
        return;
    }

    // The overlay resets the progress clock, so the no-answer warning waits a full 2000 ms again.
    showTransferOverlay();

    if (isReceive)
        watchTransferAnswers();
}

void MainComp::showTransferOverlay()
{
    // Sized to the component at creation; layoutTransferOverlay refits it after a resize.
    transferOverlay.reset (new ProgBar (getWidth(), getHeight()));
    addAndMakeVisible (*transferOverlay);

    transferOverlay->setAlwaysOnTop (true);
    transferOverlay->cancelButton->addChangeListener (this);
    // Modal, so nothing but the overlay's CANCEL takes clicks until the transfer ends.
    transferOverlay->enterModalState (true);

    // The stall clock starts when the overlay shows.
    lastTransferProgressMs = juce::Time::getMillisecondCounter();
}

void MainComp::watchTransferAnswers()
{
    // Assigning a new watch deletes any previous one; endTransfer resets it, and it is a member,
    // so it never outlives this component.
    transferWatch = std::make_unique<RepeatingCall> (transferWatchIntervalMs, [this] { checkTransferAnswers(); });
}

void MainComp::checkTransferAnswers()
{
    // Unsigned subtraction stays right across the 32-bit counter's wrap: last 4294967000 and now
    // 1000 give 1296 ms.
    if (juce::Time::getMillisecondCounter() - lastTransferProgressMs >= noAnswerAfterMs)
        topBar->setStatusText (noAnswerText);
}

void MainComp::showConnectionState()
{
    // What holds now, whatever the line said when the transfer began.
    topBar->setStatusText (getEngine().getPorts().isOutputOpen() ? connectionStatusText : noOutputText);
}

void MainComp::showTransferProgress (int bank, int program)
{
    if (transferOverlay == nullptr)
        return;

    // Each program received restarts the stall clock.
    lastTransferProgressMs = juce::Time::getMillisecondCounter();

    // The warning is cleared as soon as answers come again.
    if (topBar->getStatusLine().text == noAnswerText)
        showConnectionState();

    // The zero-based program drives the bar, and the label counts from one: bank 1, program 4
    // gives "B:5".
    transferOverlay->setProgress (program, bankLetter (bank) + ":" + juce::String (program + 1));

    // The page shows the bank that arrives without calling a program up; bank-wide
    // commands then act on it.
    if (getEngine().bankReceiving.load() && bankPage != nullptr
         && (bankPage->programList.listMode != 0 || bankPage->programList.listArg != bank))
        showBankInPage (bank);
}

void MainComp::endTransfer()
{
    auto& engine = getEngine();
    // Both directions are stopped and both flags cleared whatever the mode, so a later
    // resumeTransfer finds no transfer.
    engine.stopBankTransmit();
    engine.transferBusy = false;
    engine.cancelBankReceive();
    engine.transferMode = TransferMode::idle;

    // Deleting the watch stops the stall checks.
    transferWatch.reset();

    const auto& status = topBar->getStatusLine().text;

    // Only a transfer warning is replaced; other status text stays.
    if (status == noAnswerText || status == noOutputText)
        showConnectionState();

    // CANCEL arrives from inside the overlay's own button.
    if (transferOverlay != nullptr)
        deleteLater (std::unique_ptr<juce::Component> (transferOverlay.release()));
}

void MainComp::layoutTransferOverlay()
{
    if (transferOverlay != nullptr)
        transferOverlay->layout (getWidth(), getHeight());
}

bool MainComp::isTransferCancelButton (QonsBut* button) const
{
    return transferOverlay != nullptr && button == transferOverlay->cancelButton.get();
}

//==============================================================================
// Write dialog

void MainComp::openWriteDialog()
{
    // A new dialog on each opening, built on the engine.
    writeDialog.reset (new WriteSnd (getEngine()));
    addChildComponent (*writeDialog);
    // The same off-then-on toggle as for the bank page brings it in front of the other
    // always-on-top children.
    writeDialog->setAlwaysOnTop (false);
    writeDialog->setAlwaysOnTop (true);
    writeDialog->addChangeListener (this);
    writeDialog->writeButton.addChangeListener (this);
    writeDialog->cancelButton.addChangeListener (this);

    // Height is the space between the bottom of the top bar and the keyboard drawer's top edge, as
    // of the last layout.
    layoutWriteDialog (getWidth(), drawerTop - getContentTop());
    writeDialog->setVisible (true);
}

void MainComp::closeWriteDialog()
{
    // Closed from the dialog's own WRITE or CANCEL button: deleted once that call returns.
    if (writeDialog != nullptr)
        deleteLater (std::unique_ptr<juce::Component> (writeDialog.release()));
}

void MainComp::layoutWriteDialog (int width, int height)
{
    // The dialog gets the content top so it can place itself below the top bar.
    if (writeDialog != nullptr)
        writeDialog->layout (width, height, getContentTop());
}

bool MainComp::handleWriteDialogButton (QonsBut* button)
{
    if (writeDialog == nullptr)
        return false;

    if (button == &writeDialog->cancelButton)
    {
        showPanel (panelWriteDialog, false);
        return true;
    }

    if (button == &writeDialog->writeButton)
    {
        // The dialog stays open when the write fails, so the user can change the destination or
        // open an output and try again.
        if (writeProgramToSynth (writeDialog->getDestinationBank(), writeDialog->getDestinationSlot(),
                                 writeDialog->getCategory(), writeDialog->getName()))
            showPanel (panelWriteDialog, false);

        return true;
    }

    return false;
}

bool MainComp::writeProgramToSynth (int bank, int slot, int category, const juce::String& name)
{
    auto& engine = getEngine();

    // An invalid destination fails silently and leaves the dialog open.
    if (! isBank (bank) || ! juce::isPositiveAndBelow (slot, ProgramRecord::numSlots))
        return false;

    // The mirror follows the synthesizer: with no way to it, neither changes.
    if (! engine.getPorts().isOutputOpen())
    {
        topBar->setStatusText (noOutputText);
        return false;
    }

    // Category and name are set in a copy; the edit buffer itself keeps its own.
    auto bytes = engine.getEditBufferCopy();
    // An out-of-range category is clamped into 0..numCategories - 1.
    bytes.set (ProgramRecord::categoryByte, (juce::uint8) juce::jlimit (0, ProgramRecord::numCategories - 1, category));
    ProgramRecord::fitName (name, bytes.getRawDataPointer() + ProgramRecord::nameStart);

    // The dump goes out first; the mirror is stored only after it has been sent.
    const auto dump = ProgramRecord::createProgramDump (bytes.getRawDataPointer(), bank, slot);
    engine.getPorts().sendSysex (dump.getData(), (int) dump.getSize());

    engine.storeProgram (true, bank, slot, bytes.getRawDataPointer(), bytes.size());

    // The written slot becomes current, on the synthesizer too, so both play what is shown.
    engine.selectProgram (bank, slot, true, true);

    // A shown bank page moves to the written slot.
    if (bankPageShown)
        bankPage->showBank (bank, slot);

    return true;
}
