#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/AnyThreadTimer.h"
#include "engine/CntrEvent.h"

#include <array>
#include <atomic>
#include <functional>

class MidiCntrState;

/**
    What the host sees of the processor: the values it was last told, the reports of values
    changed in the editor or on the synthesizer with their change gestures, and the drain
    that tells it of every value, program name and current program changed by any other
    road (presets, restores, program changes, the audio thread's edits).

    A host may keep what it was told from a thread other than its own and hand it back as
    an edit later, after a restore or an edit of its own has replaced it: the last report of
    each value and of the current program is kept, and a value that repeats a report made
    a moment ago, while the processor holds another, is that late echo (isLateEcho). No
    report is made while a restore runs, nor carries a value read before one began.

    report, the gestures and tellHostOfOtherChanges: message thread. setShownValue,
    isEchoOfReport, isLateEcho, isGestureOpen and ScopedRestore: any thread.
*/
class HostReporter final
{
public:
    static constexpr int numParameters = HostParameterIndex::numParameters;
    static constexpr int gestureTimerMs = 200;

    /** A value for each host parameter: the program bytes, then the controller values. */
    using Values = std::array<int, numParameters>;

    HostReporter (juce::AudioProcessor& processor, MidiCntrState& engine);
    ~HostReporter();

    /** What the host sees at start: these values, the preset names and the current program. */
    void setShownState (const Values& values);

    /** A value the host itself set. */
    void setShownValue (int index, int value) noexcept;

    /** Tells the host of a parameter's new value. */
    void report (int index, int value);

    /** True while this thread reports that parameter: what the host sends for it now is
        the framework's echo.
    */
    bool isEchoOfReport (int index) const noexcept;

    /** True for a value the host sends that repeats a report of that parameter still under
        way or ended less than lateEchoMs ago, while the processor holds current instead: the
        host hands back what it was told before a restore or an edit replaced it. The host
        is then taken to show that value, so the processor tells it the current one again.
    */
    bool isLateEcho (int index, int value, int current) noexcept;

    /** The same for the current program the host was told of. */
    bool isLateEchoOfProgram (int program, int current) noexcept;

    /** Marks a restore of the values under way: nothing is reported meanwhile, and a report
        of a value read before it began is not made. With waitForReports, it first lets a
        report already in the host's hands end, waiting at most maxReportWaitMs (a host may
        answer a report only on the thread that restores); never wait on the audio thread.
        Any thread.
    */
    class ScopedRestore final
    {
    public:
        ScopedRestore (HostReporter& r, bool waitForReports) noexcept;
        ~ScopedRestore();

    private:
        HostReporter& reporter;
        JUCE_DECLARE_NON_COPYABLE (ScopedRestore)
    };

    void openGesture (int index);

    /** Ends the gesture gestureTimerMs after the last call for it. */
    void scheduleGestureEnd (int index);
    void endGesture (int index);

    /** Stops the gesture timer and ends every open gesture. Any thread, once nothing else
        reports any more.
    */
    void endAllGestures();
    bool isGestureOpen (int index) const noexcept;

    /** Tells the host of every parameter value, program name and current program that
        changed since it last saw them, whatever changed them. readCurrentValues fills in
        the value behind each parameter now. Message thread.
    */
    void tellHostOfOtherChanges (const std::function<void (Values&)>& readCurrentValues);

    /** How long after a report the host may still hand it back. */
    static constexpr juce::uint32 lateEchoMs = 500;
    static constexpr int maxReportWaitMs = 100;

private:
    /** The last report of one value: the value, whether it is still under way and when it
        ended, in one word.
    */
    struct Report
    {
        static constexpr juce::uint64 none = 0;
        static constexpr juce::uint64 valueBits = 0xffffff, valid = 1u << 24, isUnderWay = 1u << 25;
        static juce::uint64 underWay (int value) noexcept;
        static juce::uint64 ended (int value, juce::uint32 endMs) noexcept;
        static bool isRecentReportOf (juce::uint64 report, int value, juce::uint32 nowMs) noexcept;
    };

    /** Whether a report of values read at that restore count may go out now. */
    bool mayReport (juce::uint32 restoresBegunWhenRead) const noexcept;

    /** Tells the host of a value through notify, unless a restore began after the value was
        read; keeps the report for isLateEcho. False when the host was not told.
    */
    template <typename Notify>
    bool tellHost (std::atomic<juce::uint64>& lastReport, int value, juce::uint32 restoresBegunWhenRead, Notify&& notify);

    void endPendingGestures();
    juce::uint64 hashPresetNames() const;

    juce::AudioProcessor& processor;
    MidiCntrState& engine;

    std::array<std::atomic<juce::uint8>, 1000> gestureOpen {};   // written on the message thread
    juce::Array<juce::uint16> pendingGestures;

    std::atomic<int> indexBeingReported { -1 };
    std::atomic<juce::Thread::ThreadID> reportingThread { nullptr };

    // What the host last saw: each parameter's value (written on the host's threads and
    // the message thread), the preset names' hash and the current program (message thread).
    std::array<std::atomic<int>, numParameters> valuesShownToHost {};
    juce::uint64 presetNamesShownToHost = 0;
    std::atomic<int> programShownToHost { 0 };

    std::array<std::atomic<juce::uint64>, numParameters> lastReports {};
    std::atomic<juce::uint64> lastProgramReport { Report::none };
    std::atomic<int> restoresRunning { 0 }, reportsUnderWay { 0 };
    std::atomic<juce::uint32> restoresBegun { 0 };

    AnyThreadTimer gestureTimer { [this] { endPendingGestures(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostReporter)
};
