#include "MIDI_PORTS_Control.h"

#include "model/ProgramRecord.h"

MIDI_PORTS_Control::MIDI_PORTS_Control (std::shared_ptr<PortDriver> d, std::function<void (int)> onOutputMessagesLost)
    : driver (std::move (d)),
      outputThread (std::move (onOutputMessagesLost))
{
    jassert (driver != nullptr);
    scratch.ensureSize (512);
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    closeInput();
    closeOutput();
    outputEntries.clear();
    inputEntries.clear();
}

//==============================================================================
void MIDI_PORTS_Control::updateDeviceList (bool isInput)
{
    auto devices = driver->getAvailableDevices (isInput);
    auto& entries = isInput ? inputEntries : outputEntries;

    auto sameDevice = [] (const juce::MidiDeviceInfo& a, const juce::MidiDeviceInfo& b)
    {
        return a.name == b.name && a.identifier == b.identifier;
    };

    if (devices.size() == entries.size())
    {
        bool unchanged = true;

        for (int i = 0; i < devices.size() && unchanged; ++i)
            unchanged = sameDevice (devices.getReference (i), entries.getUnchecked (i)->deviceInfo);

        if (unchanged)
        {
            updateSelection (isInput);
            return;
        }
    }

    juce::ReferenceCountedArray<MidiDeviceListEntry> newEntries;
    auto oldEntries = entries;

    for (auto& device : devices)
    {
        MidiDeviceListEntry::Ptr taken;

        for (int i = 0; i < oldEntries.size(); ++i)
        {
            if (sameDevice (oldEntries.getUnchecked (i)->deviceInfo, device))
            {
                taken = oldEntries.getUnchecked (i);
                oldEntries.remove (i);
                break;
            }
        }

        if (taken == nullptr)
            taken = new MidiDeviceListEntry (device);

        newEntries.add (taken);
    }

    // A device that went away takes its open port with it; nothing may send through it.
    for (auto* gone : oldEntries)
        closeEntryPort (isInput, *gone);

    entries = newEntries;

    updateSelection (isInput);
}

void MIDI_PORTS_Control::updateSelection (bool isInput)
{
    // The open port keeps its entry, which may now stand at another place in the list;
    // with no port open nothing is selected.
    const juce::ScopedLock sl (sendLock);
    auto& entries = isInput ? inputEntries : outputEntries;
    auto& selected = isInput ? selectedInput : selectedOutput;
    selected = -1;

    for (int i = 0; i < entries.size(); ++i)
    {
        auto* entry = entries.getObjectPointerUnchecked (i);

        if (isInput ? (entry == activeInputEntry.get()) : (entry->output != nullptr && entry->output.get() == activeOutput))
            selected = i;
    }
}

void MIDI_PORTS_Control::openDevice (bool isInput, int index, juce::MidiInputCallback* callback)
{
    if (isInput)
    {
        closeInput();
        selectedInput = -1;

        if (! juce::isPositiveAndBelow (index, inputEntries.size()) || callback == nullptr)
            return;

        MidiDeviceListEntry::Ptr entry = inputEntries.getUnchecked (index);
        entry->input.reset();
        entry->input = driver->openInput (entry->deviceInfo.identifier, *callback);

        if (entry->input != nullptr)
        {
            activeInputEntry = entry;
            inputOpen = true;
            entry->input->start();
            selectedInput = index;
        }

        return;
    }

    closeOutput();
    selectedOutput = -1;

    if (! juce::isPositiveAndBelow (index, outputEntries.size()))
        return;

    MidiDeviceListEntry::Ptr entry = outputEntries.getUnchecked (index);
    auto opened = driver->openOutput (entry->deviceInfo.identifier);

    if (opened == nullptr)
        return;

    if (opened->isTimedByPortManager())
        outputThread.setDevice (opened.get());

    {
        const juce::ScopedLock sl (sendLock);
        entry->output = std::move (opened);
        activeOutput = entry->output.get();
        startOutputAfreshLocked();
        outputOpen = true;
    }

    selectedOutput = index;
}

void MIDI_PORTS_Control::closeDevice (bool isInput, int index)
{
    auto& entries = isInput ? inputEntries : outputEntries;

    if (juce::isPositiveAndBelow (index, entries.size()))
        closeEntryPort (isInput, *entries.getUnchecked (index));
}

void MIDI_PORTS_Control::closeEntryPort (bool isInput, MidiDeviceListEntry& entry)
{
    if (isInput)
    {
        if (entry.input == nullptr)
            return;

        entry.input->stop();

        if (activeInputEntry.get() == &entry)
        {
            activeInputEntry = nullptr;
            inputOpen = false;
        }

        entry.input.reset();
        return;
    }

    std::unique_ptr<PortDriver::Output> doomed;
    bool wasActive = false;

    {
        const juce::ScopedLock sl (sendLock);
        doomed = std::move (entry.output);
        wasActive = doomed != nullptr && activeOutput == doomed.get();

        if (wasActive)
        {
            activeOutput = nullptr;
            outputOpen = false;
            startOutputAfreshLocked();
        }
    }

    // Outside the send lock: the output thread may be writing to the device, and no send
    // can reach it any more. What still waits for it is dropped.
    if (wasActive && doomed->isTimedByPortManager())
        outputThread.setDevice (nullptr);

    doomed.reset();
}

void MIDI_PORTS_Control::closeInput()
{
    if (auto entry = activeInputEntry)
        closeEntryPort (true, *entry);

    activeInputEntry = nullptr;
    inputOpen = false;
}

void MIDI_PORTS_Control::closeOutput()
{
    std::unique_ptr<PortDriver::Output> doomed;

    {
        const juce::ScopedLock sl (sendLock);

        for (auto* entry : outputEntries)
            if (entry->output != nullptr && entry->output.get() == activeOutput)
                doomed = std::move (entry->output);

        activeOutput = nullptr;
        outputOpen = false;
        startOutputAfreshLocked();
    }

    if (doomed != nullptr && doomed->isTimedByPortManager())
        outputThread.setDevice (nullptr);

    doomed.reset();
}

void MIDI_PORTS_Control::startOutputAfreshLocked() noexcept
{
    lastNrpnNumber = -1;
    lastNrpnDueMs = 0.0;
    lastProgramDueMs = 0.0;
    lastRequestDueMs = 0.0;

    // What waited for the output before is dropped with it.
    firstLiveTicket = nextTicket;
}

int MIDI_PORTS_Control::getNumDevices (bool isInput) const noexcept
{
    return isInput ? inputEntries.size() : outputEntries.size();
}

juce::MidiDeviceInfo MIDI_PORTS_Control::getDeviceInfo (bool isInput, int index) const
{
    auto& entries = isInput ? inputEntries : outputEntries;

    if (juce::isPositiveAndBelow (index, entries.size()))
        return entries.getUnchecked (index)->deviceInfo;

    return {};
}

juce::Array<juce::MidiDeviceInfo> MIDI_PORTS_Control::getDevices (bool isInput) const
{
    juce::Array<juce::MidiDeviceInfo> devices;

    for (auto* entry : (isInput ? inputEntries : outputEntries))
        devices.add (entry->deviceInfo);

    return devices;
}

juce::StringArray MIDI_PORTS_Control::getDeviceNames (bool isInput) const
{
    juce::StringArray names;

    for (auto* entry : (isInput ? inputEntries : outputEntries))
        names.add (entry->deviceInfo.name);

    return names;
}

//==============================================================================
int MIDI_PORTS_Control::makeStatus (int kind, int channel) noexcept
{
    return (kind & 0xf0) | (juce::jlimit (1, 16, channel) - 1);
}

bool MIDI_PORTS_Control::touchesNrpnRegisters (const juce::MidiBuffer& buffer) noexcept
{
    for (const auto metadata : buffer)
    {
        if (metadata.numBytes >= 2 && (metadata.data[0] & 0xf0) == 0xb0)
        {
            const auto controller = metadata.data[1];

            if (controller == 6 || controller == 38 || controller == 98 || controller == 99)
                return true;
        }
    }

    return false;
}

bool MIDI_PORTS_Control::givesAnotherProgram (const juce::MidiBuffer& buffer) noexcept
{
    for (const auto metadata : buffer)
    {
        const auto* data = metadata.data;

        if (metadata.numBytes >= 2 && (data[0] & 0xf0) == 0xc0)
            return true;

        if (metadata.numBytes >= 4 && data[0] == ProgramRecord::sysexStart
             && data[1] == ProgramRecord::manufacturerId && data[2] == ProgramRecord::deviceId
             && (data[3] == ProgramRecord::programDumpType || data[3] == ProgramRecord::editBufferDumpType))
            return true;
    }

    return false;
}

void MIDI_PORTS_Control::sendBlock (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond)
{
    const juce::ScopedLock sl (sendLock);

    if (activeOutput == nullptr || buffer.isEmpty())
        return;

    const bool anotherProgram = givesAnotherProgram (buffer);

    // Emptied as the block is handed over, under the lock: a cached send cannot slip in
    // between and be taken for what the new program holds.
    if (anotherProgram || touchesNrpnRegisters (buffer))
    {
        startTimeMs = juce::jmax (startTimeMs, lastNrpnDueMs, nowMs());
        lastNrpnNumber = -1;
    }

    if (! anotherProgram)
    {
        sendBlockLocked (buffer, startTimeMs, samplesPerSecond);
        return;
    }

    // What is sent after the new program must land on it, not ahead of it. Placed, so that
    // an answer to a request written before it is known to be replaced; a program the
    // output had no room for gave the synthesizer nothing.
    const auto rate = samplesPerSecond > 0.0 ? samplesPerSecond : 1000.0;
    const auto programDueMs = startTimeMs + buffer.getLastEventTime() * 1000.0 / rate;
    const auto placed = place (programDueMs);

    if (sendBlockLocked (buffer, startTimeMs, samplesPerSecond))
    {
        lastProgramDueMs = programDueMs;
        lastNrpnDueMs = juce::jmax (lastNrpnDueMs, programDueMs);
        lastProgramPlace = placed;
    }
}

bool MIDI_PORTS_Control::sendBlockLocked (const juce::MidiBuffer& buffer, double startTimeMs, double samplesPerSecond,
                                          juce::uint64 ticket, int ticketSlot)
{
    if (activeOutput == nullptr)
        return false;

    const auto rate = samplesPerSecond > 0.0 ? samplesPerSecond : 1000.0;

    if (activeOutput->isTimedByPortManager())
        return outputThread.queue (buffer, startTimeMs, rate, ticket, ticketSlot);

    activeOutput->sendBlock (buffer, startTimeMs, rate);
    return true;
}

void MIDI_PORTS_Control::sendMessageNow (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (sendLock);

    if (activeOutput == nullptr)
        return;

    scratch.clear();
    scratch.addEvent (message, 0);
    sendBlock (scratch, nowMs(), 1000.0);
    scratch.clear();
}

void MIDI_PORTS_Control::sendController (int channel, int controller, int value)
{
    if (channel < 0 || channel > 16)
        return;

    sendMessageNow (juce::MidiMessage (makeStatus (0xb0, channel), controller & 0x7f, value & 0x7f));
}

void MIDI_PORTS_Control::sendProgramSelection (int channel, int bank, int program)
{
    const juce::ScopedLock sl (sendLock);

    if (activeOutput == nullptr)
        return;

    // One block: the output takes bank select and program change together or neither.
    scratch.clear();

    if (channel >= 0 && channel <= 16)
        scratch.addEvent (juce::MidiMessage (makeStatus (0xb0, channel), 32, bank & 0x7f), 0);

    if (program <= 127)
        scratch.addEvent (juce::MidiMessage (makeStatus (0xc0, channel), program & 0x7f), 0);

    sendBlock (scratch, nowMs(), 1000.0);
    scratch.clear();
}

void MIDI_PORTS_Control::sendPitchBend (int channel, int value)
{
    if (channel < 0 || channel > 16)
        return;

    sendMessageNow (juce::MidiMessage (makeStatus (0xe0, channel), value & 0x7f, (value >> 7) & 0x7f));
}

void MIDI_PORTS_Control::sendSysex (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return;

    sendMessageNow (juce::MidiMessage (data, size));
}

WirePlace MIDI_PORTS_Control::sendRequest (const void* data, int size, bool behindWhatWaits)
{
    const juce::ScopedLock sl (sendLock);

    // Requests leave in the order sent, so the synthesizer answers them in that order.
    auto dueMs = juce::jmax (nowMs(), lastRequestDueMs);

    if (behindWhatWaits)
        dueMs = juce::jmax (dueMs, lastNrpnDueMs);

    const auto placed = place (dueMs);

    if (activeOutput != nullptr && data != nullptr && size > 0)
    {
        lastRequestDueMs = dueMs;
        scratch.clear();
        scratch.addEvent (juce::MidiMessage (data, size), 0);
        sendBlockLocked (scratch, dueMs, 1000.0);
        scratch.clear();
    }

    return placed;
}

bool MIDI_PORTS_Control::isProgramGivenAfter (const WirePlace& placed) const noexcept
{
    const juce::ScopedLock sl (sendLock);
    return lastProgramPlace.ticket != 0 && lastProgramPlace.isAfter (placed);
}

//==============================================================================
void MIDI_PORTS_Control::sendNrpnCached (int channel, int nrpn, int value, int delayMs, double samplesPerSecond)
{
    const juce::ScopedLock sl (sendLock);

    if (activeOutput == nullptr)
        return;

    nrpn = juce::jlimit (0, 16383, nrpn);
    value = juce::jlimit (0, 16383, value);
    const int high = value / 128;
    const int low = value % 128;
    const int status = makeStatus (0xb0, channel);

    const auto now = nowMs();
    const bool delayed = delayMs > 0;
    const bool groupsPending = lastNrpnDueMs > now;

    // Groups that wait in the output may be overtaken by a send made at once, so each is
    // complete in itself: delayed groups, and undelayed ones while a delayed group waits,
    // always name their number. The cache then describes the synthesizer after the last
    // group to arrive, which an undelayed send during the wait is not.
    const bool fullForm = delayed || groupsPending;
    const bool updatesCache = delayed || ! groupsPending;

    // The sends that update the cache fall due in the order made (an undelayed one, with no
    // delayed group waiting, is due at once all the same), so the output writes them in
    // that order too.
    const double startTimeMs = delayed ? juce::jmax (now + delayMs, lastNrpnDueMs)
                                       : juce::jmax (now, updatesCache ? lastNrpnDueMs : lastProgramDueMs);
    const double rate = delayed && samplesPerSecond > 0.0 ? samplesPerSecond : 1000.0;

    if (nrpn == lastNrpnNumber && high == lastNrpnMsb && low == lastNrpnLsb)
        return;

    scratch.clear();

    if (fullForm || nrpn != lastNrpnNumber)
    {
        scratch.addEvent (juce::MidiMessage (status, 99, (nrpn >> 7) & 0x7f), 0);
        scratch.addEvent (juce::MidiMessage (status, 98, nrpn & 0x7f), 0);
        scratch.addEvent (juce::MidiMessage (status, 6, high & 0x7f), 0);
        scratch.addEvent (juce::MidiMessage (status, 38, low & 0x7f), 0);
    }
    else if (high != lastNrpnMsb)
    {
        scratch.addEvent (juce::MidiMessage (status, 6, high & 0x7f), 0);
        scratch.addEvent (juce::MidiMessage (status, 38, low & 0x7f), 0);
    }
    else
    {
        scratch.addEvent (juce::MidiMessage (status, 38, low & 0x7f), 0);
    }

    // Followed, delayed or not, until the output thread writes it: a program that reaches
    // the synthesizer before that, or an answer to a request written before it, has it on
    // top there.
    const bool isFollowed = activeOutput->isTimedByPortManager() && nrpn < numFollowedNrpns;
    const auto placed = isFollowed ? place (startTimeMs) : WirePlace();
    const bool taken = sendBlockLocked (scratch, startTimeMs, rate, placed.ticket, nrpn);
    scratch.clear();

    // A group the output had no room for left whole: the synthesizer has what it had, and
    // the cache still says so.
    if (! taken)
        return;

    if (updatesCache)
    {
        lastNrpnNumber = nrpn;
        lastNrpnMsb = high;
        lastNrpnLsb = low;
    }

    if (delayed)
        lastNrpnDueMs = startTimeMs;

    if (isFollowed)
    {
        auto& followed = followedSends[(size_t) nrpn];

        // Sent at once while a delayed send of the number waits, it arrives first: the
        // delayed one stays the last to land.
        if (! isLive (followed.place) || placed.isAfter (followed.place))
            followed = { placed, (juce::int16) value };
    }
}

void MIDI_PORTS_Control::resetNrpnCache() noexcept
{
    const juce::ScopedLock sl (sendLock);
    lastNrpnNumber = -1;
}

void MIDI_PORTS_Control::getNrpnsOnTheirWay (NrpnValues& values) const noexcept
{
    values.fill (-1);

    const juce::ScopedLock sl (sendLock);

    for (size_t number = 0; number < followedSends.size(); ++number)
    {
        const auto& send = followedSends[number];

        // The last send of a number to land is the last of it the output writes.
        if (isLive (send.place) && outputThread.getTicketWritten ((int) number) != send.place.ticket)
            values[number] = send.value;
    }
}

void MIDI_PORTS_Control::getNrpnsSentAfter (const WirePlace& request, NrpnValues& values) const noexcept
{
    values.fill (-1);

    const juce::ScopedLock sl (sendLock);

    for (size_t number = 0; number < followedSends.size(); ++number)
    {
        const auto& send = followedSends[number];

        if (isLive (send.place) && send.place.isAfter (request))
            values[number] = send.value;
    }
}

void MIDI_PORTS_Control::skipTicketsForTests (juce::uint64 numTickets) noexcept
{
    const juce::ScopedLock sl (sendLock);
    nextTicket += numTickets;
}

MIDI_PORTS_Control::NrpnCacheState MIDI_PORTS_Control::getNrpnCacheState() const noexcept
{
    const juce::ScopedLock sl (sendLock);
    return { lastNrpnNumber, lastNrpnMsb, lastNrpnLsb };
}
