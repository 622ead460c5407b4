#include "HostReporter.h"

#include "HostParameters.h"
#include "HostStateBlocks.h"
#include "engine/MidiCntrState.h"

#include <thread>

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
    const auto normalised = HostParameters::toNormalised (value, divisor);

    const auto restores = restoresBegun.load();
    const auto shownBefore = valuesShownToHost[(size_t) index].exchange (value);

    // A restore under way replaces the value: the host reads the restored one.
    if (! tellHost (lastReports[(size_t) index], HostParameters::fromNormalised (normalised, divisor), restores, [&]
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

juce::uint64 HostReporter::Report::underWay (int value) noexcept
{
    return (juce::uint64) (juce::uint32) value | valid | isUnderWay;
}

juce::uint64 HostReporter::Report::ended (int value, juce::uint32 endMs) noexcept
{
    return (juce::uint64) (juce::uint32) value | valid | (juce::uint64) endMs << 32;
}

bool HostReporter::Report::isRecentReportOf (juce::uint64 report, int value, juce::uint32 nowMs) noexcept
{
    if ((report & valid) == 0 || (juce::uint32) (report & valueBits) != (juce::uint32) value)
        return false;

    return (report & isUnderWay) != 0 || nowMs - (juce::uint32) (report >> 32) < lateEchoMs;
}

bool HostReporter::isLateEcho (int index, int value, int current) noexcept
{
    if (value == current || ! juce::isPositiveAndBelow (index, numParameters)
         || ! Report::isRecentReportOf (lastReports[(size_t) index].load(), value, juce::Time::getMillisecondCounter()))
        return false;

    // The host now shows the echoed value: the next drain tells it the current one.
    valuesShownToHost[(size_t) index] = value;
    return true;
}

bool HostReporter::isLateEchoOfProgram (int program, int current) noexcept
{
    if (program == current
         || ! Report::isRecentReportOf (lastProgramReport.load(), program, juce::Time::getMillisecondCounter()))
        return false;

    programShownToHost = program;
    return true;
}

HostReporter::ScopedRestore::ScopedRestore (HostReporter& r, bool waitForReports) noexcept
    : reporter (r)
{
    ++reporter.restoresRunning;
    ++reporter.restoresBegun;

    // A report that began before keeps its value: let the host take it before the restore
    // replaces it, unless the host holds it back for longer.
    if (! waitForReports)
        return;

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) maxReportWaitMs;

    while (reporter.reportsUnderWay.load() > 0 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();
}

HostReporter::ScopedRestore::~ScopedRestore()
{
    --reporter.restoresRunning;
}

bool HostReporter::mayReport (juce::uint32 restoresBegunWhenRead) const noexcept
{
    return restoresRunning.load() == 0 && restoresBegun.load() == restoresBegunWhenRead;
}

template <typename Notify>
bool HostReporter::tellHost (std::atomic<juce::uint64>& lastReport, int value, juce::uint32 restoresBegunWhenRead,
                             Notify&& notify)
{
    // Counted under way before the restores are looked at: a restore that begins after this
    // look waits for the report to end.
    ++reportsUnderWay;

    if (! mayReport (restoresBegunWhenRead))
    {
        --reportsUnderWay;
        return false;
    }

    lastReport = Report::underWay (value);
    notify();
    lastReport = Report::ended (value, juce::Time::getMillisecondCounter());
    --reportsUnderWay;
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
        if (! tellHost (lastReports[(size_t) i], HostParameters::fromNormalised (normalised, divisor), restores,
                        [&] { parameter->sendValueChangedMessageToListeners (normalised); }))
        {
            expected = value;
            valuesShownToHost[(size_t) i].compare_exchange_strong (expected, shown[(size_t) i]);
            return;
        }
    }

    const auto names = hashPresetNames();
    const auto currentProgram = juce::jmax (0, engine.currentPresetIndex.load());
    const bool programsChanged = names != presetNamesShownToHost || currentProgram != programShownToHost.load();

    if (! programsChanged)
        return;

    // Names and steps of the parameters never change: the host is never asked to walk them.
    if (tellHost (lastProgramReport, currentProgram, restores, [&]
        {
            processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
        }))
    {
        presetNamesShownToHost = names;
        programShownToHost = currentProgram;
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
