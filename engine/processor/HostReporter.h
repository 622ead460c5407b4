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

    A host may keep what it was told and hand it back as an edit at its next process
    calls, after a restore, a program load or an edit of its own: what each parameter and
    the current program were told is kept until the host can no longer hand it back
    (ReportedValues, counted in the host's process blocks), and a value the host sends
    that hands back a report made before a restore or a program load, other than the value
    that restore or load left, changes nothing (isHandBack); the host's own edits, its own
    choice of program included, are taken. No report is made while a restore runs, nor
    carries a value read before one began. What is told while the host sets the state
    reaches no host (the framework's VST3 wrapper passes nothing on meanwhile, and the host
    reads every value afterwards): it is no report.

    report, the gestures and tellHostOfOtherChanges: message thread. setShownValue,
    isEchoOfReport, isHandBack, valueAboutToChange, programLoaded, hostChoseProgram,
    isGestureOpen, ScopedRestore and ScopedHostSetsState: any thread; blockBegins: audio
    thread.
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

    /** What a value about to be reported follows: the restores and loads begun before it
        was applied.
    */
    struct Stamp
    {
        juce::uint32 restoresBegun, replacements;
    };

    /** The editor or the synthesizer is about to change a parameter from valueBefore
        (known: false while a program load under way replaces it); read before the value is
        applied, the stamp goes with its report.
    */
    Stamp valueAboutToChange (int index, int valueBefore, bool known = true) noexcept;

    /** Tells the host of a parameter's new value, applied after stamp was read. */
    void report (int index, int value, Stamp stamp);

    /** True while this thread reports that parameter: what the host sends for it now is
        the framework's echo.
    */
    bool isEchoOfReport (int index) const noexcept;

    /** True for a value the host sends that hands back a report of that parameter made
        before a restore or program load, other than the value the newest one left: the
        processor keeps current.
        The host is then taken to show that value, so the next drain tells it the current
        one. Anything else is the host's own edit. currentKnown: false while a program load
        under way replaces it.
    */
    bool isHandBack (int index, int value, int current, bool currentKnown) noexcept;

    /** The same for a current program the host sets. */
    bool isHandBackOfProgram (int program, int current) noexcept;

    /** What a restore or a load replaces. */
    enum Replaces
    {
        programBytes = 1,
        controllers = 2,        // the host parameters 184..442
        currentProgram = 4,
        everything = programBytes | controllers | currentProgram
    };

    /** A program load replaced the program bytes (restores count by themselves). Any thread. */
    void programLoaded() noexcept   { ++replacements[programBytesKind]; }

    /** The host chose the current program itself: it shows it already. Any thread. */
    void hostChoseProgram (int program) noexcept   { programShownToHost = program; }

    /** The host began a process block: what it was told a few blocks ago it has handed
        back. Audio thread.
    */
    void blockBegins() noexcept   { ++blocksBegun; }

    /** Marks a restore of the values under way: nothing is reported meanwhile, and a report
        of a value read before it began is not made. It never waits: a report already in the
        host's hands, handed back after the restore, changes nothing. replaced: what it
        replaces (Replaces flags). Any thread.
    */
    class ScopedRestore final
    {
    public:
        ScopedRestore (HostReporter& r, int replaced) noexcept;
        ~ScopedRestore();

    private:
        HostReporter& reporter;
        JUCE_DECLARE_NON_COPYABLE (ScopedRestore)
    };

    /** Marks the host's own setState call under way: what is told meanwhile reaches no host
        (the host reads the values afterwards) and is kept as no report. Any thread.
    */
    class ScopedHostSetsState final
    {
    public:
        explicit ScopedHostSetsState (HostReporter& r) noexcept;
        ~ScopedHostSetsState();

    private:
        HostReporter& reporter;
        JUCE_DECLARE_NON_COPYABLE (ScopedHostSetsState)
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

    /** The restores and loads so far that replaced that parameter (programIndex: the
        current program).
    */
    juce::uint32 getReplacements (int index) const noexcept;
    static constexpr int programIndex = -1;

    /** The parameter (or programIndex) changes now from valueBefore by another road than a
        restore or load: the first such change since the newest restore or load of it keeps
        valueBefore as the value that restore or load left.
    */
    void settle (int index, int valueBefore) noexcept;

    /** The value the newest restore or load of that parameter left, once something else
        changed it since; ReportedValues::noValue while nothing did (the current value is
        the one it left).
    */
    int getValueLeft (int index) const noexcept;

    /** Tells the host of a value through notify, unless a restore began after the value was
        read; keeps the report, with the replacements of its value begun when it was read,
        in reports (none: nothing kept) for isHandBack, unless the host sets the state
        meanwhile. False when the host was not told.
    */
    template <typename Notify>
    bool tellHost (ReportedValues* reports, int value, juce::uint32 replacementsWhenRead,
                   juce::uint32 restoresBegunWhenRead, Notify&& notify);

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
    std::atomic<int> restoresRunning { 0 }, hostStatesBeingSet { 0 };
    std::atomic<juce::uint32> restoresBegun { 0 }, blocksBegun { 0 };

    // The restores and loads begun that replaced each kind of value (Replaces bit n: kind n).
    enum Kind { programBytesKind, controllersKind, currentProgramKind, numKinds };
    std::array<std::atomic<juce::uint32>, numKinds> replacements {};

    // Per parameter, then the current program: the value the newest restore or load of it
    // left, kept with that restore's or load's number + 1 (0: none) once something else
    // changed it.
    std::array<std::atomic<juce::uint32>, numParameters + 1> settledAt {};
    std::array<std::atomic<int>, numParameters + 1> valuesLeft {};

    AnyThreadTimer gestureTimer { [this] { endPendingGestures(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostReporter)
};
