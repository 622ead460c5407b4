#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <ostream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace ProcessorTest
{
/** The host's own thread: every call the host makes runs here, one at a time. */
class HostThread final
{
public:
    HostThread() : worker ([this] { run(); }) {}

    ~HostThread()
    {
        post ({});
        worker.join();
    }

    std::thread::id getId() const   { return worker.get_id(); }

    /** Runs the call on the host's thread; the future is ready once it has returned. */
    std::future<void> post (std::function<void()> call)
    {
        std::packaged_task<void()> task (call != nullptr ? std::move (call) : [this] { stopping = true; });
        auto done = task.get_future();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            tasks.push_back (std::move (task));
        }

        wake.notify_one();
        return done;
    }

    void call (std::function<void()> f)   { post (std::move (f)).get(); }

private:
    void run()
    {
        while (! stopping)
        {
            std::packaged_task<void()> task;

            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [this] { return ! tasks.empty(); });
                task = std::move (tasks.front());
                tasks.erase (tasks.begin());
            }

            task();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::packaged_task<void()>> tasks;
    bool stopping = false;
    std::thread worker;
};

/** A host as the framework's own VST3 host behaves: what the plug-in reports from a thread
    other than the host's is kept and handed back to the plug-in as the host's edit at the
    host's next push: the latest value of each parameter and the current program, or, as
    other hosts do, every value in the order it was told; to the processor alone, or to the
    processor and then once more through the edit controller. A value the plug-in already
    holds is not handed back, as the framework's plug-in side drops it. The report of one
    parameter (or of the program, index programIndex) can be held inside the host's callback.

    It also keeps what the host shows: the last value it was told or set itself.
*/
class QueueingHost final : public juce::AudioProcessorListener
{
public:
    enum class HandBack { latestValue, everyValueInOrder, latestValueTwice, everyValueInOrderTwice };

    explicit QueueingHost (std::thread::id hostThreadId, HandBack mode = HandBack::latestValue)
        : hostThread (hostThreadId), handBack (mode) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            shown[index] = value;

            if (isTheHostsOwnCall())
                return;

            queued.push_back ({ index, value });
            told[index] = value;
        }

        holdIfAsked (index);
    }

    void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
    {
        if (! details.programChanged)
            return;

        // The framework's program parameter follows the plug-in's current program.
        const auto program = processor->getCurrentProgram();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            shownProgram = program;

            if (isTheHostsOwnCall())
                return;

            queued.push_back ({ programIndex, (float) program });
        }

        holdIfAsked (programIndex);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override {}
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override {}

    /** The next report of that parameter waits inside the callback until release. */
    void holdNextReportOf (int index)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        holdIndex = index;
        isHolding = false;
        released = false;
    }

    bool waitUntilHolding()
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (10), [this] { return isHolding; });
    }

    void release()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            released = true;
            holdIndex = noIndex;
        }

        changed.notify_all();
    }

    /** The host's own edit of a parameter, on the host's thread or as automation on the
        audio thread: it shows what it set, and what the plug-in says of it meanwhile is the
        host's own call coming back.
    */
    void edit (juce::AudioProcessor& processor, int index, float value)
    {
        insideHostCall = true;

        if (auto* parameter = processor.getParameters()[index])
            parameter->setValueNotifyingHost (value);

        insideHostCall = false;

        const std::lock_guard<std::mutex> lock (mutex);
        shown[index] = value;
    }

    /** The host's own choice of the current program, on the host's thread or the message
        thread.
    */
    void chooseProgram (juce::AudioProcessor& processor, int program)
    {
        insideHostCall = true;
        processor.setCurrentProgram (program);
        insideHostCall = false;

        const std::lock_guard<std::mutex> lock (mutex);
        shownProgram = program;
    }

    /** The host's push: what it kept goes back to the plug-in as host edits. Host thread. */
    void push (juce::AudioProcessor& processor)
    {
        std::vector<std::pair<int, float>> values;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            std::swap (values, queued);
        }

        if (handBack == HandBack::latestValue || handBack == HandBack::latestValueTwice)
        {
            std::map<int, float> latest;

            for (const auto& [index, value] : values)
                latest[index] = value;

            // The parameters first, then the program.
            values.clear();

            for (const auto& [index, value] : latest)
                if (index != programIndex)
                    values.push_back ({ index, value });

            if (const auto program = latest.find (programIndex); program != latest.end())
                values.push_back (*program);
        }

        const auto numPasses = handBack == HandBack::latestValueTwice || handBack == HandBack::everyValueInOrderTwice ? 2 : 1;

        for (int pass = 0; pass < numPasses; ++pass)
        {
            for (const auto& [index, value] : values)
            {
                if (index == programIndex)
                {
                    if ((int) value != processor.getCurrentProgram())
                        chooseProgram (processor, (int) value);
                }
                else if (auto* parameter = processor.getParameters()[index])
                {
                    if (parameter->getValue() != value)
                        edit (processor, index, value);
                }
            }
        }
    }

    /** The last value the plug-in told the host for that parameter; -1 for none. */
    float lastTold (int index)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = told.find (index);
        return found != told.end() ? found->second : -1.0f;
    }

    /** What the host shows for that parameter; -1 for nothing yet. */
    float shownValue (int index)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = shown.find (index);
        return found != shown.end() ? found->second : -1.0f;
    }

    int getShownProgram()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return shownProgram;
    }

    static constexpr int programIndex = -1;

private:
    static constexpr int noIndex = -1000;

    bool isTheHostsOwnCall() const   { return std::this_thread::get_id() == hostThread || insideHostCall; }

    void holdIfAsked (int index)
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (index != holdIndex)
            return;

        isHolding = true;
        changed.notify_all();
        changed.wait (lock, [this] { return released; });
    }

    static inline thread_local bool insideHostCall = false;

    const std::thread::id hostThread;
    const HandBack handBack;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, float>> queued;
    std::map<int, float> told, shown;
    int shownProgram = -1;
    int holdIndex = noIndex;
    bool isHolding = false, released = false;
};

inline const char* getName (QueueingHost::HandBack handBack)
{
    switch (handBack)
    {
        case QueueingHost::HandBack::latestValue:               return "LatestValue";
        case QueueingHost::HandBack::everyValueInOrder:         return "EveryValueInOrder";
        case QueueingHost::HandBack::latestValueTwice:          return "LatestValueTwice";
        case QueueingHost::HandBack::everyValueInOrderTwice:    return "EveryValueInOrderTwice";
    }

    return "";
}

inline void PrintTo (QueueingHost::HandBack handBack, std::ostream* os)   { *os << getName (handBack); }
} // namespace ProcessorTest
