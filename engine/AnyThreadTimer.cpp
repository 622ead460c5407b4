#include "AnyThreadTimer.h"

class AnyThreadTimer::Core final : public juce::Timer
{
public:
    explicit Core (std::function<void()> f) : callback (std::move (f)) {}
    ~Core() override   { stopTimer(); }

    void timerCallback() override
    {
        const juce::ScopedLock sl (callbackLock);

        if (running && callback != nullptr)
            callback();
    }

    void start (int intervalMs)
    {
        const juce::ScopedLock sl (callbackLock);

        if (callback == nullptr)
            return;

        running = true;
        startTimer (intervalMs);
    }

    void stop()
    {
        // A callback that is running holds the lock: it ends first, and one about to
        // start finds the flag cleared.
        const juce::ScopedLock sl (callbackLock);
        running = false;
        stopTimer();
    }

    void detach()
    {
        stop();

        std::function<void()> released;

        {
            const juce::ScopedLock sl (callbackLock);
            std::swap (released, callback);
        }
    }

private:
    juce::CriticalSection callbackLock;
    std::function<void()> callback;
    bool running = false;
};

AnyThreadTimer::AnyThreadTimer (std::function<void()> callback)
    : core (std::make_shared<Core> (std::move (callback)))
{
}

AnyThreadTimer::~AnyThreadTimer()
{
    detach();

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
        return;

    // The framework may be on its way into this timer's callback on the message thread:
    // the last reference goes there, behind any timer message already queued. Once the loop
    // has been told to stop, nothing can be posted, yet messages queued before are still
    // dispatched: the stopped core, a few bytes, is then left for the process's end.
    auto kept = core;

    if (! juce::MessageManager::callAsync ([released = std::move (core)] {}))
        new std::shared_ptr<Core> (std::move (kept));
}

void AnyThreadTimer::start (int intervalMs)   { core->start (intervalMs); }
void AnyThreadTimer::stop()                   { core->stop(); }
void AnyThreadTimer::detach()                 { core->detach(); }
