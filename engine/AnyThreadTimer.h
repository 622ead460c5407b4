#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

/**
    A timer whose callback runs on the message thread, for an owner that may be built and
    destroyed on any thread (a plug-in host may do both on a thread of its own, with its
    main thread waiting for it or its message loop already stopped).

    start, stop and the destructor may be called on any thread and never wait for the
    message thread: stop and the destructor wait only for a callback that is running at
    that moment. Once they return, the callback does not run again (until the next start).
    The framework's timer behind it is freed on the message thread, so a call the
    framework is about to make never reaches freed memory.

    The callback must not destroy its own timer.
*/
class AnyThreadTimer final
{
public:
    explicit AnyThreadTimer (std::function<void()> callback);
    ~AnyThreadTimer();

    /** Starts or restarts the timer. Any thread. */
    void start (int intervalMs);

    /** Stops the timer; a callback running meanwhile on the message thread ends first.
        Any thread (the callback itself too).
    */
    void stop();

    /** Stops the timer for good: start does nothing afterwards. Any thread. */
    void detach();

private:
    class Core;
    std::shared_ptr<Core> core;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnyThreadTimer)
};
