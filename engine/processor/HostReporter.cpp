#include "HostReporter.h"

#include "HostParameters.h"
#include "HostStateBlocks.h"
#include "engine/MidiCntrState.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

HostReporter::HostReporter (juce::AudioProcessor& p, MidiCntrState& e)
    : processor (p), engine (e)
{
    pendingGestures.ensureStorageAllocated (numParameters);
}

HostReporter::~HostReporter()
{
    gestureTimer.detach();
}

void HostReporter::setShownState (const Values& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        valuesShownToHost[i] = values[i];

    presetNamesShownToHost = hashPresetNames();
    programShownToHost = juce::jmax (0, engine.currentPresetIndex.load());
}

void HostReporter::setShownValue (int index, int value) noexcept
{
    if (juce::isPositiveAndBelow (index, numParameters))
        valuesShownToHost[(size_t) index] = value;
}

void HostReporter::report (int index, int value)
{
    const auto divisor = HostParameters::getDivisor (engine.paramInfo, index);

    valuesShownToHost[(size_t) index] = value;
    reportingThread = juce::Thread::getCurrentThreadId();
    indexBeingReported = index;
    processor.setParameterNotifyingHost (index, HostParameters::toNormalised (value, divisor));
    indexBeingReported = -1;
    reportingThread = nullptr;
}

bool HostReporter::isEchoOfReport (int index) const noexcept
{
    return index == indexBeingReported.load() && reportingThread.load() == juce::Thread::getCurrentThreadId();
}

//==============================================================================
void HostReporter::openGesture (int index)
{
    if (gestureOpen[(size_t) index] == 0)
    {
        gestureOpen[(size_t) index] = 1;
        processor.beginParameterChangeGesture (index);
    }
}

void HostReporter::scheduleGestureEnd (int index)
{
    pendingGestures.addIfNotAlreadyThere ((juce::uint16) index);
    gestureTimer.start (gestureTimerMs);
}

void HostReporter::endGesture (int index)
{
    if (gestureOpen[(size_t) index] != 0)
    {
        gestureOpen[(size_t) index] = 0;
        processor.endParameterChangeGesture (index);
    }
}

void HostReporter::endPendingGestures()
{
    for (auto index : pendingGestures)
        endGesture (index);

    pendingGestures.clearQuick();
    gestureTimer.stop();
}

void HostReporter::endAllGestures()
{
    gestureTimer.stop();

    for (int index = 0; index < numParameters; ++index)
        endGesture (index);

    pendingGestures.clearQuick();
}

bool HostReporter::isGestureOpen (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, (int) gestureOpen.size()) && gestureOpen[(size_t) index] != 0;
}

//==============================================================================
juce::uint64 HostReporter::hashPresetNames() const
{
    const juce::ScopedLock sl (engine.getBankLock());
    auto* presetBank = engine.getPresetBank();

    if (presetBank == nullptr)
        return 0;

    // FNV-1a over the name bytes of every slot.
    juce::uint64 hash = 14695981039346656037ull;
    const auto& data = presetBank->bankData;

    for (int slot = 0; slot < HostStateBlocks::numSlots; ++slot)
    {
        for (int i = ProgramRecord::nameStart; i < ProgramRecord::nameStart + ProgramRecord::nameLength; ++i)
        {
            const auto position = slot * HostStateBlocks::programSize + i;
            hash = (hash ^ (juce::uint64) (position < data.size() ? data.getUnchecked (position) : 0)) * 1099511628211ull;
        }
    }

    return hash;
}

void HostReporter::tellHostOfOtherChanges (const std::function<void (Values&)>& readCurrentValues)
{
    // What the host saw is read before the values: a host change made meanwhile then shows
    // as its own value, never as the value before it.
    Values shown;

    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = valuesShownToHost[i].load();

    Values current;
    readCurrentValues (current);

    const auto& parameters = processor.getParameters();

    for (int i = 0; i < numParameters; ++i)
    {
        if (current[(size_t) i] == shown[(size_t) i])
            continue;

        // Only if nobody changed it meanwhile: a newer value is the host's own.
        auto expected = shown[(size_t) i];

        if (! valuesShownToHost[(size_t) i].compare_exchange_strong (expected, current[(size_t) i]))
            continue;

        if (auto* parameter = parameters[i])
            parameter->sendValueChangedMessageToListeners (parameter->getValue());
    }

    const auto names = hashPresetNames();
    const auto currentProgram = juce::jmax (0, engine.currentPresetIndex.load());
    const bool programsChanged = names != presetNamesShownToHost || currentProgram != programShownToHost;
    presetNamesShownToHost = names;
    programShownToHost = currentProgram;

    // Names and steps of the parameters never change: the host is never asked to walk them.
    if (programsChanged)
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
