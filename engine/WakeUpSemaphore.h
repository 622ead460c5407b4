#pragma once

#include <juce_core/juce_core.h>

#if JUCE_MAC || JUCE_IOS
 #include <dispatch/dispatch.h>
#elif JUCE_LINUX || JUCE_BSD || JUCE_ANDROID
 #include <semaphore.h>
#else
 #error "WakeUpSemaphore needs a semaphore of this platform"
#endif

/**
    A counting semaphore by which any thread, the audio thread included, wakes a thread
    that sleeps on it.

    signal() takes no lock, allocates nothing and enters the kernel only when a thread is
    waiting (a POSIX semaphore; a dispatch semaphore on Apple systems). juce::WaitableEvent
    takes a lock in signal(), so it is not used where the audio thread signals.
*/
class WakeUpSemaphore final
{
public:
    WakeUpSemaphore();
    ~WakeUpSemaphore();

    /** Counts one signal, waking the waiting thread. Any thread. */
    void signal() noexcept;

    /** Waits until a signal is counted and takes it (true), or until timeoutMs has passed
        (false); a negative timeout waits without limit, one beyond maxTimeoutMs (or not a
        number) that long. The waiting thread only.
    */
    bool wait (double timeoutMs) noexcept;

    /** Takes every signal counted so far, without waiting. The waiting thread only. */
    void reset() noexcept;

    static constexpr double maxTimeoutMs = 1.0e9;

private:
   #if JUCE_MAC || JUCE_IOS
    dispatch_semaphore_t semaphore;
   #else
    sem_t semaphore;
   #endif

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WakeUpSemaphore)
};
