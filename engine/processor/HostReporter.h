#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/AnyThreadTimer.h"
#include "engine/CntrEvent.h"
#include "ReportedValues.h"

#include <array>
#include <atomic>
#include <functional>

class MidiCntrState;

/**
    What the host sees of the processor: the values it was last told, the reports of values
    changed in the editor or on the synthesizer with their change gestures, and the drain
    that tells it of every value, program name and current program changed by any other
    road (presets, restores, program changes, the audio thread's edits).

    A host may keep what it was told and hand it back as an edit later, however late, after
    a restore, a program load or an edit of its own: what each parameter and the current
    program were told is kept (ReportedValues), and a value the host sends that hands back
    a report replaced since by anything but the host itself changes nothing (isHandBack).
    No report is made while a restore runs, nor carries a value read before one began.

    report, the gestures and tellHostOfOtherChanges: message thread. setShownValue,
    isEchoOfReport, isHandBack, programLoaded, isGestureOpen and ScopedRestore: any thread.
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

    /** A value the host sent that the processor did not take: the host shows it, so the next
        drain tells it the processor's own.
    */
    void hostValueIgnored (int index, int value) noexcept   { setShownValue (index, value); }

    /** Tells the host of a parameter's new value. */
    void report (int index, int value);

    /** True while this thread reports that parameter: what the host sends for it now is
        the framework's echo.
    */
    bool isEchoOfReport (int index) const noexcept;

    /** True for a value the host sends that hands back a report of that parameter which
        a later report, a restore or a program load has replaced since: the processor keeps
        current. The host is then taken to show that value, so the next drain tells it the
        current one. A value that is no such hand-back and differs from current is the
        host's own edit. currentKnown: false while a program load under way replaces it.
    */
    bool isHandBack (int index, int value, int current, bool currentKnown) noexcept;

    /** The same for a current program the host sets. */
    bool isHandBackOfProgram (int program, int current) noexcept;

    /** A program load replaced the program bytes (restores count by themselves). Any thread. */
    void programLoaded() noexcept   { ++programLoads; }

    /** Marks a restore of the values under way: nothing is reported meanwhile, and a report
        of a value read before it began is not made. It never waits: a report already in the
        host's hands, handed back after the restore, changes nothing. replacesCurrentProgram
        false: the host itself chose the current program it sets. Any thread.
    */
    class ScopedRestore final
    {
    public:
        explicit ScopedRestore (HostReporter& r, bool replacesCurrentProgram = true) noexcept;
        ~ScopedRestore();

    private:
        void countReplacement() noexcept;

        HostReporter& reporter;
        const bool replacesProgram;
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

private:
    /** Whether a report of values read at that restore count may go out now. */
    bool mayReport (juce::uint32 restoresBegunWhenRead) const noexcept;

    /** Tells the host of a value through notify, unless a restore began after the value was
        read; keeps the report for isHandBack. False when the host was not told.
    */
    template <typename Notify>
    bool tellHost (ReportedValues& reports, int value, juce::uint32 restoresBegunWhenRead, Notify&& notify);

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

    std::array<ReportedValues, numParameters> reported;
    ReportedValues reportedProgram;
    std::atomic<int> restoresRunning { 0 };
    std::atomic<juce::uint32> restoresBegun { 0 };

    // What replaced values, for telling a host's hand-back from its change back: restores,
    // counted as they begin and end; those restores that replaced the current program; loads.
    std::atomic<juce::uint32> restoreMarks { 0 }, programRestoreMarks { 0 }, programLoads { 0 };

    AnyThreadTimer gestureTimer { [this] { endPendingGestures(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostReporter)
};
