/*
 * Collects, behind one mutex, what a processor reports to its host: parameter values in order,
 * change-gesture begins and ends, and counts of display updates naming programs or parameter info.
 * Callbacks may arrive on any thread, which is why each one locks; tests read the changes through
 * getChanges and reset everything with clear between steps.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <utility>
#include <vector>

/** Records the values a processor reports to the host and its change gestures. */
class HostListener final : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Every report is kept, repeats included, in arrival order.
        changes.push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // One update can raise both counts when it names programs and parameter info together.
        numProgramChanges += details.programChanged ? 1 : 0;
        numParameterInfoChanges += details.parameterInfoChanged ? 1 : 0;
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        gestures.push_back ({ index, true });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        gestures.push_back ({ index, false });
    }

    // Returns a copy taken under the lock, so the caller can read it while callbacks keep
    // arriving.
    std::vector<std::pair<int, float>> getChanges()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return changes;
    }

    void clear()
    {
        // Empties all four records together, so a test can reset between steps and count only what
        // follows.
        const std::lock_guard<std::mutex> lock (mutex);
        changes.clear();
        gestures.clear();
        numProgramChanges = 0;
        numParameterInfoChanges = 0;
    }

    std::mutex mutex;
    std::vector<std::pair<int, float>> changes;
    std::vector<std::pair<int, bool>> gestures;   // index, true for begin
    int numProgramChanges = 0;                     // updateHostDisplay calls naming programs
    int numParameterInfoChanges = 0;               // updateHostDisplay calls asking for a parameter walk
};
