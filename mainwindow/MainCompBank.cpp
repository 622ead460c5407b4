// The bank page, its commands, the transfer overlay and the write dialog.
// Until the bank page and the write dialog exist, their hooks leave everything as it is.

#include "MainComp.h"

#include "controls/ProgBar.h"
#include "engine/MidiCntrState.h"
#include "engine/processor/TavrelAudioProcessor.h"

void MainComp::PageDeleter::operator() (BankComp*) const noexcept        {}
void MainComp::PageDeleter::operator() (WriteSnd*) const noexcept        {}
void MainComp::PageDeleter::operator() (ProgBar* page) const noexcept    { delete page; }

void MainComp::buildBankPage()
{
}

void MainComp::layoutBankPage (const BankPageLayout&)
{
}

void MainComp::prepareBankPage (bool)
{
}

bool MainComp::isBankPageOkButton (QonsBut*) const
{
    return false;
}

bool MainComp::handleBankPageChange (juce::ChangeBroadcaster*)
{
    return false;
}

void MainComp::handleBankCommand (int)
{
}

void MainComp::refillBankList()
{
}

void MainComp::startTransfer (int, int)
{
}

void MainComp::showTransferProgress (int, int)
{
}

void MainComp::endTransfer()
{
    auto& engine = getEngine();
    engine.transferBusy = false;
    engine.bankReceiving = false;
    engine.transferMode = TransferMode::idle;
}

bool MainComp::isTransferCancelButton (QonsBut*) const
{
    return false;
}

void MainComp::openWriteDialog()
{
}

void MainComp::closeWriteDialog()
{
}

void MainComp::layoutWriteDialog (int, int)
{
}

bool MainComp::handleWriteDialogButton (QonsBut*)
{
    return false;
}
