/*
 * Decodes MIDI arriving from the synthesizer on the input callback. Channel messages are checked,
 * posted as engine events and passed to forwardIncoming, which turns them into host parameter
 * changes or buffered notes. Controllers 99, 98, 6 and 38 build an NRPN that applyNrpn routes to
 * program bytes or synthGlobals. Anything that does not return early reaches collectSysex, which
 * assembles system-exclusive data across callbacks into sysexBuffer and hands complete messages to
 * handleSysex for global and program dumps. Program dumps are matched to outstanding requests
 * through programRequests, stored in the bank mirrors under bankLock and may replace the edit
 * buffer.
 */
#include "MidiCntrState.h"

namespace
{
    // NRPN 384..406 -> byte of the synthesizer's globals, -1 for numbers it ignores.
    constexpr int globalNrpnTable[23] =
    {
        0, 1, 2, -1, 3, -1, 4, 5, 21, -1, 6, 7, 14, -1, -1, -1, -1, -1, -1, -1, -1, 8, 9
    };

    // Upper bound on how many values a global dump writes into synthGlobals, however long the dump
    // is.
    constexpr int maxGlobalValues = 100;

    // Checks only bytes 1 to numBytes-1 and skips the status byte; {0x90, 0x3c, 0x90} fails
    // because its third byte is a status byte.
    bool dataBytesAreValid (const juce::uint8* data, int numBytes) noexcept
    {
        for (int i = 1; i < numBytes; ++i)
            if (data[i] >= 0x80)
                return false;

        return true;
    }

    // Counts the MIDI callbacks still running so that shut-down can wait for them.
    struct ScopedCallbackCount
    {
        // The decrement in the destructor runs on every return path of the callback.
        explicit ScopedCallbackCount (std::atomic<int>& c) : count (c)  { ++count; }
        ~ScopedCallbackCount()                                          { --count; }

        std::atomic<int>& count;
    };
}

//==============================================================================
void MidiCntrState::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // Taken before the acceptingInput check, so any callback that has passed the check is already
    // counted.
    const ScopedCallbackCount inFlight (callbacksInFlight);

    if (! acceptingInput.load())
        return;

    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();

    if (raw == nullptr || size < 1)
        return;

    // Set for any non-empty message, even one that is dropped below.
    inputActivity = true;

    const int status = raw[0];

    // Statuses 0x80 to 0xef are channel messages; system statuses skip straight to collectSysex.
    if (status >= 0x80 && status < 0xf0)
    {
        const int kind = status & 0xf0;
        const int channel = (status & 0x0f) + 1;
        // Program change and channel pressure carry one data byte and the rest carry two; status
        // 0xc3 gives kind 0xc0, channel 4 and needed 2.
        const int needed = (kind == 0xc0 || kind == 0xd0) ? 2 : 3;

        // A channel message that is cut short or carries a status byte as data is dropped.
        if (size < needed || ! dataBytesAreValid (raw, needed))
            return;

        switch (kind)
        {
            case 0x90:
                forwardIncoming (message);

                // A note-on with velocity 0 counts as a note-off.
                if (raw[2] != 0)
                    postEvent (EventType::noteOn, channel, raw[1], raw[2]);
                else
                    postEvent (EventType::noteOff, channel, raw[1], 0);

                return;

            case 0x80:
                forwardIncoming (message);
                postEvent (EventType::noteOff, channel, raw[1], 0);
                return;

            case 0xe0:
                forwardIncoming (message);
                // Only the most significant byte is posted; forwardIncoming passes on the full
                // 14-bit value.
                postEvent (EventType::pitchBend, channel, 0, raw[2]);
                return;

            case 0xa0:
            case 0xd0:
                forwardIncoming (message);
                return;

            case 0xc0:
            {
                // Begun on arrival: what the engine sends from now on reaches the
                // synthesizer after its program change.
                const ProgramLoad load (*this, ProgramLoad::Source::synthesizer);
                // Stored before selectProgram reads it; the bank is whatever controller 32 last
                // set.
                synthProgram = raw[1] & 0x7f;
                forwardIncoming (message);
                forgetSentValues();
                selectProgram (synthBank.load(), synthProgram.load(), false, false, load);
                return;
            }

            case 0xb0:
                // After a pending reset the number reads 0xff*128+0xff = 32895, which is outside
                // every range in applyNrpn, so data entry is ignored until controllers 98 and 99
                // arrive again.
                if (nrpnReceiverResetPending.exchange (false))
                    nrpnParamMsb = nrpnParamLsb = 0xff;

                switch (raw[1])
                {
                    // Controller 0 is dropped: it is neither forwarded, posted nor passed to
                    // collectSysex.
                    case 0:
                        return;

                    case 1:
                        forwardIncoming (message);
                        postEvent (EventType::controller, channel, 1, raw[2]);
                        return;

                    case 6:
                        // Only stored here; the NRPN is applied when controller 38 arrives, so the
                        // order needed is 99, 98, 6, 38.
                        nrpnValueMsb = raw[2];
                        return;

                    case 32:
                        synthBank = raw[2];
                        forwardIncoming (message);
                        return;

                    case 38:
                        nrpnValueLsb = raw[2];
                        // After applying, control breaks out to collectSysex rather than
                        // returning.
                        applyNrpn();
                        break;

                    case 98:
                        nrpnParamLsb = raw[2];
                        return;

                    case 99:
                        nrpnParamMsb = raw[2];
                        return;

                    // Other controllers are neither forwarded nor posted; they go on to
                    // collectSysex.
                    default:
                        break;
                }

                break;

            default:
                break;
        }
    }

    // Receives system messages and the channel messages that broke out of the switch above.
    collectSysex (message);
}

// Does nothing; system-exclusive data is collected only through handleIncomingMidiMessage and
// collectSysex.
void MidiCntrState::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
{
}

void MidiCntrState::applyNrpn()
{
    // Both values are 14-bit; parameter MSB 3 and LSB 0 give 384, the first entry of
    // globalNrpnTable.
    const int number = nrpnParamMsb * 128 + nrpnParamLsb;
    const int value = nrpnValueMsb * 128 + nrpnValueLsb;

    // The synthesizer changed the value itself: the next send of that number may be the
    // value the cache thinks it already has.
    if (midiPorts != nullptr && midiPorts->getNrpnCacheState().lastNrpnNumber == number)
        midiPorts->resetNrpnCache();

    // Numbers 0 to 199 map to program bytes, 200 to 379 to a second block offset by 200, 384 to
    // 406 to globals; 380 to 383 and anything above 406 are ignored. Number 205 pushes index 200 +
    // getProgramByteForNrpn(5).
    if (number < 200)
    {
        pushParameterChange (paramInfo.getProgramByteForNrpn (number), value);
    }
    else if (number < 380)
    {
        pushParameterChange (200 + paramInfo.getProgramByteForNrpn (number - 200), value);
    }
    else if (number >= 384 && number <= 406)
    {
        // Number 392 reads entry 8, which is global byte 21; entries of -1 fail the range check
        // below.
        const int byteIndex = globalNrpnTable[number - 384];

        if (juce::isPositiveAndBelow (byteIndex, (int) synthGlobals.size()))
        {
            // Only the low 8 bits are kept, so a value of 300 is stored as 44.
            synthGlobals[(size_t) byteIndex] = (juce::uint8) (value & 0xff);
            postEvent (EventType::globalChanged, 0, 0, byteIndex);
        }
    }
}

void MidiCntrState::forgetSentValues()
{
    // The synthesizer plays another program: a value the cache remembers sending may no
    // longer be the one it holds.
    if (midiPorts != nullptr)
        midiPorts->resetNrpnCache();
}

void MidiCntrState::collectSysex (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();

    if (raw == nullptr || size < 1)
        return;

    if (raw[0] == 0xf0)
    {
        // A new start always discards any partly assembled message; a start too large for the
        // buffer leaves sysexLength at 0, so its continuation chunks are ignored by the branch
        // below.
        sysexLength = 0;

        if (size > sysexCapacity)
            return;

        std::copy (raw, raw + size, sysexBuffer.begin());
        sysexLength = size;
    }
    else if (sysexLength > 0)
    {
        // Realtime bytes may fall inside a system-exclusive message; they are not part of it.
        if (size == 1 && raw[0] >= 0xf8)
            return;

        // On overflow the whole message is discarded, not truncated.
        if (sysexLength + size > sysexCapacity)
        {
            sysexLength = 0;
            return;
        }

        std::copy (raw, raw + size, sysexBuffer.begin() + sysexLength);
        sysexLength += size;
    }

    // A message that arrives whole in one callback completes here in the same call.
    if (sysexLength > 0 && sysexBuffer[0] == 0xf0 && sysexBuffer[(size_t) sysexLength - 1] == 0xf7)
    {
        // Copied out and sysexLength cleared before handleSysex runs, so sysexBuffer is free for
        // the next message while the copy is handled.
        std::array<juce::uint8, sysexCapacity> complete;
        const int length = sysexLength;
        std::copy (sysexBuffer.begin(), sysexBuffer.begin() + length, complete.begin());
        sysexLength = 0;

        handleSysex (complete.data(), length);
    }
}

void MidiCntrState::forwardIncoming (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();

    // Single-byte messages are never forwarded.
    if (raw == nullptr || size < 2)
        return;

    const int kind = raw[0] & 0xf0;

    switch (kind)
    {
        case 0x80:
        case 0x90:
        {
            if (size < 3)
                return;

            const juce::ScopedLock sl (midiLock);
            // Stamped with the millisecond counter and added under midiLock, which guards
            // synthNoteBuffer.
            synthNoteBuffer.addEvent (message, juce::Time::getMillisecondCounter());
            return;
        }

        case 0xb0:
            if (size >= 3)
                pushParameterChange (HostParameterIndex::firstController + (raw[1] & 0x7f), raw[2] & 0x7f);
            return;

        case 0xa0:
            if (size >= 3)
                pushParameterChange (HostParameterIndex::firstAftertouch + (raw[1] & 0x7f), raw[2] & 0x7f);
            return;

        case 0xd0:
            pushParameterChange (HostParameterIndex::channelPressure, raw[1] & 0x7f);
            return;

        case 0xe0:
            if (size >= 3)
                pushParameterChange (HostParameterIndex::pitchBend, (raw[1] & 0x7f) + 128 * (raw[2] & 0x7f));
            return;

        case 0xc0:
            pushParameterChange (HostParameterIndex::program, raw[1] & 0x7f);
            return;

        default:
            return;
    }
}

//==============================================================================
void MidiCntrState::handleSysex (const juce::uint8* data, int length)
{
    // data[3] is read below, so four bytes are the minimum.
    if (data == nullptr || length < 4)
        return;

    // Only the synthesizer's own messages: its maker and model bytes.
    if (data[0] != 0xf0 || data[1] != ProgramRecord::manufacturerId || data[2] != ProgramRecord::deviceId)
        return;

    switch (data[3])
    {
        case 0x0f:
            handleGlobalDump (data, length);
            break;

        case ProgramRecord::programDumpType:
            // A dump of the wrong length is ignored; handleProgramDump checks the length again
            // itself.
            if (length == ProgramRecord::programDumpSize)
                handleProgramDump (data, length);
            break;

        case ProgramRecord::editBufferDumpType:
            if (length == ProgramRecord::editBufferDumpSize)
                handleProgramDump (data, length);
            break;

        default:
            break;
    }
}

void MidiCntrState::handleGlobalDump (const juce::uint8* data, int length)
{
    // Indices past the end read as 0 instead of going out of bounds.
    auto byteAt = [&] (int i) { return i < length ? (int) data[i] : 0; };

    if (length >= 6)
    {
        // Each value is a low nibble followed by a high nibble; a 10-byte dump gives (10-6)/2+1 =
        // 3 values, read from bytes 4 to 9.
        const int count = juce::jmin (maxGlobalValues, (length - 6) / 2 + 1);

        for (int i = 0; i < count; ++i)
            synthGlobals[(size_t) i] = (juce::uint8) ((byteAt (4 + 2 * i) + 16 * byteAt (5 + 2 * i)) & 0xff);
    }

    // Set even when the dump was too short to carry any value.
    globalsReceived = true;

    // While the connection check is shown, its round and try counters are saved as settings items
    // 1 and 2.
    if (connectionCheckShown.load())
    {
        setSettingsItem (1, juce::String (connectionRound.load()));
        setSettingsItem (2, juce::String (connectionTry.load()));
        saveSettingsOnMessageThread();
    }

    postEvent (EventType::synthOnline, 0, 0, 0);
}

void MidiCntrState::handleProgramDump (const juce::uint8* data, int length)
{
    if (data == nullptr)
        return;

    const bool isProgramDump = length == ProgramRecord::programDumpSize;

    if (! isProgramDump && length != ProgramRecord::editBufferDumpSize)
        return;

    std::array<juce::uint8, ProgramRecord::numBytes> record;
    // The record starts at a different offset in a program dump and in an edit-buffer dump.
    ProgramRecord::unpack (data + (isProgramDump ? ProgramRecord::programDumpDataStart
                                                 : ProgramRecord::editBufferDumpDataStart),
                           record.data());

    juce::Array<juce::uint8> recordBytes (record.data(), (int) record.size());

    // The answer to a request of the user's own carries the edits sent after the request;
    // one that nobody asked for, those still on their way.
    auto loadFrom = [] (ProgramRequests::Answer answer)
    {
        return answer == ProgramRequests::Answer::ownRequest ? ProgramLoad::Source::answer
                                                             : ProgramLoad::Source::synthesizer;
    };

    WirePlace requestPlace;

    // A program the synthesizer was given after the request replaced the answer there: the
    // sound stays the one that program made. Asked again under the bank lock, where a
    // program chosen meanwhile, sent before it is loaded, is seen either way.
    auto isReplaced = [&] (ProgramRequests::Answer answer)
    {
        return answer == ProgramRequests::Answer::ownRequest && midiPorts->isProgramGivenAfter (requestPlace);
    };

    if (! isProgramDump)
    {
        // The next slot of -1 means the answer requests nothing further.
        const auto answer = programRequests.takeAnswer (ProgramRequests::editBufferSlot, -1, &requestPlace);

        if (isReplaced (answer))
            return;

        // Constructed before forgetSentValues and before the edit buffer changes.
        const ProgramLoad load (*this, loadFrom (answer), requestPlace);
        forgetSentValues();
        bool loaded = false;

        {
            const juce::ScopedLock sl (bankLock);

            if (presetBank != nullptr && ! isReplaced (answer))
            {
                presetBank->setEditBuffer (recordBytes);
                editBufferReplacedLocked (load);
                loaded = true;
            }
        }

        if (loaded)
            postEvent (EventType::editBufferReloaded, 0, 0, 0);

        return;
    }

    // A program dump names its bank in byte 4 and its slot in byte 5.
    const int bank = data[4];
    const int program = data[5];

    // A dump naming no mirror slot is not stored anywhere.
    if (! juce::isPositiveAndBelow (bank, banks.size()) || ! juce::isPositiveAndBelow (program, ProgramRecord::numSlots))
        return;

    auto storeInMirror = [&]
    {
        const juce::ScopedLock sl (bankLock);
        banks.getUnchecked (bank)->setProgram (program, recordBytes);
    };

    // The last slot moves to the next bank only when receiving all banks and a later bank exists;
    // otherwise nextBank is -1 and nothing more is requested. With three banks, the last slot of
    // bank 1 is followed by bank 2, slot 0.
    int nextBank = bank, nextProgram = program + 1;

    if (program == ProgramRecord::numSlots - 1)
    {
        const bool bankFollows = transferMode.load() == TransferMode::receiveAllBanks && bank < banks.size() - 1;
        nextBank = bankFollows ? bank + 1 : -1;
        nextProgram = 0;
    }

    // Slots are flattened as bank * numSlots + program.
    const auto answer = programRequests.takeAnswer (bank * ProgramRecord::numSlots + program,
                                                    nextBank >= 0 ? nextBank * ProgramRecord::numSlots + nextProgram : -1,
                                                    &requestPlace);

    if (answer == ProgramRequests::Answer::runningReceive)
    {
        storeInMirror();
        // Progress is reported for each stored slot of a running receive.
        postEvent (EventType::bankReceiveProgress, 0, bank, program);

        // The next request went out as the answer was taken.
        if (nextBank < 0)
        {
            postEvent (EventType::bankSlotStored, 0, 0, 0);
            postEvent (EventType::bankTransferEnded, 0, 0, 0);
        }

        return;
    }

    // The answer to a cancelled receive's request: nobody asks for it any more.
    if (answer == ProgramRequests::Answer::cancelledReceive)
        return;

    // A dump that no request of the receive asked for, or one whose program the synthesizer
    // no longer plays: it holds the program there, but it is not the receive's progress,
    // asks for nothing and is not the sound.
    if (bankReceiving.load() || isReplaced (answer))
    {
        storeInMirror();
        postEvent (EventType::bankSlotStored, 0, 0, 0);
        return;
    }

    const ProgramLoad load (*this, loadFrom (answer), requestPlace);
    forgetSentValues();

    storeInMirror();
    postEvent (EventType::bankSlotStored, 0, 0, 0);
    bool loaded = false;

    {
        const juce::ScopedLock sl (bankLock);

        if (! isReplaced (answer))
        {
            // The synthesizer's bank and program change only when the answer still holds.
            synthBank = bank;
            synthProgram = program;

            if (presetBank != nullptr)
            {
                presetBank->setEditBuffer (recordBytes);
                editBufferReplacedLocked (load);
                loaded = true;
            }
        }
    }

    if (loaded)
        postEvent (EventType::editBufferReloaded, 0, 0, 0);
}

void MidiCntrState::loadCurrentProgram()
{
    // A negative index means no preset is chosen; it falls back to slot 0 and stores that choice.
    int index = currentPresetIndex.load();

    if (index < 0)
    {
        index = 0;
        currentPresetIndex = 0;
    }

    {
        const juce::ScopedLock sl (bankLock);

        if (presetBank != nullptr && juce::isPositiveAndBelow (index, ProgramRecord::numSlots))
        {
            // Copies slot index of presetBank into its own edit buffer.
            presetBank->loadEditBufferFrom (*presetBank, index);
            editBufferReplacedLocked (noEditKept);
        }
    }

    // Posted even when nothing was loaded.
    postEvent (EventType::editBufferReloaded, 0, 0, 0);
}

void MidiCntrState::storeProgram (bool toBank, int bank, int program, const juce::uint8* data, int length)
{
    // A null pointer or a negative length stores an empty record.
    if (data == nullptr || length < 0)
        length = 0;

    // One record at most: more bytes would spill into the next slot.
    juce::Array<juce::uint8> bytes (data, juce::jmin (length, (int) ProgramRecord::numBytes));

    if (toBank)
    {
        if (! juce::isPositiveAndBelow (bank, banks.size()) || ! juce::isPositiveAndBelow (program, ProgramRecord::numSlots))
            return;

        {
            const juce::ScopedLock sl (bankLock);
            banks.getUnchecked (bank)->setProgram (program, bytes);
        }

        // Posted only after the slot is stored; an out-of-range slot returns earlier without any
        // event.
        postEvent (EventType::bankSlotStored, 0, 0, 0);
    }
    else
    {
        const juce::ScopedLock sl (bankLock);

        if (presetBank != nullptr)
        {
            presetBank->setEditBuffer (bytes);
            editBufferReplacedLocked (noEditKept);
        }
    }

    // Reached from both branches, and in the edit-buffer branch even when presetBank is null.
    postEvent (EventType::editBufferReloaded, 0, 0, 0);
}
