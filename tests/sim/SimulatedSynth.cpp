/*
 * Simulates a synthesizer attached to a FakePortDriver. A background thread takes the messages due
 * on the toSynth output's wire and applies them to program banks, an edit buffer, globals and
 * performance state. It also answers recognised sysex requests. Answers and the test's front-panel
 * actions go into the outgoing queue with a due time, and the same thread delivers due entries, in
 * queue order, to the fromSynth input. One mutex guards all of this state; driver calls are made
 * outside it, except getNumWaiting in waitUntilIdle.
 */
#include "SimulatedSynth.h"

namespace
{
    // The global NRPNs the synthesizer knows, as (number, byte).
    constexpr int globalNrpns[][2] =
    {
        { 384, 0 }, { 385, 1 }, { 386, 2 }, { 388, 3 }, { 390, 4 }, { 391, 5 },
        { 392, 21 }, { 394, 6 }, { 395, 7 }, { 396, 14 }, { 405, 8 }, { 406, 9 }
    };

    double nowMs()   { return juce::Time::getMillisecondCounterHiRes(); }
}

SimulatedSynth::SimulatedSynth (FakePortDriver& d, const juce::String& toSynth, const juce::String& fromSynth)
    : juce::Thread ("Simulated synthesizer"), driver (d), toSynthName (toSynth), fromSynthName (fromSynth)
{
    // Adds a device only when none of that direction already has the name, so a test that set the
    // devices up itself, or another synth, shares them without duplicates.
    auto ensureDevice = [this] (bool isInput, const juce::String& name)
    {
        for (auto& info : driver.getAvailableDevices (isInput))
            if (info.name == name)
                return;

        driver.addDevice (isInput, name);
    };

    ensureDevice (false, toSynthName);
    ensureDevice (true, fromSynthName);

    // -1 marks a controller or a note pressure that has never been received.
    controllers.fill (-1);
    polyPressures.fill (-1);
    outgoing.reserve (4096);
    fillWithTestPrograms (1);
    // Started last, once the devices, arrays and programs are ready for run to use.
    startThread();
}

SimulatedSynth::~SimulatedSynth()
{
    // stopThread asks run to exit and waits up to 2000 ms; run's short wait lets it notice
    // quickly.
    stopThread (2000);
}

//==============================================================================
SimulatedSynth::Record SimulatedSynth::getProgram (int bank, int program) const
{
    const std::lock_guard<std::mutex> sl (lock);
    // Bank is clamped to 0..2 and program to 0..127, so bank*128 + program stays within the 384
    // slots; for example, bank 5 and program 200 read slot 2*128+127 = 383.
    return banks[(size_t) (juce::jlimit (0, 2, bank) * 128 + juce::jlimit (0, 127, program))];
}

void SimulatedSynth::setProgram (int bank, int program, const Record& record)
{
    const std::lock_guard<std::mutex> sl (lock);
    banks[(size_t) (juce::jlimit (0, 2, bank) * 128 + juce::jlimit (0, 127, program))] = record;
}

SimulatedSynth::Record SimulatedSynth::getEditBuffer() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return editBuffer;
}

void SimulatedSynth::setEditBuffer (const Record& record)
{
    const std::lock_guard<std::mutex> sl (lock);
    editBuffer = record;
}

std::array<juce::uint8, 100> SimulatedSynth::getGlobals() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return globals;
}

void SimulatedSynth::setGlobal (int index, juce::uint8 value)
{
    const std::lock_guard<std::mutex> sl (lock);

    if (juce::isPositiveAndBelow (index, (int) globals.size()))
        globals[(size_t) index] = value;
}

int SimulatedSynth::getCurrentBank() const      { const std::lock_guard<std::mutex> sl (lock); return currentBank; }
int SimulatedSynth::getCurrentProgram() const   { const std::lock_guard<std::mutex> sl (lock); return currentProgram; }

SimulatedSynth::Record SimulatedSynth::makeTestRecord (juce::Random& random, const juce::String& name)
{
    Record record;

    for (auto& byte : record)
        byte = (juce::uint8) random.nextInt (256);

    // Bytes 184 to 199 hold the name, cut to 7 bits and padded with spaces; the other bytes stay
    // random.
    for (int i = 0; i < 16; ++i)
        record[(size_t) (184 + i)] = (juce::uint8) (i < name.length() ? (name[i] & 0x7f) : ' ');

    return record;
}

void SimulatedSynth::fillWithTestPrograms (juce::uint32 seed)
{
    juce::Random random ((juce::int64) seed);
    std::array<Record, 384> filled;

    // Names run from "Sim A001" to "Sim C128"; for example, slot 130 gives letter 'B' (130/128 =
    // 1) and number 003 (130%128+1).
    for (int slot = 0; slot < 384; ++slot)
        filled[(size_t) slot] = makeTestRecord (random, "Sim " + juce::String::charToString ((juce::juce_wchar) ('A' + slot / 128))
                                                          + juce::String (slot % 128 + 1).paddedLeft ('0', 3));

    // All records are built before the lock is taken, so the lock is held only for the copy; the
    // edit buffer starts as slot 0.
    const std::lock_guard<std::mutex> sl (lock);
    banks = filled;
    editBuffer = filled[0];
}

void SimulatedSynth::setNrpnTargets (const std::vector<int>& targets)
{
    const std::lock_guard<std::mutex> sl (lock);
    // byteOfNrpn maps an NRPN number to an edit-buffer index. Numbers outside the vector, or
    // mapped outside the record, change nothing but are still logged by receive.
    byteOfNrpn = targets;
}

// 0 means every channel is received, while the send channel always stays within 1..16.
void SimulatedSynth::setReceiveChannel (int channel)   { const std::lock_guard<std::mutex> sl (lock); receiveChannel = juce::jlimit (0, 16, channel); }
void SimulatedSynth::setSendChannel (int channel)      { const std::lock_guard<std::mutex> sl (lock); sendChannel = juce::jlimit (1, 16, channel); }
void SimulatedSynth::setNumGlobalValues (int n)        { const std::lock_guard<std::mutex> sl (lock); numGlobalValues = juce::jlimit (0, 1000, n); }
void SimulatedSynth::setSilent (bool shouldBeSilent)   { const std::lock_guard<std::mutex> sl (lock); silent = shouldBeSilent; }
void SimulatedSynth::setAnswerFault (Fault f)          { const std::lock_guard<std::mutex> sl (lock); fault = f; }
void SimulatedSynth::setReplyDelayMs (int delayMs)     { const std::lock_guard<std::mutex> sl (lock); replyDelayMs = juce::jmax (0, delayMs); }
void SimulatedSynth::setAnswerPaceMs (int paceMs)      { const std::lock_guard<std::mutex> sl (lock); answerPaceMs = juce::jmax (0, paceMs); }

void SimulatedSynth::holdAnswers (bool shouldHold)
{
    const std::lock_guard<std::mutex> sl (lock);
    holding = shouldHold;

    // Releasing queues every held answer from now, in the order held, still spaced by answerPaceMs
    // through queueAnswerLocked.
    if (holding)
        return;

    const auto now = nowMs();

    for (auto& message : heldAnswers)
        queueAnswerLocked (message, now);

    heldAnswers.clear();
}

void SimulatedSynth::setAnswerWithProgram (int bank, int program)
{
    const std::lock_guard<std::mutex> sl (lock);
    // receiveSysex redirects only while redirectBank is 0 or more; then every program request is
    // answered with this slot.
    redirectBank = bank;
    redirectProgram = program;
}

//==============================================================================
void SimulatedSynth::queueOutgoing (const juce::MidiMessage& message, double dueMs)
{
    const std::lock_guard<std::mutex> sl (lock);
    outgoing.push_back ({ message, dueMs });
}

void SimulatedSynth::queueOutgoingNow (const juce::MidiMessage& message)
{
    queueOutgoing (message, nowMs());
}

void SimulatedSynth::editParameter (int nrpn, int value)
{
    int channel;

    {
        // The front panel changes the sound being played.
        const std::lock_guard<std::mutex> sl (lock);
        // The edit buffer changes first, then the four controllers go out; for example, NRPN 389
        // with value 130 sends 99=3, 98=5, 6=1, 38=2.
        channel = sendChannel;

        if (juce::isPositiveAndBelow (nrpn, (int) byteOfNrpn.size()))
        {
            const auto byte = byteOfNrpn[(size_t) nrpn];

            if (juce::isPositiveAndBelow (byte, (int) editBuffer.size()))
                editBuffer[(size_t) byte] = (juce::uint8) value;
        }
    }

    // Each part is queued separately with its own current time, so the four keep this order in
    // outgoing.
    queueOutgoingNow (juce::MidiMessage::controllerEvent (channel, 99, (nrpn >> 7) & 0x7f));
    queueOutgoingNow (juce::MidiMessage::controllerEvent (channel, 98, nrpn & 0x7f));
    queueOutgoingNow (juce::MidiMessage::controllerEvent (channel, 6, (value >> 7) & 0x7f));
    queueOutgoingNow (juce::MidiMessage::controllerEvent (channel, 38, value & 0x7f));
}

void SimulatedSynth::playNote (int note, int velocity)
{
    int channel;
    { const std::lock_guard<std::mutex> sl (lock); channel = sendChannel; }
    queueOutgoingNow (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity));
}

void SimulatedSynth::releaseNote (int note)
{
    int channel;
    { const std::lock_guard<std::mutex> sl (lock); channel = sendChannel; }
    queueOutgoingNow (juce::MidiMessage::noteOff (channel, note));
}

void SimulatedSynth::bend (int value14)
{
    int channel;

    {
        const std::lock_guard<std::mutex> sl (lock);
        channel = sendChannel;
        // The stored bend is updated here as well, as a received bend would update it.
        pitchBend = value14;
    }

    queueOutgoingNow (juce::MidiMessage::pitchWheel (channel, value14));
}

void SimulatedSynth::sendController (int controller, int value)
{
    int channel;

    {
        const std::lock_guard<std::mutex> sl (lock);
        channel = sendChannel;

        if (juce::isPositiveAndBelow (controller, 128))
            controllers[(size_t) controller] = value;
    }

    queueOutgoingNow (juce::MidiMessage::controllerEvent (channel, controller, value));
}

void SimulatedSynth::changeProgram (int bank, int program)
{
    int channel;

    {
        const std::lock_guard<std::mutex> sl (lock);
        channel = sendChannel;
        currentBank = juce::jlimit (0, 2, bank);
        currentProgram = juce::jlimit (0, 127, program);
        // Loads the stored record into the edit buffer, replacing any edits, just as a received
        // program change does.
        editBuffer = banks[(size_t) (currentBank * 128 + currentProgram)];
    }

    // Bank select (controller 32) goes first because receive keeps it in pendingBank until the
    // program change arrives.
    queueOutgoingNow (juce::MidiMessage::controllerEvent (channel, 32, bank));
    queueOutgoingNow (juce::MidiMessage::programChange (channel, program));
}

void SimulatedSynth::sendRaw (const juce::MidiMessage& message)
{
    queueOutgoingNow (message);
}

void SimulatedSynth::sendRawBytes (const std::vector<juce::uint8>& bytes)
{
    // An empty vector sends nothing.
    if (! bytes.empty())
        queueOutgoingNow (juce::MidiMessage (bytes.data(), (int) bytes.size()));
}

void SimulatedSynth::sendGlobalDump()
{
    std::vector<juce::uint8> dump;

    {
        const std::lock_guard<std::mutex> sl (lock);
        // Built under the lock because globals and numGlobalValues are shared with the thread.
        dump = makeGlobalDump (globals.data(), numGlobalValues);
    }

    sendRawBytes (dump);
}

void SimulatedSynth::sendEditBufferDump()
{
    sendRawBytes (makeEditBufferDump (getEditBuffer()));
}

void SimulatedSynth::sendProgramDump (int bank, int program)
{
    sendRawBytes (makeProgramDump (bank, program, getProgram (bank, program)));
}

//==============================================================================
bool SimulatedSynth::waitUntilIdle (int timeoutMs)
{
    // Polls every millisecond until nothing is queued to go out, the thread is not mid-pass and
    // the toSynth wire is empty, due or not; returns false if timeoutMs passes first.
    const auto deadline = nowMs() + timeoutMs;

    while (nowMs() < deadline)
    {
        {
            const std::lock_guard<std::mutex> sl (lock);

            // busy covers messages already taken off the wire whose answers are not queued yet;
            // without it, this check could pass in that gap.
            if (outgoing.empty() && ! busy && driver.getNumWaiting (toSynthName) == 0)
                return true;
        }

        juce::Thread::sleep (1);
    }

    return false;
}

std::vector<SimulatedSynth::AppliedNrpn> SimulatedSynth::getAppliedNrpns() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return appliedNrpns;
}

std::vector<std::vector<juce::uint8>> SimulatedSynth::getReceivedSysex() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return receivedSysex;
}

std::vector<juce::MidiMessage> SimulatedSynth::getReceivedMessages() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return receivedMessages;
}

std::vector<int> SimulatedSynth::getSoundingNotes() const
{
    const std::lock_guard<std::mutex> sl (lock);
    std::vector<int> notes;

    for (int note = 0; note < (int) sounding.size(); ++note)
        if (sounding[(size_t) note])
            notes.push_back (note);

    return notes;
}

int SimulatedSynth::getController (int controller) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return juce::isPositiveAndBelow (controller, 128) ? controllers[(size_t) controller] : -1;
}

int SimulatedSynth::getPolyPressure (int note) const
{
    const std::lock_guard<std::mutex> sl (lock);
    return juce::isPositiveAndBelow (note, 128) ? polyPressures[(size_t) note] : -1;
}

int SimulatedSynth::getPitchBend() const         { const std::lock_guard<std::mutex> sl (lock); return pitchBend; }
int SimulatedSynth::getChannelPressure() const   { const std::lock_guard<std::mutex> sl (lock); return channelPressure; }

void SimulatedSynth::clearLog()
{
    const std::lock_guard<std::mutex> sl (lock);
    appliedNrpns.clear();
    receivedSysex.clear();
    receivedMessages.clear();
}

//==============================================================================
void SimulatedSynth::run()
{
    while (! threadShouldExit())
    {
        {
            const std::lock_guard<std::mutex> sl (lock);
            // Set before draining the wire, so waitUntilIdle never sees an empty wire and an empty
            // queue while a message is still being handled.
            busy = true;
        }

        // receive is called without the lock and takes it itself as needed.
        for (auto& m : driver.takeDueMessages (toSynthName, nowMs()))
            receive (m.message);

        std::vector<juce::MidiMessage> toDeliver;

        {
            const std::lock_guard<std::mutex> sl (lock);
            const auto now = nowMs();

            // In the order queued: a message not yet due holds back the ones behind it.
            size_t n = 0;

            // For example, an answer queued with a 50 ms reply delay keeps a note played just
            // after it waiting those 50 ms.
            while (n < outgoing.size() && outgoing[n].dueMs <= now)
                toDeliver.push_back (outgoing[n++].message);

            outgoing.erase (outgoing.begin(), outgoing.begin() + (std::ptrdiff_t) n);
        }

        // Delivered after the lock is released, so the input callback runs without the synth's
        // state locked.
        for (auto& message : toDeliver)
            driver.deliver (fromSynthName, message);

        {
            const std::lock_guard<std::mutex> sl (lock);
            busy = false;
        }

        // Paces the loop at about a millisecond and returns early when the thread is signalled.
        wait (1);
    }
}

void SimulatedSynth::receive (const juce::MidiMessage& message)
{
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();

    if (size < 1)
        return;

    {
        const std::lock_guard<std::mutex> sl (lock);
        // Every non-empty message is logged before any filtering, including sysex and other
        // channels.
        receivedMessages.push_back (message);
    }

    if (raw[0] == 0xf0)
    {
        receiveSysex (raw, size);
        return;
    }

    // System messages other than sysex, and one-byte messages, stop here.
    if (raw[0] >= 0xf0 || size < 2)
        return;

    const std::lock_guard<std::mutex> sl (lock);
    const int channel = (raw[0] & 0x0f) + 1;

    // receiveChannel 0 accepts all channels; the channel is 1-based from the status byte's low
    // nibble, so 0x93 is channel 4.
    if (receiveChannel != 0 && channel != receiveChannel)
        return;

    switch (raw[0] & 0xf0)
    {
        case 0x90:
        case 0x80:
            // A note-on with velocity 0 counts as a note-off.
            if (size >= 3)
                sounding[(size_t) (raw[1] & 0x7f)] = (raw[0] & 0xf0) == 0x90 && raw[2] > 0;

            break;

        case 0xa0:
            if (size >= 3)
                polyPressures[(size_t) (raw[1] & 0x7f)] = raw[2] & 0x7f;

            break;

        case 0xd0:
            channelPressure = raw[1] & 0x7f;
            break;

        case 0xe0:
            // data1 supplies the low 7 bits; for example, 0x00 then 0x40 gives 8192.
            if (size >= 3)
                pitchBend = (raw[1] & 0x7f) | ((raw[2] & 0x7f) << 7);

            break;

        case 0xb0:
        {
            if (size < 3)
                return;

            const int value = raw[2];
            // Every controller value is stored, including the NRPN and bank-select ones handled
            // below.
            controllers[(size_t) (raw[1] & 0x7f)] = value;

            switch (raw[1])
            {
                case 120:
                case 123:
                    sounding.fill (false);
                    break;

                // 99, 98 and 6 only store parts, which persist; nothing is applied until 38
                // arrives.
                case 99: reg99 = value; break;
                case 98: reg98 = value; break;
                case 6:  reg6 = value;  break;
                case 32: pendingBank = value; break;

                case 38:
                {
                    // For example, 99=3, 98=4, 6=0 and then 38=100 gives number 388 with value
                    // 100; it is logged even if nothing maps it.
                    const int number = reg99 * 128 + reg98;
                    const int full = reg6 * 128 + value;
                    appliedNrpns.push_back ({ number, full });

                    if (juce::isPositiveAndBelow (number, (int) byteOfNrpn.size()))
                    {
                        const auto byte = byteOfNrpn[(size_t) number];

                        if (juce::isPositiveAndBelow (byte, (int) editBuffer.size()))
                            editBuffer[(size_t) byte] = (juce::uint8) full;
                    }

                    // A number in the global table also sets that global byte, with the value cut
                    // to a byte.
                    for (auto& entry : globalNrpns)
                        if (entry[0] == number)
                            globals[(size_t) entry[1]] = (juce::uint8) full;

                    break;
                }

                default:
                    break;
            }

            break;
        }

        case 0xc0:
            // With a pending bank above 2 the program change is ignored; pendingBank stays set for
            // later program changes.
            if (pendingBank <= 2)
            {
                currentBank = pendingBank;
                currentProgram = raw[1] & 0x7f;
                editBuffer = banks[(size_t) (currentBank * 128 + currentProgram)];
            }

            break;

        default:
            break;
    }
}

void SimulatedSynth::receiveSysex (const juce::uint8* data, int size)
{
    std::vector<juce::uint8> reply;

    {
        const std::lock_guard<std::mutex> sl (lock);
        // Every sysex is logged, even when silent or unrecognised.
        receivedSysex.emplace_back (data, data + size);

        // Acts only on messages with these second and third bytes, an end byte of 0xf7 and at
        // least 5 bytes; silent drops all of them.
        if (silent || size < 5 || data[1] != 0x01 || data[2] != 0x25 || data[size - 1] != 0xf7)
            return;

        // Each branch needs an exact size. The 300- and 298-byte dumps are a 6- or 4-byte header,
        // 293 packed bytes and the end byte, as makeProgramDump and makeEditBufferDump build them.
        if (data[3] == 0x0e && size == 5)
        {
            reply = makeGlobalDump (globals.data(), numGlobalValues);
        }
        else if (data[3] == 0x05 && size == 7 && data[4] <= 2 && data[5] <= 127)
        {
            const int bank = redirectBank >= 0 ? redirectBank : data[4];
            const int program = redirectBank >= 0 ? redirectProgram : data[5];
            reply = makeProgramDump (bank, program, banks[(size_t) (bank * 128 + program)]);
        }
        else if (data[3] == 0x06 && size == 5)
        {
            reply = makeEditBufferDump (editBuffer);
        }
        else if (data[3] == 0x02 && size == 300 && data[4] <= 2 && data[5] <= 127)
        {
            // A program dump writes the slot it names; the synthesizer does not answer.
            banks[(size_t) (data[4] * 128 + data[5])] = unpack (data + 6);
        }
        else if (data[3] == 0x03 && size == 298)
        {
            // An edit-buffer dump from the editor becomes the sound being played.
            editBuffer = unpack (data + 4);
        }
    }

    // answer takes the lock again, so it is called only after the lock is released here.
    if (! reply.empty())
        answer (std::move (reply));
}

void SimulatedSynth::answer (std::vector<juce::uint8> bytes)
{
    Fault currentFault;
    int delay;

    {
        const std::lock_guard<std::mutex> sl (lock);
        currentFault = fault;
        delay = replyDelayMs;
    }

    // Faults alter the finished reply: a changed second or third byte, ten bytes removed before
    // the end byte, the end byte dropped, or a fixed different message.
    switch (currentFault)
    {
        case Fault::none:          break;
        case Fault::wrongMaker:    bytes[1] = 0x02; break;
        case Fault::wrongModel:    bytes[2] = 0x26; break;
        case Fault::truncated:     bytes.erase (bytes.end() - 11, bytes.end() - 1); break;
        case Fault::unterminated:  bytes.pop_back(); break;
        case Fault::identityReply: bytes = { 0xf0, 0x7e, 0x7f, 0x06, 0x02, 0x01, 0x25, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xf7 }; break;
    }

    const juce::MidiMessage message (bytes.data(), (int) bytes.size());
    const std::lock_guard<std::mutex> sl (lock);

    // While answers are held they wait in heldAnswers and get a due time only when
    // holdAnswers(false) queues them.
    if (holding)
        heldAnswers.push_back (message);
    else
        queueAnswerLocked (message, nowMs() + delay);
}

void SimulatedSynth::queueAnswerLocked (const juce::MidiMessage& message, double earliestMs)
{
    // Each answer is due no earlier than earliestMs and at least answerPaceMs after the previous
    // one; for example, previous 1000, pace 20 and earliest 1005 give 1020.
    lastAnswerDueMs = juce::jmax (earliestMs, lastAnswerDueMs + answerPaceMs);
    outgoing.push_back ({ message, lastAnswerDueMs });
}

//==============================================================================
// Packed format: groups of one byte holding the top bits of the next seven (bit k for
// data byte k), then the seven bytes with their top bit cleared; the last group carries
// the remaining four bytes.
std::array<juce::uint8, 293> SimulatedSynth::pack (const Record& record)
{
    // The jassert holds for a 256-byte record: 36 groups of 1+7 bytes plus a final 1+4, so 288 + 5
    // = 293.
    std::array<juce::uint8, 293> packed {};
    size_t out = 0;

    for (size_t start = 0; start < record.size(); start += 7)
    {
        const size_t count = std::min<size_t> (7, record.size() - start);
        juce::uint8 topBits = 0;

        for (size_t k = 0; k < count; ++k)
            if ((record[start + k] & 0x80) != 0)
                topBits = (juce::uint8) (topBits | (1u << k));

        packed[out++] = topBits;

        for (size_t k = 0; k < count; ++k)
            packed[out++] = (juce::uint8) (record[start + k] & 0x7f);
    }

    jassert (out == packed.size());
    return packed;
}

SimulatedSynth::Record SimulatedSynth::unpack (const juce::uint8* packed)
{
    Record record {};
    size_t in = 0;

    for (size_t start = 0; start < record.size(); start += 7)
    {
        const size_t count = std::min<size_t> (7, record.size() - start);
        const auto topBits = packed[in++];

        for (size_t k = 0; k < count; ++k)
            record[start + k] = (juce::uint8) ((packed[in++] & 0x7f) | (((topBits >> k) & 1) << 7));
    }

    return record;
}

std::vector<juce::uint8> SimulatedSynth::makeProgramDump (int bank, int program, const Record& record)
{
    // Header, packed record and end byte make 6 + 293 + 1 = 300 bytes, the size receiveSysex
    // accepts as a program dump.
    std::vector<juce::uint8> dump { 0xf0, 0x01, 0x25, 0x02, (juce::uint8) bank, (juce::uint8) program };
    const auto packed = pack (record);
    dump.insert (dump.end(), packed.begin(), packed.end());
    dump.push_back (0xf7);
    return dump;
}

std::vector<juce::uint8> SimulatedSynth::makeEditBufferDump (const Record& record)
{
    // 4 + 293 + 1 = 298 bytes, the size receiveSysex accepts as an edit-buffer dump.
    std::vector<juce::uint8> dump { 0xf0, 0x01, 0x25, 0x03 };
    const auto packed = pack (record);
    dump.insert (dump.end(), packed.begin(), packed.end());
    dump.push_back (0xf7);
    return dump;
}

std::vector<juce::uint8> SimulatedSynth::makeGlobalDump (const juce::uint8* values, int numValues)
{
    std::vector<juce::uint8> dump { 0xf0, 0x01, 0x25, 0x0f };

    // Each value goes out as two nibbles, low first, so 0xA7 gives 0x07 then 0x0A. Indices from
    // 100 on send their own index cut to a byte, so 130 gives 0x02, 0x08.
    for (int i = 0; i < numValues; ++i)
    {
        const auto value = i < 100 ? values[i] : (juce::uint8) i;
        dump.push_back ((juce::uint8) (value & 0x0f));
        dump.push_back ((juce::uint8) (value >> 4));
    }

    dump.push_back (0xf7);
    return dump;
}
