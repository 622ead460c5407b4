/*
 * Sets up and tears down the MIDI engine, and holds its bank and edit-buffer copies, event
 * posting, outgoing messages, port opening and latency lookup. The constructor loads settings and
 * banks, builds the port manager, then reopens the saved ports; the destructor undoes this in
 * reverse, stopping everything that reaches the banks before they are saved and freed. A program
 * load takes a number from beginProgramLoad and gathers the NRPN values still heading to the
 * synthesizer from the port manager. editBufferReplacedLocked then writes those values into the
 * edit buffer before telling the processor.
 */
#include "MidiCntrState.h"

#include "PortChoice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <thread>

namespace
{
    // One program record: slot p of a bank's data starts at byte p * recordSize (getProgramCopy).
    constexpr int recordSize = ProgramRecord::numBytes;

    // Copies 256 bytes of src from start (zeros past its end) into dest, which is sized to
    // 256 bytes first; allocates only when dest has another size.
    void copyRecord (const juce::Array<juce::uint8>& src, int start, juce::Array<juce::uint8>& dest)
    {
        if (dest.size() != recordSize)
            dest.resize (recordSize);

        auto* out = dest.getRawDataPointer();

        for (int i = 0; i < recordSize; ++i)
        {
            const int pos = start + i;
            // isPositiveAndBelow also rejects negative positions, so a short, empty or negatively
            // offset source yields a zero-padded record.
            out[i] = juce::isPositiveAndBelow (pos, src.size()) ? src.getUnchecked (pos) : (juce::uint8) 0;
        }
    }
}

//==============================================================================
MidiCntrState::MidiCntrState() : MidiCntrState (Options {})
{
}

// A null driver falls back to the framework's devices; programRequests' callback dereferences
// midiPorts, which exists only once initialise has built it.
MidiCntrState::MidiCntrState (Options options)
    : controllerBuild (options.controllerBuild),
      hostIsLogicOverride (options.hostIsLogic),
      portDriver (options.portDriver != nullptr ? std::move (options.portDriver)
                                                : std::make_shared<JucePortDriver>()),
      openFileForReading (std::move (options.openFileForReading)),
      programRequests (bankReceiving, options.bankReplyWindowMs,
                       [this] (int slot, bool ofAReceive) { return sendRequest (slot, ofAReceive); })
{
    initialise();
}

MidiCntrState::~MidiCntrState()
{
    // The settings timer, the bank transmitter and incoming MIDI all reach settings or banks, so
    // they are stopped before the settings are saved and the banks freed.
    settingsSaver.detach();
    bankTransmitter.reset();
    stopIncoming();

    loadOrSaveSettings (1);

    // Bank data is written only when all three mirrors exist.
    if (banks.size() == 3)
        saveBankDataFile();

    {
        const juce::ScopedLock sl (bankLock);

        // Banks are removed under the bank lock, so a thread that holds the lock never sees one
        // freed mid-use.
        while (banks.size() > 0)
            banks.removeLast();

        presetBank.reset();
    }

    // The ports go last; this stops the output thread whose loss callback posts events, before
    // eventList and the listeners go with the members.
    midiPorts.reset();
}

void MidiCntrState::initialise()
{
    for (auto& value : synthGlobals)
        value = 0;

    loadOrSaveSettings (0);

    {
        const juce::ScopedLock sl (settingsLock);

        // Appends numRunningSettings - numStoredSettings (82 - 50 = 32) running-only items, each
        // "0".
        for (int i = 0; i < numRunningSettings - numStoredSettings; ++i)
            settingsList.add ("0");
    }

    const int channel = getSettingsItemAsInt (42);

    // A stored channel outside 1..16 (e.g. 0 or 17) becomes 1, and item 42 is rewritten so the
    // stored setting agrees.
    if (channel >= 1 && channel <= 16)
    {
        midiChannel = channel;
    }
    else
    {
        midiChannel = 1;
        setSettingsItem (42, "1");
    }

    paramInfo.fill();

    {
        const juce::ScopedLock sl (bankLock);
        banks.add (new Bank_Program ("Program Bank A"));
        banks.add (new Bank_Program ("Program Bank B"));
        banks.add (new Bank_Program ("Program Bank C"));
    }

    readBankDataFile();

    // The ports are closed and the output thread stopped before anything posting uses goes.
    midiPorts = std::make_unique<MIDI_PORTS_Control> (portDriver, [this] (int numLost)
    {
        // Caps the count at 0xfffffff and splits it into two 16-bit event fields: 70000 lost posts
        // c = 1, d = 4464 (65536 + 4464).
        numLost = juce::jmin (numLost, 0xfffffff);
        postEvent (EventType::outputMessagesLost, 0, numLost >> 16, numLost & 0xffff);
    });

    // Port settings are loaded first: openSavedPort reads portSettings[0] for the input and [1]
    // for the output.
    loadPortSettings (0);
    openSavedPort (true);
    openSavedPort (false);

    if (controllerBuild)
    {
        // The controller build forces all three switches off, whatever items 44 and 47 hold.
        clockOn = false;
        hostToSynthThru = false;
        synthToHostThru = false;
    }
    else
    {
        clockOn = getSettingsItemAsInt (44) == 1;
        synthToHostThru = getSettingsItemAsInt (47) == 1;
        hostToSynthThru = true;
    }

    // An override of 0 or 1 wins; -1, the default, asks the host detection.
    hostIsLogic = hostIsLogicOverride >= 0 ? hostIsLogicOverride != 0
                                           : juce::PluginHostType().isLogic();

    // When item 10 is not 333, items 10 to 18 are reset together: 11 to 16 and 18 to 0, and item
    // 17, the delay mode, to 402; otherwise stored delays are kept.
    if (getSettingsItemAsInt (10) != 333)
    {
        setSettingsItem (10, "333");

        for (int item = 11; item <= 16; ++item)
            setSettingsItem (item, "0");

        setSettingsItem (17, "402");
        setSettingsItem (18, "0");
    }

    // Outside Logic the mode is 0, which getMidiDelayMs reads from the per-rate list.
    delayMode = hostIsLogic ? getSettingsItemAsInt (17) : 0;

    // delayList[0..5] take items 11..16, one per sample-rate code, and delayList[6] takes item 18,
    // the entry mode 400 uses.
    const int delayItems[] = { 11, 12, 13, 14, 15, 16, 18 };

    for (size_t i = 0; i < delayList.size(); ++i)
        delayList[i] = getSettingsItemAsInt (delayItems[i]);
}

void MidiCntrState::openSavedPort (bool isInput)
{
    const auto choice = PortChoice::fromText (portSettings[isInput ? 0 : 1]);

    // A stored name shorter than three characters leaves both ports as they are.
    if (choice.name.length() < 3)
        return;

    const auto match = choice.findIn (portDriver->getAvailableDevices (isInput));

    // An open input is closed before the match is checked, so an absent saved input leaves the
    // input closed.
    if (isInput && midiPorts->isInputOpen())
        midiPorts->closeDevice (true, midiPorts->selectedInput);

    if (match < 0)
        return;

    midiPorts->updateDeviceList (isInput);

    // The list may differ from the devices asked for a moment ago: look again.
    openPort (isInput, choice.findIn (midiPorts->getDevices (isInput)));
}

void MidiCntrState::setPresetBank (std::unique_ptr<Bank_Program> bank)
{
    {
        const juce::ScopedLock sl (bankLock);
        presetBank = std::move (bank);
    }

    // Incoming MIDI is handled exactly while a preset bank is held; the flag is set after the lock
    // is released.
    acceptingInput = presetBank != nullptr;
}

void MidiCntrState::stopIncoming()
{
    // New callbacks are refused first, then the engine yields until every running callback has
    // left; only then is the input closed.
    acceptingInput = false;

    while (callbacksInFlight.load() > 0)
        std::this_thread::yield();

    if (midiPorts != nullptr)
        midiPorts->closeInput();
}

bool MidiCntrState::startBankTransmit (int firstBank, bool allBanks)
{
    // The transmitter is created on first use and reused afterwards.
    if (bankTransmitter == nullptr)
        bankTransmitter = std::make_unique<BankTransmitter> (*this);

    return bankTransmitter->start (firstBank, allBanks);
}

void MidiCntrState::stopBankTransmit()
{
    if (bankTransmitter != nullptr)
        bankTransmitter->stop();
}

bool MidiCntrState::isTransmittingBank() const noexcept
{
    return bankTransmitter != nullptr && bankTransmitter->isRunning();
}

void MidiCntrState::setEditBufferReplacedCallback (std::function<void (LoadNumber)> callback)
{
    const juce::ScopedLock sl (bankLock);
    editBufferReplaced = std::move (callback);
}

void MidiCntrState::editBufferReplacedLocked (LoadNumber firstEditKept)
{
    if (editBufferReplaced != nullptr)
        editBufferReplaced (firstEditKept);
}

void MidiCntrState::editBufferReplacedLocked (const ProgramLoad& load)
{
    // Without a preset bank the values are skipped, but the processor is still told.
    if (presetBank != nullptr)
    {
        // The program bytes the synthesizer's own NRPN map gives these numbers.
        for (int number = 0; number < (int) load.sendsAfter.size(); ++number)
        {
            const auto value = load.sendsAfter[(size_t) number];

            // Only numbers the parameter table covers are mapped; e.g. sendsAfter[n] = 64 sets
            // byte getProgramByteForNrpn(n) to 64.
            if (value >= 0 && number < ParamInfoTable::numEntries)
                presetBank->setEditBufferByte (paramInfo.getProgramByteForNrpn (number), (juce::uint8) value);
        }
    }

    editBufferReplacedLocked (load.number);
}

MidiCntrState::ProgramLoad::ProgramLoad (MidiCntrState& e, Source source, const WirePlace& requestPlace) noexcept
    : engine (e), number (e.beginProgramLoad())
{
    // Every entry starts at -1; an engine load keeps them all, as does any source while no port
    // manager exists.
    sendsAfter.fill (-1);

    // Read once the load has begun: an edit sent after this is kept as made during the load.
    if (engine.midiPorts == nullptr)
        return;

    if (source == Source::synthesizer)
        engine.midiPorts->getNrpnsOnTheirWay (sendsAfter);
    else if (source == Source::answer)
        engine.midiPorts->getNrpnsSentAfter (requestPlace, sendsAfter);
}

MidiCntrState::LoadNumber MidiCntrState::beginProgramLoad() noexcept
{
    ++programReplacements;
    // The returned value is the new count, so the first load is number 1.
    return ++programLoadsBegun;
}

Bank_Program* MidiCntrState::getBank (int bank) const noexcept
{
    return juce::isPositiveAndBelow (bank, banks.size()) ? banks.getUnchecked (bank) : nullptr;
}

juce::Array<juce::uint8> MidiCntrState::getEditBufferCopy() const
{
    juce::Array<juce::uint8> copy;
    const juce::ScopedLock sl (bankLock);

    // The copy is made under the bank lock; without a preset bank it is recordSize zeros.
    if (presetBank != nullptr)
        copyRecord (presetBank->editBuffer, 0, copy);
    else
        copy.insertMultiple (0, 0, recordSize);

    return copy;
}

juce::Array<juce::uint8> MidiCntrState::getProgramCopy (int bank, int program) const
{
    juce::Array<juce::uint8> copy;
    const juce::ScopedLock sl (bankLock);

    // With 256-byte records, program 3 copies bytes 768..1023; a bank past C or an out-of-range
    // slot gives zeros.
    if (auto* b = getBank (bank); b != nullptr && juce::isPositiveAndBelow (program, ProgramRecord::numSlots))
        copyRecord (b->bankData, program * recordSize, copy);
    else
        copy.insertMultiple (0, 0, recordSize);

    return copy;
}

//==============================================================================
void MidiCntrState::postEvent (int type, int b, int c, int d)
{
    // The event is queued before listeners run, so a listener that drains eventList finds it.
    eventList.push (CntrEventWord::make (type, b, c, d));

    const juce::ScopedLock sl (listenerCallLock);

    for (int i = cntrStateListeners.size(); --i >= 0;)
        cntrStateListeners.getUnchecked (i)->midiCntrStateChanged (this);
}

void MidiCntrState::postCommandEvent (int code, int arg)
{
    int value = 0;

    // F7, F8 and F9 post their own code; digitBase posts code + arg, carrying the digit in the
    // value; any other code posts nothing.
    if (code == CommandCode::keyF9 || code == CommandCode::keyF7 || code == CommandCode::keyF8)
        value = code;
    else if (code == CommandCode::digitBase)
        value = code + arg;
    else
        return;

    eventList.push (CntrEventWord::make (EventType::command, 0, 0, value));

    const juce::ScopedLock sl (listenerCallLock);

    for (int i = stateListeners.size(); --i >= 0;)
        stateListeners.getUnchecked (i)->stateChanged();
}

void MidiCntrState::pushParameterChange (int index, int value)
{
    // The change is stamped with the replacement count at this moment.
    paramChangeList.push (ParamChangeWord::make (index, value), programReplacements.load());
}

void MidiCntrState::addCntrStateListener (MidiCntrStateListener* listener)
{
    if (listener == nullptr)
        return;

    // Both locks are taken in the same order (MIDI, then listener-call) by every registration, so
    // a change never overlaps a listener call.
    const juce::ScopedLock sl (midiLock);
    const juce::ScopedLock cl (listenerCallLock);
    cntrStateListeners.addIfNotAlreadyThere (listener);
}

void MidiCntrState::removeCntrStateListener (MidiCntrStateListener* listener)
{
    const juce::ScopedLock sl (midiLock);
    const juce::ScopedLock cl (listenerCallLock);
    cntrStateListeners.removeAllInstancesOf (listener);
}

void MidiCntrState::addStateListener (stateListener* listener)
{
    if (listener == nullptr)
        return;

    const juce::ScopedLock sl (midiLock);
    const juce::ScopedLock cl (listenerCallLock);
    stateListeners.addIfNotAlreadyThere (listener);
}

void MidiCntrState::removeStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (midiLock);
    const juce::ScopedLock cl (listenerCallLock);
    stateListeners.removeAllInstancesOf (listener);
}

int MidiCntrState::getNumCntrStateListeners() const
{
    const juce::ScopedLock sl (midiLock);
    return cntrStateListeners.size();
}

int MidiCntrState::getNumStateListeners() const
{
    const juce::ScopedLock sl (midiLock);
    return stateListeners.size();
}

//==============================================================================
void MidiCntrState::sendNrpnCached (int nrpn, int value, int delayMs, double samplesPerSecond)
{
    // The channel is read per send; setMidiChannel empties the cache, so a new channel starts with
    // full groups.
    midiPorts->sendNrpnCached (midiChannel.load(), nrpn, value, controllerBuild ? 0 : delayMs, samplesPerSecond);
}

void MidiCntrState::sendNrpn (int nrpn, int value)
{
    if (! midiPorts->isOutputOpen())
        return;

    const int status = MIDI_PORTS_Control::makeStatus (0xb0, midiChannel.load());
    juce::MidiBuffer buffer;
    // Number and value are split into 7-bit halves: nrpn 300 sends 99=2, 98=44; value 1000 sends
    // 6=7, 38=104.
    buffer.addEvent (juce::MidiMessage (status, 99, (nrpn / 128) & 0x7f), 0);
    buffer.addEvent (juce::MidiMessage (status, 98, nrpn & 0x7f), 0);
    buffer.addEvent (juce::MidiMessage (status, 6, (value / 128) & 0x7f), 0);
    buffer.addEvent (juce::MidiMessage (status, 38, value & 0x7f), 0);

    // sendBlock sees the NRPN controllers and starts the send cache afresh.
    midiPorts->sendBlock (buffer, juce::Time::getMillisecondCounterHiRes(), 1000.0);
}

void MidiCntrState::selectProgram (int bank, int program, bool sendMidi, bool pushParams)
{
    // An engine load collects no NRPN values; its destructor ends the load once the overload
    // returns.
    const ProgramLoad load (*this);
    selectProgram (bank, program, sendMidi, pushParams, load);
}

void MidiCntrState::selectProgram (int bank, int program, bool sendMidi, bool pushParams, const ProgramLoad& load)
{
    // The program goes out first: an edit sent from here on lands on it, and is kept; an
    // answer to a request sent before it, taken from here on, is not the sound.
    if (sendMidi)
        midiPorts->sendProgramSelection (midiChannel.load(), bank, program);

    // Bank and program are recorded even when they name no mirror slot.
    synthBank = bank;
    synthProgram = program;

    bool loaded = false;

    {
        // The processor is told under the same lock, right after the load; the event is posted
        // only after the lock is released.
        const juce::ScopedLock sl (bankLock);

        if (auto* mirror = getBank (bank);
            mirror != nullptr && presetBank != nullptr && juce::isPositiveAndBelow (program, ProgramRecord::numSlots))
        {
            presetBank->loadEditBufferFrom (*mirror, program);
            editBufferReplacedLocked (load);
            loaded = true;
        }
    }

    if (loaded)
        postEvent (EventType::editBufferReloaded, 0, 0, 0);

    if (pushParams)
    {
        pushParameterChange (HostParameterIndex::bank, bank);
        pushParameterChange (HostParameterIndex::program, program);
    }
}

void MidiCntrState::sendNoteOn (int channel, int note, int velocity)
{
    // Channel 0 passes and makeStatus takes it as 1; velocity is masked to 8 bits then capped: 200
    // sends 127, 300 (300 & 255) sends 44.
    if (note > 127 || channel > 16 || channel < 0 || ! midiPorts->isOutputOpen())
        return;

    midiPorts->sendMessageNow (juce::MidiMessage (MIDI_PORTS_Control::makeStatus (0x90, channel),
                                                  note & 0x7f, juce::jmin (velocity & 0xff, 127)));
}

void MidiCntrState::sendNoteOff (int channel, int note)
{
    if (note > 127 || channel > 16 || channel < 0 || ! midiPorts->isOutputOpen())
        return;

    midiPorts->sendMessageNow (juce::MidiMessage (MIDI_PORTS_Control::makeStatus (0x80, channel), note & 0x7f, 0));
}

void MidiCntrState::requestGlobalDump()
{
    globalsReceived = false;
    postEvent (EventType::globalDumpRequested, 0, 0, 0);

    const juce::uint8 request[] = { 0xf0, 0x01, 0x25, 0x0e, 0xf7 };
    midiPorts->sendSysex (request, (int) sizeof (request));
}

void MidiCntrState::requestProgramDump (int type, int bank, int program)
{
    // A request that goes nowhere is never answered: nothing waits for it.
    if ((type != 5 && type != 6) || ! midiPorts->isOutputOpen())
        return;

    // With 128 slots, bank 1 program 5 becomes slot 133.
    programRequests.add (type == 5 ? bank * ProgramRecord::numSlots + program : ProgramRequests::editBufferSlot);
}

WirePlace MidiCntrState::sendRequest (int slot, bool ofAReceive)
{
    // Its place on the wire tells which edits and programs reach the synthesizer after it.
    // A request of the user's own leaves behind what already waits in the output, so its
    // answer holds it; a receive's answers are only stored, and the receive keeps its pace.
    const auto behindWhatWaits = ! ofAReceive;

    if (slot == ProgramRequests::editBufferSlot)
    {
        const juce::uint8 request[] = { 0xf0, 0x01, 0x25, 0x06, 0xf7 };
        return midiPorts->sendRequest (request, (int) sizeof (request), behindWhatWaits);
    }

    // The slot is split back into bank and program, each masked to 7 bits for the system-exclusive
    // data bytes.
    const auto bank = slot / ProgramRecord::numSlots, program = slot % ProgramRecord::numSlots;
    const juce::uint8 request[] = { 0xf0, 0x01, 0x25, 0x05,
                                    (juce::uint8) (bank & 0x7f), (juce::uint8) (program & 0x7f), 0xf7 };
    return midiPorts->sendRequest (request, (int) sizeof (request), behindWhatWaits);
}

bool MidiCntrState::startBankReceive (int bank)
{
    if (! juce::isPositiveAndBelow (bank, banks.size()))
        return false;

    const auto outputOpen = midiPorts->isOutputOpen();

    // A request that goes nowhere is never answered: nothing waits for it.
    programRequests.startReceive (outputOpen ? bank * ProgramRecord::numSlots : -1);
    // Tells the caller whether any request could go out.
    return outputOpen;
}

void MidiCntrState::cancelBankReceive()
{
    programRequests.cancelReceive();
}

void MidiCntrState::setEditBufferByte (int pos, int value)
{
    if (! juce::isPositiveAndBelow (pos, recordSize))
        return;

    const juce::ScopedLock sl (bankLock);

    if (presetBank == nullptr)
        return;

    auto& editBuffer = presetBank->editBuffer;

    // Pads a short edit buffer with zeros to 256 bytes, so set() writes at pos itself rather than
    // appending.
    if (editBuffer.size() < recordSize)
        editBuffer.insertMultiple (editBuffer.size(), 0, recordSize - editBuffer.size());

    editBuffer.set (pos, (juce::uint8) (value & 0xff));
}

void MidiCntrState::setMidiChannel (int channel)
{
    // Clamps, e.g. 0 to 1 and 20 to 16; the cache's remembered registers belong to the old
    // channel.
    midiChannel = juce::jlimit (1, 16, channel);
    midiPorts->resetNrpnCache();
}

//==============================================================================
void MidiCntrState::openPort (bool isInput, int index)
{
    midiPorts->openDevice (isInput, index, this);
}

bool MidiCntrState::openPortByName (bool isInput, const juce::String& storedChoice)
{
    // The old port is closed whether or not the choice is found.
    if (isInput)
        midiPorts->closeInput();
    else
        midiPorts->closeOutput();

    midiPorts->updateDeviceList (isInput);
    const int index = PortChoice::fromText (storedChoice).findIn (midiPorts->getDevices (isInput));

    if (index < 0)
        return false;

    openPort (isInput, index);
    return isInput ? midiPorts->isInputOpen() : midiPorts->isOutputOpen();
}

//==============================================================================
int MidiCntrState::getMidiDelayMs() const noexcept
{
    // Rows are modes 401..403; columns are sample-rate codes 0..5.
    static constexpr int fixedDelays[3][6] =
    {
        { 66, 62, 34, 32, 22, 20 },
        { 67, 64, 34, 31, 23, 20 },
        { 138, 128, 70, 64, 45, 40 }
    };

    const int mode = delayMode.load();
    const int code = juce::jlimit (0, 5, sampleRateCode.load());

    // Mode 402 at 96000 Hz (code 3) gives 31; modes 100..399 and above 403 give 0.
    if (mode <= 99)
        return delayList[(size_t) code].load();

    if (mode == 400)
        return delayList[6].load();

    if (mode >= 401 && mode <= 403)
        return fixedDelays[mode - 401][code];

    return 0;
}

int MidiCntrState::getSampleRateCode (double rate) noexcept
{
    // The rate is truncated first, so 48000.7 counts as 48000; 44100 and any unlisted rate give 0.
    switch ((juce::int64) rate)
    {
        case 48000:  return 1;
        case 88200:  return 2;
        case 96000:  return 3;
        case 176400: return 4;
        case 192000: return 5;
        default:     return 0;
    }
}

void MidiCntrState::setPlaybackDetails (double rate, int maximumBlockSize) noexcept
{
    // A negative rate becomes 0, and 44100.9 becomes 44100.
    const auto wholeRate = std::floor (juce::jmax (0.0, rate));
    sampleRate = wholeRate;
    sampleRateCode = getSampleRateCode (wholeRate);
    blockSize = maximumBlockSize;
}

void MidiCntrState::resetNotes()
{
    const juce::ScopedLock sl (midiLock);
    noteTable.fill (0);
    synthNoteBuffer.clear();
}

int MidiCntrState::getSynthGlobal (int index) const noexcept
{
    // An index outside 0..99 gives 0.
    return juce::isPositiveAndBelow (index, (int) synthGlobals.size()) ? (int) synthGlobals[(size_t) index].load() : 0;
}
