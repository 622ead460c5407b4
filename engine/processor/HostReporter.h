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

    report, the gestures and tellHostOfOtherChanges: message thread. setShownValue,
    isEchoOfReport and isGestureOpen: any thread.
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
    int programShownToHost = 0;

    AnyThreadTimer gestureTimer { [this] { endPendingGestures(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HostReporter)
};
