/*
 * Runs a paced transmission: start checks the bank and the output port, then sends the first dump
 * at once. After that, the ticker calls timerCallback every tickMs. timerCallback ends the run
 * once the engine's transfer flags no longer ask for a transmit, and otherwise sends the next dump
 * when minimumSpacingMs has passed. sendNext moves through the slots, then the banks, and stops
 * after lastBank.
 */
#include "BankTransmitter.h"

#include "MidiCntrState.h"
#include "model/ProgramRecord.h"

BankTransmitter::BankTransmitter (MidiCntrState& engineToUse)
    : engine (engineToUse)
{
}

BankTransmitter::~BankTransmitter()
{
    // Stops the ticker for good before the members its callback reads are destroyed.
    ticker.detach();
}

bool BankTransmitter::start (int firstBank, bool allBanks)
{
    // A restart ends any transmission that is still running.
    stop();

    if (! juce::isPositiveAndBelow (firstBank, 3) || ! engine.getPorts().isOutputOpen())
        return false;

    bank = firstBank;
    lastBank = allBanks ? 2 : firstBank;
    program = 0;
    running = true;

    sendNext();

    if (running)
        ticker.start (tickMs);

    return true;
}

void BankTransmitter::stop()
{
    ticker.stop();
    running = false;
}

bool BankTransmitter::shouldContinue() const
{
    const auto mode = engine.transferMode.load();

    return engine.transferBusy.load()
        && (mode == TransferMode::transmitOneBank || mode == TransferMode::transmitAllBanks);
}

void BankTransmitter::timerCallback()
{
    if (! shouldContinue())
    {
        stop();
        return;
    }

    // The clock the port manager stamps messages with.
    if (juce::Time::getMillisecondCounterHiRes() - lastSendMs < minimumSpacingMs)
        return;

    sendNext();
}

void BankTransmitter::sendNext()
{
    const auto record = engine.getProgramCopy (bank, program);
    const auto dump = ProgramRecord::createProgramDump (record.getRawDataPointer(), bank, program);

    engine.getPorts().sendSysex (dump.getData(), (int) dump.getSize());

    // Taken after the send, so the next dump's time stamp lies at least the spacing
    // after this one's.
    lastSendMs = juce::Time::getMillisecondCounterHiRes();
    engine.postEvent (EventType::bankReceiveProgress, 0, bank, program);

    // Example with lastBank 2: after bank 0's last slot, program wraps to 0 and bank becomes 1.
    if (++program < ProgramRecord::numSlots)
        return;

    program = 0;

    if (++bank <= lastBank)
        return;

    stop();
    engine.postEvent (EventType::bankTransferEnded, 0, 0, 0);
}
