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

HostReporter::Stamp HostReporter::valueAboutToChange (int index, int valueBefore, bool known) noexcept
{
    // Read first: a restore or load that begins from here on replaces the new value.
    const Stamp stamp { restoresBegun.load(), getReplacements (index) };

    if (known && juce::isPositiveAndBelow (index, numParameters))
        settle (index, valueBefore);

    return stamp;
}

void HostReporter::report (int index, int value, Stamp stamp)
{
    const auto divisor = HostParameters::getDivisor (engine.paramInfo, index);
    const auto normalised = HostParameters::toNormalised (value, divisor);
    const auto shownBefore = valuesShownToHost[(size_t) index].exchange (value);

    // A restore under way replaces the value: the host reads the restored one.
    if (! tellHost (&reported[(size_t) index], HostParameters::fromNormalised (normalised, divisor),
                    stamp.replacements, stamp.restoresBegun, [&]
        {
            reportingThread = juce::Thread::getCurrentThreadId();
            indexBeingReported = index;
            processor.setParameterNotifyingHost (index, normalised);
            indexBeingReported = -1;
            reportingThread = nullptr;
        }))
    {
        auto expected = value;
        valuesShownToHost[(size_t) index].compare_exchange_strong (expected, shownBefore);
    }
}

bool HostReporter::isEchoOfReport (int index) const noexcept
{
    return index == indexBeingReported.load() && reportingThread.load() == juce::Thread::getCurrentThreadId();
}

juce::uint32 HostReporter::getReplacements (int index) const noexcept
{
    if (index == programIndex)
        return replacements[currentProgramKind].load();

    return replacements[index < HostParameterIndex::numProgramBytes ? programBytesKind : controllersKind].load();
}

void HostReporter::settle (int index, int valueBefore) noexcept
{
    const auto slot = (size_t) (index == programIndex ? numParameters : index);
    const auto stamp = getReplacements (index) + 1;

    if (settledAt[slot].load() == stamp)
        return;

    valuesLeft[slot] = valueBefore;
    settledAt[slot] = stamp;
}

int HostReporter::getValueLeft (int index) const noexcept
{
    const auto slot = (size_t) (index == programIndex ? numParameters : index);
    return settledAt[slot].load() == getReplacements (index) + 1 ? valuesLeft[slot].load() : ReportedValues::noValue;
}

bool HostReporter::isHandBack (int index, int value, int current, bool currentKnown) noexcept
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return false;

    // Whatever the host sends changes the value from current, if anything.
    if (currentKnown)
        settle (index, current);

    if (! reported[(size_t) index].isHandBack (value, current, currentKnown, getValueLeft (index),
                                               getReplacements (index), blocksBegun.load()))
        return false;

    hostValueIgnored (index, value);
    return true;
}

bool HostReporter::isHandBackOfProgram (int program, int current) noexcept
{
    settle (programIndex, current);

    if (! reportedProgram.isHandBack (program, current, true, getValueLeft (programIndex),
                                      getReplacements (programIndex), blocksBegun.load()))
        return false;

    programShownToHost = program;
    return true;
}

HostReporter::ScopedRestore::ScopedRestore (HostReporter& r, int replaced) noexcept
    : reporter (r)
{
    ++reporter.restoresRunning;
    ++reporter.restoresBegun;

    for (int kind = 0; kind < numKinds; ++kind)
        if ((replaced & (1 << kind)) != 0)
            ++reporter.replacements[(size_t) kind];
}

HostReporter::ScopedRestore::~ScopedRestore()
{
    --reporter.restoresRunning;
}

HostReporter::ScopedHostSetsState::ScopedHostSetsState (HostReporter& r) noexcept
    : reporter (r)
{
    ++reporter.hostStatesBeingSet;
}

HostReporter::ScopedHostSetsState::~ScopedHostSetsState()
{
    --reporter.hostStatesBeingSet;
}

bool HostReporter::mayReport (juce::uint32 restoresBegunWhenRead) const noexcept
{
    return restoresRunning.load() == 0 && restoresBegun.load() == restoresBegunWhenRead;
}

template <typename Notify>
bool HostReporter::tellHost (ReportedValues* reports, int value, juce::uint32 replacementsWhenRead,
                             juce::uint32 restoresBegunWhenRead, Notify&& notify)
{
    if (! mayReport (restoresBegunWhenRead))
        return false;

    // Kept before the host hears of it: it may hand the value back at once, on any thread.
    // A restore or load that began after the value was read replaces it, and the hand-back
    // changes nothing. While the host sets the state, nothing reaches it.
    const auto keep = reports != nullptr && hostStatesBeingSet.load() == 0;

    if (keep)
        reports->told (value, replacementsWhenRead, blocksBegun.load());

    notify();

    // The host may have held the call in its callback: its blocks count from now.
    if (keep)
        reports->reachedHost (value, blocksBegun.load());

    return true;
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
    // What a restore under way sets is read once it has ended.
    if (restoresRunning.load() > 0)
        return;

    const auto restores = restoresBegun.load();
    std::array<juce::uint32, numKinds> replaced;

    for (size_t kind = 0; kind < replaced.size(); ++kind)
        replaced[kind] = replacements[kind].load();

    // What the host saw is read before the values: a host change made meanwhile then shows
    // as its own value, never as the value before it.
    Values shown;

    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = valuesShownToHost[i].load();

    auto shownProgram = programShownToHost.load();

    Values current;
    readCurrentValues (current);

    const auto& parameters = processor.getParameters();

    for (int i = 0; i < numParameters; ++i)
    {
        const auto value = current[(size_t) i];

        if (value == shown[(size_t) i])
            continue;

        // Only if nobody changed it meanwhile: a newer value is the host's own.
        auto expected = shown[(size_t) i];

        if (! valuesShownToHost[(size_t) i].compare_exchange_strong (expected, value))
            continue;

        auto* parameter = parameters[i];

        if (parameter == nullptr)
            continue;

        const auto divisor = HostParameters::getDivisor (engine.paramInfo, i);
        const auto normalised = HostParameters::toNormalised (value, divisor);

        // A restore begun since the values were read replaces them: the host is not told
        // of them, and the next drain reads them again.
        if (! tellHost (&reported[(size_t) i], HostParameters::fromNormalised (normalised, divisor),
                        replaced[i < HostParameterIndex::numProgramBytes ? programBytesKind : controllersKind], restores,
                        [&] { parameter->sendValueChangedMessageToListeners (normalised); }))
        {
            expected = value;
            valuesShownToHost[(size_t) i].compare_exchange_strong (expected, shown[(size_t) i]);
            return;
        }
    }

    const auto names = hashPresetNames();
    const auto currentProgram = juce::jmax (0, engine.currentPresetIndex.load());

    if (names == presetNamesShownToHost && currentProgram == shownProgram)
        return;

    // Only if the host showed no other program meanwhile (its own choice, or a hand-back
    // it was not taken from): the next drain looks again.
    if (! programShownToHost.compare_exchange_strong (shownProgram, currentProgram))
        return;

    // Names and steps of the parameters never change: the host is never asked to walk them.
    // The host is given the program only when it changed: new names alone are no report.
    if (tellHost (currentProgram != shownProgram ? &reportedProgram : nullptr, currentProgram,
                  replaced[currentProgramKind], restores, [&]
        {
            processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
        }))
    {
        presetNamesShownToHost = names;
    }
    else
    {
        auto expected = currentProgram;
        programShownToHost.compare_exchange_strong (expected, shownProgram);
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
