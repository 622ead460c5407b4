#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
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

    Or as a host behind the framework's VST3 wrapper: the program reaches it only when it
    differs from the one it shows, and what it was told goes back to the processor late,
    at its process calls only: the newest value of each parameter with the parameter
    changes of the host's third process call since it was told, or through the edit
    controller on the message thread (the transport stopped) two process calls after it
    was told, when it differs from the processor's. Its own edit of a parameter replaces
    what it kept of it.

    Whatever the kind, nothing the plug-in says while the host's setState call runs
    reaches the host (the wrapper passes nothing on), and the host reads every value and
    the program once the call returns.

    It also keeps what the host shows: the last value it was told or set itself.
*/
class QueueingHost final : public juce::AudioProcessorListener
{
public:
    enum class HandBack { latestValue, everyValueInOrder, latestValueTwice, everyValueInOrderTwice,
                          atTheThirdProcessCall, throughTheEditController };

    explicit QueueingHost (std::thread::id hostThreadId, HandBack mode = HandBack::latestValue)
        : hostThread (hostThreadId), handBack (mode) {}

    bool isLikeTheWrapper() const
    {
        return handBack == HandBack::atTheThirdProcessCall || handBack == HandBack::throughTheEditController;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);

            if (settingState)
                return;

            shown[index] = value;

            if (isTheHostsOwnCall())
                return;

            queued.push_back ({ index, value, processCalls });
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

            if (settingState || (isLikeTheWrapper() && program == shownProgram))
                return;

            shownProgram = program;

            if (isTheHostsOwnCall())
                return;

            queued.push_back ({ programIndex, (float) program, processCalls });
        }

        holdIfAsked (programIndex);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (gestureBegins != nullptr)
            gestureBegins (index);
    }

    /** What the host does inside the plug-in's call that begins a change gesture; nullptr
        for nothing. Set while the plug-in makes no such call.
    */
    void onGestureBegin (std::function<void (int)> f)   { gestureBegins = std::move (f); }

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
        forgetQueued (index);
        handBackValue (processor, index, value, true);
    }

    /** The host's own choice of the current program, on the host's thread or the message
        thread.
    */
    void chooseProgram (juce::AudioProcessor& processor, int program)
    {
        forgetQueued (programIndex);
        handBackProgram (processor, program);
    }

    /** The host sets the plug-in's state (a project, a preset of its own, an undo step):
        as through the wrapper, it hears nothing meanwhile and reads everything afterwards.
    */
    void setState (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
    {
        setSettingState (true);
        processor.setStateInformation (state.getData(), (int) state.getSize());
        setSettingState (false);

        const std::lock_guard<std::mutex> lock (mutex);
        const auto& parameters = processor.getParameters();

        for (int index = 0; index < parameters.size(); ++index)
            shown[index] = parameters[index]->getValue();

        shownProgram = processor.getCurrentProgram();
    }

    /** One of the host's process calls: what falls due goes back with its parameter changes,
        or to the edit controller. Host thread, before the block.
    */
    void processCall (juce::AudioProcessor& processor)
    {
        std::vector<Told> due;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            ++processCalls;

            std::map<int, float> latest;

            for (const auto& value : takeQueuedTold (handBack == HandBack::atTheThirdProcessCall ? 3 : 2))
                latest[value.index] = value.value;

            for (const auto& [index, value] : latest)
            {
                if (handBack == HandBack::throughTheEditController)
                    controllerDue[index] = value;
                else if (handBack == HandBack::atTheThirdProcessCall)
                    due.push_back ({ index, value, processCalls });
            }
        }

        // The processor hears of these at once; what the host shows stays.
        for (const auto& value : due)
            handBackIfChanged (processor, value.index, value.value, false);
    }

    /** The edit controller sets what fell due for it, the newest value of each parameter
        where it differs from the processor's. Message thread, the transport stopped.
    */
    void editControllerEchoes (juce::AudioProcessor& processor)
    {
        std::map<int, float> due;

        {
            const std::lock_guard<std::mutex> lock (mutex);
            std::swap (due, controllerDue);
        }

        for (const auto& [index, value] : due)
            handBackIfChanged (processor, index, value, true);
    }

    /** The host's push: what it kept goes back to the plug-in as host edits. Host thread.
        A host like the wrapper hands back only at its process calls.
    */
    void push (juce::AudioProcessor& processor)
    {
        if (isLikeTheWrapper())
            return;

        std::vector<std::pair<int, float>> values;

        {
            const std::lock_guard<std::mutex> lock (mutex);

            for (const auto& value : queued)
                values.push_back ({ value.index, value.value });

            queued.clear();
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
                handBackIfChanged (processor, index, value, true);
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

    struct Told
    {
        int index;
        float value;
        int processCallsBefore;     // the host's process calls when it was told
    };

    bool isTheHostsOwnCall() const   { return std::this_thread::get_id() == hostThread || insideHostCall; }

    void handBackValue (juce::AudioProcessor& processor, int index, float value, bool shows)
    {
        insideHostCall = true;

        if (auto* parameter = processor.getParameters()[index])
            parameter->setValueNotifyingHost (value);

        insideHostCall = false;

        if (! shows)
            return;

        const std::lock_guard<std::mutex> lock (mutex);
        shown[index] = value;
    }

    /** Hands a kept value back to the processor where it differs from the processor's: the
        wrapper passes on only a change. shows: the host then shows it.
    */
    void handBackIfChanged (juce::AudioProcessor& processor, int index, float value, bool shows)
    {
        if (index == programIndex)
        {
            if ((int) value != processor.getCurrentProgram())
                handBackProgram (processor, (int) value, shows);
        }
        else if (auto* parameter = processor.getParameters()[index])
        {
            if (parameter->getValue() != value)
                handBackValue (processor, index, value, shows);
        }
    }

    void handBackProgram (juce::AudioProcessor& processor, int program, bool shows = true)
    {
        insideHostCall = true;
        processor.setCurrentProgram (program);
        insideHostCall = false;

        if (! shows)
            return;

        const std::lock_guard<std::mutex> lock (mutex);
        shownProgram = program;
    }

    /** A host like the wrapper: its own edit replaces what it kept of that parameter. */
    void forgetQueued (int index)
    {
        if (! isLikeTheWrapper())
            return;

        const std::lock_guard<std::mutex> lock (mutex);
        queued.erase (std::remove_if (queued.begin(), queued.end(), [&] (const Told& t) { return t.index == index; }),
                      queued.end());
        controllerDue.erase (index);
    }

    /** What was told at least that many process calls ago, in order. Under the lock. */
    std::vector<Told> takeQueuedTold (int processCallsSince)
    {
        std::vector<Told> due, left;

        for (const auto& value : queued)
            (processCalls - value.processCallsBefore >= processCallsSince ? due : left).push_back (value);

        std::swap (queued, left);
        return due;
    }

    void setSettingState (bool isSetting)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        settingState = isSetting;
    }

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
    std::vector<Told> queued;
    std::map<int, float> told, shown, controllerDue;
    int shownProgram = -1, processCalls = 0;
    bool settingState = false;
    std::function<void (int)> gestureBegins;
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
        case QueueingHost::HandBack::atTheThirdProcessCall:     return "AtTheThirdProcessCall";
        case QueueingHost::HandBack::throughTheEditController:  return "ThroughTheEditController";
    }

    return "";
}

inline void PrintTo (QueueingHost::HandBack handBack, std::ostream* os)   { *os << getName (handBack); }
} // namespace ProcessorTest
