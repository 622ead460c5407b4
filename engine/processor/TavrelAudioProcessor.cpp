#include "TavrelAudioProcessor.h"

#include "HostParameter.h"
#include "HostParameters.h"
#include "HostStateBlocks.h"
#include "model/SYN_Program.h"
#include "TavrelAudioProcessorEditor.h"

#include <cmath>
#include <cstring>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int editorDesignWidth = 1148;

bool isOnMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

/** Appends an event that is known to come at or after every event already in the buffer:
    the host's MIDI arrives sorted, and MidiBuffer::addEvent would search the whole buffer
    for each one. Never grows the buffer past reservedBytes, the size it was given with
    ensureSize: false, adding nothing, when the event does not fit.
*/
bool appendInOrder (juce::MidiBuffer& buffer, int reservedBytes, const juce::uint8* data, int numBytes,
                    int samplePosition, int& lastPosition)
{
    constexpr int eventHeaderBytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16));

    if (numBytes <= 0 || numBytes > 0xffff || buffer.data.size() + eventHeaderBytes + numBytes > reservedBytes)
        return false;

    if (! buffer.isEmpty() && samplePosition < lastPosition)
    {
        buffer.addEvent (data, numBytes, samplePosition);
        return true;
    }

    lastPosition = samplePosition;

    const auto position = (juce::int32) samplePosition;
    const auto size = (juce::uint16) numBytes;
    auto& bytes = buffer.data;
    const auto start = bytes.size();
    bytes.insertMultiple (start, 0, (int) (sizeof (position) + sizeof (size)) + numBytes);
    auto* dest = bytes.getRawDataPointer() + start;
    std::memcpy (dest, &position, sizeof (position));
    std::memcpy (dest + sizeof (position), &size, sizeof (size));
    std::memcpy (dest + sizeof (position) + sizeof (size), data, (size_t) numBytes);
    return true;
}

/** Controllers that host MIDI thru leaves out: the synthesizer's NRPN registers, bank select. */
bool isHeldBackFromThru (const juce::uint8* data, int numBytes) noexcept
{
    const auto kind = data[0] & 0xf0;

    if (data[0] < 0xf0 && kind == 0xc0)
        return true;

    if (data[0] < 0xf0 && kind == 0xb0 && numBytes >= 2)
    {
        const auto controller = data[1];
        return controller == 6 || controller == 32 || controller == 38 || controller == 98 || controller == 99;
    }

    return false;
}
} // namespace

//==============================================================================
MidiCntrState::Options TavrelAudioProcessor::makeEngineOptions (bool controllerBuild,
                                                                std::shared_ptr<PortDriver> driver,
                                                                int hostIsLogic)
{
    MidiCntrState::Options options;
    options.portDriver = std::move (driver);
    options.controllerBuild = controllerBuild;
    options.hostIsLogic = hostIsLogic;
    return options;
}

TavrelAudioProcessor::TavrelAudioProcessor (bool isControllerBuild, std::shared_ptr<PortDriver> portDriver, int hostIsLogic)
    : TavrelAudioProcessor (isControllerBuild, makeEngineOptions (isControllerBuild, std::move (portDriver), hostIsLogic))
{
}

TavrelAudioProcessor::TavrelAudioProcessor (bool isControllerBuild, MidiCntrState::Options engineOptions)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), false)),
      controllerBuild (isControllerBuild),
      engine ((engineOptions.controllerBuild = isControllerBuild, std::move (engineOptions)))
{
    hostPosition.resetToDefault();

    for (auto& value : controllerValues)
        value = 0;

    controllerValues[(size_t) HostParameterIndex::volume] = 100;

    // Where the synthesizer's and the editor's wheels rest; nothing is sent for it.
    controllerValues[(size_t) HostParameterIndex::pitchBend] = pitchBendCentre;

    {
        // Each parameter's default: the default program's byte, or the start value.
        const SYN_Program defaultProgram;

        for (int index = 0; index < HostParameters::numParameters; ++index)
        {
            const auto start = index < HostParameters::numProgramBytes ? (int) defaultProgram.programData[index]
                                                                       : controllerValues[(size_t) index].load();
            const auto divisor = HostParameters::getDivisor (engine.paramInfo, index);
            addParameter (new HostParameter (*this, index, HostParameters::toNormalised (start, divisor)));
        }
    }

    if (controllerBuild)
    {
        controllerProcessing = std::make_unique<ControllerProcessing> (engine);
    }
    else
    {
        clockState = std::make_unique<ClockMessages>();
        clockBuffer.ensureSize (clockBufferBytes);
        thruBuffer.ensureSize (thruBufferBytes);
    }

    drainedChanges.ensureStorageAllocated (MidiCntrState::paramChangeListCapacity);
    drainedEvents.ensureStorageAllocated (audioThreadEvents.getCapacity());

    setLatencySamples (0);

    auto presetBank = std::make_unique<Bank_Program> ("Program Bank");
    presetBank->initialiseWithDefaultPrograms();

    // A program the engine loads (the editor's choice, the synthesizer's) replaces the
    // edits still waiting for the bank lock that the synthesizer had before it, as the
    // processor's own loads do. Their events, still queued, would show them again: the
    // editor reloads the program after them.
    engine.setEditBufferReplacedCallback ([this] (MidiCntrState::LoadNumber firstEditKept)
    {
        hostReporter.programLoaded();
        editBufferEdits.programLoaded (firstEditKept);

        if (audioThreadEvents.size() > 0)
            queueEvent (EventType::editBufferReloaded, 0, 0, 0);
    });

    // From here on the engine handles incoming MIDI.
    engine.setPresetBank (std::move (presetBank));

    editBufferEdits.applyWaiting();

    {
        HostReporter::Values values;
        readCurrentValues (values);
        hostReporter.setShownState (values);
    }

    audioEventDrain.start (audioEventDrainMs);
}

TavrelAudioProcessor::~TavrelAudioProcessor()
{
    // Nothing may call back into a half-destroyed processor, nor tell the host of anything
    // once the host has begun to tear it down: the timers and the MIDI input stop before
    // any member goes.
    audioEventDrain.detach();
    engine.getPorts().closeInput();
    engine.setEditBufferReplacedCallback (nullptr);

    hostReporter.endAllGestures();
}

juce::Point<int> TavrelAudioProcessor::getInitialEditorSize (int userAreaWidth) noexcept
{
    return userAreaWidth < editorDesignWidth ? juce::Point<int> (975, 595)
                                             : juce::Point<int> (editorDesignWidth, 700);
}

//==============================================================================
const juce::String TavrelAudioProcessor::getName() const
{
    return "Zeriz ORU";
}

bool TavrelAudioProcessor::mayReachSynth() const noexcept
{
    // An offline render runs faster than real time: the synthesizer cannot follow it.
    return ! isNonRealtime() || isOnMessageThread();
}

int TavrelAudioProcessor::getMidiDelayMs() const noexcept
{
    return controllerBuild ? 0 : engine.getMidiDelayMs();
}

int TavrelAudioProcessor::getEditBufferByte (int index) const noexcept
{
    return editBufferEdits.getByte (index);
}

int TavrelAudioProcessor::getControllerValue (int index) const noexcept
{
    if (index < HostParameterIndex::program || index >= HostParameters::numParameters)
        return 0;

    return controllerValues[(size_t) index].load();
}

bool TavrelAudioProcessor::isGestureOpen (int index) const noexcept
{
    return hostReporter.isGestureOpen (index);
}

//==============================================================================
void TavrelAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    setLatencySamples (0);

    if (controllerProcessing != nullptr)
    {
        controllerProcessing->prepare (sampleRate, maximumBlockSize);
        return;
    }

    engine.setPlaybackDetails (sampleRate, maximumBlockSize);
    releaseResources();
}

void TavrelAudioProcessor::releaseResources()
{
    if (controllerProcessing != nullptr)
    {
        controllerProcessing->release();
        return;
    }

    {
        const juce::SpinLock::ScopedLockType sl (clockLock);
        clockState->setClockEnabled (engine.clockOn.load());
        lastClockDueMs = 0.0;
    }

    {
        // The notes still held on the synthesizer are released before they are forgotten,
        // after everything already on its way to it.
        const juce::ScopedLock sl (engine.getMidiLock());
        auto& ports = engine.getPorts();

        if (collectThruNoteOffs() && ports.isOutputOpen())
            ports.sendBlock (thruBuffer, juce::jmax (juce::Time::getMillisecondCounterHiRes() + getMidiDelayMs(), lastThruDueMs),
                             engine.sampleRate.load());

        thruBuffer.clear();
        thruNotesAwaitRealTime = false;
        lastThruDueMs = 0.0;
    }

    engine.resetNotes();
}

void TavrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    hostReporter.blockBegins();

    if (! isNonRealtime())
        sendWhatTheRenderHeldBack();

    if (controllerProcessing != nullptr)
    {
        controllerProcessing->processBlock (buffer, midi, getTotalNumInputChannels());
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    renderingOffline = isNonRealtime();
    bypassed = false;

    {
        auto rate = std::floor (getSampleRate());

        if (! (rate > 0.0))
            rate = engine.sampleRate.load();

        if (rate != engine.sampleRate.load())
        {
            engine.sampleRate = rate;
            engine.sampleRateCode = MidiCntrState::getSampleRateCode (rate);
        }

        engine.blockSize = numSamples;

        updateHostPosition();
        sendClock (rate, numSamples);

        const juce::ScopedLock sl (engine.getMidiLock());

        if (thruNotesAwaitRealTime && ! renderingOffline)
            releaseThruNotes (rate, numSamples);

        handleHostMidi (midi, rate, numSamples);
        midi.clear();
        engine.synthNoteBuffer.moveInto (midi, numSamples);
    }

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}

void TavrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    hostReporter.blockBegins();

    if (! isNonRealtime())
        sendWhatTheRenderHeldBack();

    if (controllerProcessing != nullptr)
    {
        controllerProcessing->processBlockBypassed (buffer, midi, getTotalNumInputChannels());
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    renderingOffline = isNonRealtime();

    {
        auto rate = std::floor (getSampleRate());

        if (! (rate > 0.0))
            rate = engine.sampleRate.load();

        // The clock sees a transport stopped where bypass began: one Stop if it was
        // running, and a clean Continue from the song position once bypass ends.
        if (! bypassed)
            bypassPosition = hostPosition.ppqPosition;

        updateHostPosition();
        hostPosition.isPlaying = false;
        hostPosition.isRecording = false;
        hostPosition.ppqPosition = bypassPosition;
        sendClock (rate, numSamples);

        const juce::ScopedLock sl (engine.getMidiLock());
        releaseThruNotes (rate, numSamples);
        engine.synthNoteBuffer.clear();
    }

    bypassed = true;
    midi.clear();

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}

void TavrelAudioProcessor::releaseThruNotes (double rate, int numSamples)
{
    // An offline render runs ahead of the synthesizer: the notes stay held in the table
    // until real time returns.
    thruNotesAwaitRealTime = renderingOffline;

    if (renderingOffline)
        return;

    auto& ports = engine.getPorts();

    if (collectThruNoteOffs() && ports.isOutputOpen())
    {
        engine.outputActivity = true;
        ports.sendBlock (thruBuffer, orderedStartMs (lastThruDueMs, thruBuffer, rate, numSamples), rate);
    }

    thruBuffer.clear();
}

bool TavrelAudioProcessor::collectThruNoteOffs() noexcept
{
    thruBuffer.clear();
    int lastPosition = 0;
    const auto status = (juce::uint8) MIDI_PORTS_Control::makeStatus (0x80, engine.getMidiChannel());

    for (int note = 0; note < (int) engine.noteTable.size(); ++note)
    {
        if (engine.noteTable[(size_t) note] == 0)
            continue;

        engine.noteTable[(size_t) note] = 0;
        const juce::uint8 noteOff[] = { status, (juce::uint8) note, 0 };
        appendInOrder (thruBuffer, thruBufferBytes, noteOff, 3, 0, lastPosition);
    }

    return ! thruBuffer.isEmpty();
}

void TavrelAudioProcessor::updateHostPosition()
{
    hostPosition.resetToDefault();

    auto* playHead = getPlayHead();

    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    hostPosition.bpm = position->getBpm().orFallback (120.0);
    hostPosition.ppqPosition = position->getPpqPosition().orFallback (0.0);
    hostPosition.isPlaying = position->getIsPlaying();
    hostPosition.isRecording = position->getIsRecording();
    hostPosition.isLooping = position->getIsLooping();

    if (const auto loop = position->getLoopPoints())
    {
        hostPosition.ppqLoopStart = loop->ppqStart;
        hostPosition.ppqLoopEnd = loop->ppqEnd;
    }
}

void TavrelAudioProcessor::sendClock (double rate, int numSamples)
{
    const juce::SpinLock::ScopedLockType sl (clockLock);
    auto& ports = engine.getPorts();

    if (! ports.isOutputOpen() || renderingOffline)
        return;

    clockState->setClockEnabled (engine.clockOn.load());
    clockBuffer.clear();
    clockState->process (hostPosition, rate, numSamples, clockBuffer, clockBufferBytes / ClockMessages::bytesPerEvent);

    if (clockBuffer.isEmpty())
        return;

    engine.outputActivity = true;
    ports.sendBlock (clockBuffer, orderedStartMs (lastClockDueMs, clockBuffer, rate, numSamples), rate);
    clockBuffer.clear();
}

void TavrelAudioProcessor::handleHostMidi (const juce::MidiBuffer& midi, double rate, int numSamples)
{
    auto& ports = engine.getPorts();
    const bool thru = engine.hostToSynthThru.load() && ports.isOutputOpen() && ! renderingOffline;

    thruBuffer.clear();
    int lastThruPosition = 0;
    double thruStartMs = -1.0;

    // One start time for the whole block keeps the host's order: a note off never
    // overtakes its note on, even when the block leaves in several buffers.
    auto sendThru = [&]
    {
        if (thruBuffer.isEmpty())
            return;

        engine.outputActivity = true;

        if (thruStartMs < 0.0)
            thruStartMs = orderedStartMs (lastThruDueMs, thruBuffer, rate, numSamples);
        else if (rate > 0.0)
            lastThruDueMs = juce::jmax (lastThruDueMs, thruStartMs + thruBuffer.getLastEventTime() * 1000.0 / rate);

        ports.sendBlock (thruBuffer, thruStartMs, rate);
        thruBuffer.clear();
    };

    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        const auto numBytes = metadata.numBytes;

        if (numBytes < 1)
            continue;

        const int status = data[0];
        const int kind = status & 0xf0;
        const int channel = status < 0xf0 ? (status & 0x0f) + 1 : 0;
        const int first = numBytes > 1 ? data[1] : 0;
        const int second = numBytes > 2 ? data[2] : 0;
        const bool isChannelMessage = status >= 0x80 && status < 0xf0;

        if (thru && ! isHeldBackFromThru (data, numBytes))
        {
            // A full buffer leaves at once; what is larger than all of it is lost and counted.
            if (! appendInOrder (thruBuffer, thruBufferBytes, data, numBytes, metadata.samplePosition, lastThruPosition))
            {
                sendThru();

                if (! appendInOrder (thruBuffer, thruBufferBytes, data, numBytes, metadata.samplePosition, lastThruPosition))
                    ports.countLostMessages (1);
            }

            if (isChannelMessage && (kind == 0x90 || kind == 0x80) && numBytes >= 3)
                engine.noteTable[(size_t) (first & 0x7f)] = (juce::uint8) (kind == 0x90 && second > 0 ? 1 : 0);
        }

        if (! isChannelMessage)
            continue;

        switch (kind)
        {
            case 0xb0:
                if (first == 32)
                {
                    if (second != engine.synthBank.load())
                        selectSynthProgram (second, engine.synthProgram.load(), ! renderingOffline);
                }
                else if (first != 0)
                {
                    queueEvent (EventType::controller, channel, first, second);
                }
                break;

            case 0xc0:
                if ((first & 0x7f) != engine.synthProgram.load())
                    selectSynthProgram (engine.synthBank.load(), first & 0x7f, ! renderingOffline);
                break;

            case 0x90:
                if (second > 0)
                    queueEvent (EventType::noteOn, channel, first, second);
                else
                    queueEvent (EventType::noteOff, channel, first, 0);
                break;

            case 0x80:
                queueEvent (EventType::noteOff, channel, first, 0);
                break;

            case 0xe0:
                queueEvent (EventType::pitchBend, channel, 0, second);
                break;

            default:
                break;
        }
    }

    sendThru();
}

double TavrelAudioProcessor::orderedStartMs (double& lastDueMs, const juce::MidiBuffer& buffer, double rate,
                                             int numSamples) const noexcept
{
    // A host that calls blocks a little faster than real time would otherwise let a
    // block's first message leave before the previous block's last one. Never more than a
    // block later than now plus the delay, though: after a render faster than real time
    // the due times would otherwise run minutes ahead.
    const auto nowMs = juce::Time::getMillisecondCounterHiRes() + getMidiDelayMs();
    const auto blockMs = rate > 0.0 ? juce::jmax (0, numSamples) * 1000.0 / rate : 0.0;
    const auto startMs = juce::jlimit (nowMs, nowMs + blockMs, lastDueMs);
    lastDueMs = startMs + (rate > 0.0 ? buffer.getLastEventTime() * 1000.0 / rate : 0.0);
    return startMs;
}

//==============================================================================
void TavrelAudioProcessor::queueEvent (int type, int b, int c, int d) noexcept
{
    audioThreadEvents.push (CntrEventWord::make (type, b, c, d));
}

void TavrelAudioProcessor::deliverAudioThreadEvents()
{
    // Edits first: the events that follow announce them.
    editBufferEdits.applyWaiting();

    drainedEvents.clearQuick();
    audioThreadEvents.takeAll (drainedEvents);

    for (auto word : drainedEvents)
        engine.postEvent (CntrEventWord::getType (word), CntrEventWord::getChannel (word),
                          CntrEventWord::getFirst (word), CntrEventWord::getSecond (word));

    hostReporter.tellHostOfOtherChanges ([this] (HostReporter::Values& values) { readCurrentValues (values); });
}

void TavrelAudioProcessor::readCurrentValues (HostReporter::Values& values) const
{
    using namespace HostParameterIndex;

    editBufferEdits.getBytes (values.data(), numProgramBytes);

    for (int i = numProgramBytes; i < numParameters; ++i)
        values[(size_t) i] = controllerValues[(size_t) i].load();
}

void TavrelAudioProcessor::selectSynthProgram (int bank, int program, bool sendToSynth) noexcept
{
    if (! juce::isPositiveAndBelow (bank, 3) || ! juce::isPositiveAndBelow (program, 128))
        return;

    // Counted first: a synthesizer edit read before it is replaced by this program.
    engine.countProgramReplacement();
    hostReporter.programLoaded();

    {
        // Sent before it is loaded: an answer to a request sent before it, taken from here
        // on, is not the sound. An edit from the editor comes before or after both.
        const juce::SpinLock::ScopedLockType sl (sendAndApplyLock);

        if (sendToSynth)
            sendSelection (bank, program);
        else
            unsentRenderChanges.holdSelection (HostParameters::numProgramBytes);

        engine.synthBank = bank;
        engine.synthProgram = program;
        editBufferEdits.applyWithoutWaiting (EditBufferEdits::Edit::make (EditBufferEdits::Edit::loadSynthProgram, bank, program));
    }

    queueEvent (EventType::editBufferReloaded, 0, 0, 0);
}

void TavrelAudioProcessor::sendSelection (int bank, int program) noexcept
{
    engine.getPorts().sendProgramSelection (engine.getMidiChannel(), bank, program & 0x7f);
}

void TavrelAudioProcessor::sendControllerValue (int index, int value) noexcept
{
    using namespace HostParameterIndex;

    if (index < firstAftertouch)
        engine.getPorts().sendController (engine.getMidiChannel(), index - firstController, value);
    else if (index < pitchBend)
        sendAftertouchOrPressure (0xa0, index - firstAftertouch, value);
    else if (index == pitchBend)
        engine.getPorts().sendPitchBend (engine.getMidiChannel(), value);
    else
        sendAftertouchOrPressure (0xd0, value, -1);
}

void TavrelAudioProcessor::sendWhatTheRenderHeldBack() noexcept
{
    using namespace HostParameterIndex;

    if (! unsentRenderChanges.takeAny())
        return;

    // The selection first: the synthesizer loads the whole program, then takes the edits.
    if (unsentRenderChanges.takeSelection())
        sendSelection (engine.synthBank.load(), engine.synthProgram.load());

    for (int index = 0; index < numParameters; ++index)
    {
        const auto before = unsentRenderChanges.take (index);

        if (before == UnsentRenderChanges::notHeld)
            continue;

        const auto value = index < numProgramBytes ? editBufferEdits.getByte (index)
                                                   : controllerValues[(size_t) index].load();

        if (value == before)
            continue;

        if (index < numProgramBytes)
            engine.sendNrpnCached (engine.paramInfo.getNrpnNumber (index), value, getMidiDelayMs(), engine.sampleRate.load());
        else
            sendControllerValue (index, value);
    }
}

void TavrelAudioProcessor::sendAftertouchOrPressure (int status, int firstData, int secondData)
{
    const auto channel = engine.getMidiChannel();
    auto& ports = engine.getPorts();

    if (channel < 0 || channel > 16 || ! ports.isOutputOpen())
        return;

    const auto statusByte = status + juce::jmax (0, channel - 1);

    if (secondData < 0)
        ports.sendMessageNow (juce::MidiMessage (statusByte, firstData & 0x7f));
    else
        ports.sendMessageNow (juce::MidiMessage (statusByte, firstData & 0x7f, secondData & 0x7f));
}

//==============================================================================
float TavrelAudioProcessor::getHostValue (int index) const noexcept
{
    if (! juce::isPositiveAndBelow (index, HostParameters::numParameters))
        return 0.0f;

    const auto divisor = HostParameters::getDivisor (engine.paramInfo, index);

    if (index < HostParameters::numProgramBytes)
        return HostParameters::toNormalised (editBufferEdits.getByte (index), divisor);

    return HostParameters::toNormalised (controllerValues[(size_t) index].load(), divisor);
}

juce::String TavrelAudioProcessor::getHostValueText (int index) const
{
    if (! juce::isPositiveAndBelow (index, HostParameters::numParameters))
        return {};

    if (index < HostParameters::numProgramBytes)
        return getHostTextForValue (index, editBufferEdits.getByte (index));

    return getHostTextForValue (index, controllerValues[(size_t) index].load());
}

juce::String TavrelAudioProcessor::getHostTextForValue (int index, int value) const
{
    using namespace HostParameterIndex;

    if (! juce::isPositiveAndBelow (index, HostParameters::numParameters))
        return {};

    if (index < numProgramBytes)
        return HostParameters::getProgramByteText (index, engine.paramInfo.getDisplayCode (index), value);

    if (index == bank)
        return HostParameters::getBankLetter (value);

    if (index == program)
    {
        const auto bankIndex = controllerValues[(size_t) bank].load();
        juce::String name;

        {
            const juce::ScopedLock sl (engine.getBankLock());

            if (auto* mirror = engine.getBank (bankIndex))
                name = mirror->getProgramName (value);
        }

        return HostParameters::getProgramText (bankIndex, value, name.paddedRight (' ', 16));
    }

    return juce::String (value);
}

void TavrelAudioProcessor::setHostValue (int index, float newValue)
{
    using namespace HostParameterIndex;

    if (! juce::isPositiveAndBelow (index, HostParameters::numParameters))
        return;

    // The framework's echo of a value the processor itself reported; the host automating
    // the same parameter from another thread meanwhile is not an echo.
    if (hostReporter.isEchoOfReport (index))
        return;

    const auto divisor = HostParameters::getDivisor (engine.paramInfo, index);
    const auto value = HostParameters::fromNormalised (newValue, divisor);

    // While an edit from the editor or the synthesizer holds this parameter's gesture
    // open, what the host sends for it is its late echo of an earlier step: taking it
    // would set the value back and send the old one to the synthesizer.
    if (hostReporter.isGestureOpen (index))
    {
        hostReporter.hostValueIgnored (index, value);
        return;
    }

    if (index < numProgramBytes)
    {
        // A byte outside its range (sent so by the synthesizer) was reported to the host
        // as the end of the range: the host's echo of that must not change it. A byte that
        // a program load under way replaces counts as changed.
        bool isKnown = true;
        const auto current = editBufferEdits.getByte (index, isKnown);
        const auto shownCurrent = HostParameters::fromNormalised (HostParameters::toNormalised (current, divisor), divisor);

        // What the processor told the host, handed back after a restore, a load or another
        // report replaced it: the value stays, and nothing goes to the synthesizer.
        if (hostReporter.isHandBack (index, value, shownCurrent, isKnown))
            return;

        if (isKnown && (value == current || value == shownCurrent))
            return;

        const auto nrpn = engine.paramInfo.getNrpnNumber (index);

        // Sent before it is applied: a program from the synthesizer arriving in between
        // finds the NRPN on its way and keeps the value, as it keeps an edit applied after.
        if (nrpn >= 0 && mayReachSynth())
        {
            engine.sendNrpnCached (nrpn, value, getMidiDelayMs(), engine.sampleRate.load());
            unsentRenderChanges.forget (index);
        }
        else if (nrpn >= 0)
        {
            unsentRenderChanges.hold (index, isKnown ? current : UnsentRenderChanges::unknownValue);
        }

        editBufferEdits.apply (EditBufferEdits::Edit::make (EditBufferEdits::Edit::setByte, index, value));
        hostReporter.setShownValue (index, value);

        queueEvent (EventType::programByteChanged, 0, index, value);
    }
    else
    {
        if (hostReporter.isHandBack (index, value, controllerValues[(size_t) index].load(), true))
            return;

        const auto previous = controllerValues[(size_t) index].exchange (value);

        if (previous == value)
            return;

        hostReporter.setShownValue (index, value);

        if (index == program)
        {
            selectSynthProgram (engine.synthBank.load(), value, mayReachSynth());
        }
        else if (index == bank)
        {
            engine.synthBank = value;
        }
        else
        {
            if (mayReachSynth())
            {
                sendControllerValue (index, value);
                unsentRenderChanges.forget (index);
            }
            else
            {
                unsentRenderChanges.hold (index, previous);
            }

            const auto channel = engine.getMidiChannel();

            if (index == modWheel)
                queueEvent (EventType::controller, channel, 1, value);
            else if (index == pitchBend)
                queueEvent (EventType::pitchBend, channel, 0, value / 128);
        }
    }

    if (isOnMessageThread())
        deliverAudioThreadEvents();
}

void TavrelAudioProcessor::setParameterFromEditor (int index, int value, bool isFinal, bool sendToSynth)
{
    if (! juce::isPositiveAndBelow (index, HostParameters::numProgramBytes))
        return;

    bool isKnown = true;
    const auto before = editBufferEdits.getByte (index, isKnown);
    const auto stamp = hostReporter.valueAboutToChange (index, before, isKnown);
    const auto nrpn = sendToSynth ? engine.paramInfo.getNrpnNumber (index) : -1;

    {
        // Sent before it is applied, as the host's edits are: a program from the
        // synthesizer arriving in between finds the NRPN on its way and keeps the value.
        // A program the processor selects itself comes before or after both.
        const juce::SpinLock::ScopedLockType sl (sendAndApplyLock);

        if (nrpn >= 0)
            engine.sendNrpnCached (nrpn, value, 0, 0.0);

        editBufferEdits.applyWithoutWaiting (EditBufferEdits::Edit::make (EditBufferEdits::Edit::setByte, index, value));
    }

    if (editBufferEdits.isWaiting())
        editBufferEdits.applyWaiting();

    byteEdited (index, value, stamp, isFinal);
}

void TavrelAudioProcessor::byteEdited (int index, int value, HostReporter::Stamp stamp, bool isFinal)
{
    hostReporter.openGesture (index);
    hostReporter.report (index, value, stamp);
    engine.postEvent (EventType::programByteChanged, 0, index, value);

    if (isFinal)
        hostReporter.endGesture (index);
    else
        hostReporter.scheduleGestureEnd (index);
}

void TavrelAudioProcessor::takeParameterChanges()
{
    drainedChanges.clearQuick();
    engine.paramChangeList.takeAll (drainedChanges);

    for (const auto& change : drainedChanges)
    {
        const auto index = ParamChangeWord::getIndex (change.word);
        const auto value = ParamChangeWord::getValue (change.word);

        if (index < HostParameters::numProgramBytes)
        {
            // The synthesizer sent it before a program it loaded or was sent, which replaced
            // it there: that program replaces it here too.
            const auto edit = EditBufferEdits::Edit::make (EditBufferEdits::Edit::setByte, index, value);
            bool isKnown = true;
            const auto before = editBufferEdits.getByte (index, isKnown);
            const auto stamp = hostReporter.valueAboutToChange (index, before, isKnown);

            if (editBufferEdits.applyUnlessReplaced (edit, change.mark))
                byteEdited (index, value, stamp, false);
        }
        else if (index < HostParameters::numParameters)
        {
            // Stored before the host is told, so nothing is echoed back to the synthesizer.
            const auto limited = juce::jlimit (0, HostParameters::getDivisor (engine.paramInfo, index), value);
            const auto stamp = hostReporter.valueAboutToChange (index, controllerValues[(size_t) index].load());
            controllerValues[(size_t) index] = limited;
            hostReporter.openGesture (index);
            hostReporter.report (index, limited, stamp);
            hostReporter.scheduleGestureEnd (index);
        }
    }
}

//==============================================================================
int TavrelAudioProcessor::getCurrentProgram()
{
    auto index = engine.currentPresetIndex.load();

    if (index < 0)
    {
        engine.currentPresetIndex.compare_exchange_strong (index, 0);
        return 0;
    }

    return index;
}

void TavrelAudioProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, HostStateBlocks::numSlots))
        return;

    // The host handing back a program it was told of before a restore or a choice of the
    // processor's replaced it.
    if (hostReporter.isHandBackOfProgram (index, juce::jmax (0, engine.currentPresetIndex.load())))
        return;

    // The host's own choice: it shows that program already, and choosing back is its own too.
    loadPreset (index, HostReporter::programBytes, true);
}

void TavrelAudioProcessor::setCurrentProgramFromEditor (int index)
{
    if (juce::isPositiveAndBelow (index, HostStateBlocks::numSlots))
        loadPreset (index, HostReporter::programBytes | HostReporter::currentProgram, false);
}

void TavrelAudioProcessor::loadPreset (int index, int replaced, bool chosenByHost)
{
    {
        const HostReporter::ScopedRestore restoring (hostReporter, replaced);
        engine.currentPresetIndex = index;

        if (chosenByHost)
            hostReporter.hostChoseProgram (index);

        // The framework may call this on the audio thread: a plain copy, no posting.
        editBufferEdits.apply (EditBufferEdits::Edit::make (EditBufferEdits::Edit::loadPreset, 0, index));
        queueEvent (EventType::editBufferReloaded, 0, 0, 0);
        queueEvent (EventType::currentPresetChosen, 0, 0, 0);
    }

    if (isOnMessageThread())
        deliverAudioThreadEvents();
}

const juce::String TavrelAudioProcessor::getProgramName (int index)
{
    const juce::ScopedLock sl (engine.getBankLock());

    if (auto* presetBank = engine.getPresetBank())
        return presetBank->getProgramName (index);

    return {};
}

void TavrelAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, HostStateBlocks::numSlots))
        return;

    // The slot becomes current and its program the edit buffer; the controllers stay.
    const HostReporter::ScopedRestore restoring (hostReporter, HostReporter::programBytes | HostReporter::currentProgram);

    {
        const juce::ScopedLock sl (engine.getBankLock());

        if (auto* presetBank = engine.getPresetBank())
            presetBank->setProgramName (index, newName);

        // The slot's program replaces the edit buffer and every edit still waiting for it.
        editBufferEdits.discardWaiting();
    }

    engine.currentPresetIndex = index;
    engine.loadCurrentProgram();
    editBufferEdits.applyWaiting();
}

//==============================================================================
juce::String TavrelAudioProcessor::getPresetHeader()
{
    return HostStateBlocks::getPresetHeader();
}

juce::String TavrelAudioProcessor::getBankHeader()
{
    return HostStateBlocks::getBankHeader();
}

void TavrelAudioProcessor::appendStringToBlock (const juce::String& text, juce::MemoryBlock& block)
{
    HostStateBlocks::appendStringToBlock (text, block);
}

void TavrelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    processorState.append (destData, true);
}

void TavrelAudioProcessor::getPresetBankBlob (juce::MemoryBlock& destData)
{
    processorState.append (destData, false);
}

void TavrelAudioProcessor::loadPresetBankSlots (const void* data, int sizeInBytes)
{
    processorState.restoreSlots (data, sizeInBytes);
}

void TavrelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // Only the host calls this: what is told meanwhile reaches it not, and it reads every
    // value once the call returns.
    const HostReporter::ScopedHostSetsState hostSetsState (hostReporter);

    {
        const HostReporter::ScopedRestore restoring (hostReporter, HostReporter::everything);

        if (processorState.restore (data, sizeInBytes))
        {
            queueEvent (EventType::editBufferReloaded, 0, 0, 0);
            queueEvent (EventType::currentPresetChosen, 0, 0, 0);
        }
    }

    if (isOnMessageThread())
        deliverAudioThreadEvents();
}

void TavrelAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    processorState.appendCurrentProgram (destData);
}

void TavrelAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    // A preset into the current slot and the edit buffer: nothing else changes.
    const HostReporter::ScopedRestore restoring (hostReporter, HostReporter::programBytes);
    processorState.restoreCurrentProgram (data, sizeInBytes);
}

//==============================================================================
juce::AudioProcessorEditor* TavrelAudioProcessor::createEditor()
{
    if (editorWidth <= 0 || editorHeight <= 0)
    {
        auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const auto size = getInitialEditorSize (display != nullptr ? display->userArea.getWidth() : editorDesignWidth);
        editorWidth = size.x;
        editorHeight = size.y;
    }

    return new TavrelAudioProcessorEditor (*this);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
