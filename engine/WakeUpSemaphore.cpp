/*
 * Wraps the platform's counting semaphore: a dispatch semaphore on Apple systems, a POSIX one
 * elsewhere. signal adds one to the count, wait takes one or gives up at its deadline, and reset
 * drains whatever was counted without blocking.
 */
#include "WakeUpSemaphore.h"

#if JUCE_MAC || JUCE_IOS

WakeUpSemaphore::WakeUpSemaphore() : semaphore (dispatch_semaphore_create (0)) {}

WakeUpSemaphore::~WakeUpSemaphore()
{
    dispatch_release (semaphore);
}

void WakeUpSemaphore::signal() noexcept
{
    dispatch_semaphore_signal (semaphore);
}

bool WakeUpSemaphore::wait (double timeoutMs) noexcept
{
    // A NaN fails this comparison too, so it becomes the largest timeout.
    timeoutMs = timeoutMs < maxTimeoutMs ? timeoutMs : maxTimeoutMs;
    const auto until = timeoutMs < 0.0 ? DISPATCH_TIME_FOREVER
                                       : dispatch_time (DISPATCH_TIME_NOW, (int64_t) (timeoutMs * 1.0e6));
    return dispatch_semaphore_wait (semaphore, until) == 0;
}

void WakeUpSemaphore::reset() noexcept
{
    // Each zero-timeout wait that succeeds removes one count; the loop ends at the first wait that
    // would block.
    while (dispatch_semaphore_wait (semaphore, DISPATCH_TIME_NOW) == 0)
    {
    }
}

#else

#include <cerrno>
#include <ctime>

WakeUpSemaphore::WakeUpSemaphore()
{
    sem_init (&semaphore, 0, 0);
}

WakeUpSemaphore::~WakeUpSemaphore()
{
    sem_destroy (&semaphore);
}

void WakeUpSemaphore::signal() noexcept
{
    // At the highest count (EOVERFLOW) the waiting thread has plenty to wake it already.
    sem_post (&semaphore);
}

bool WakeUpSemaphore::wait (double timeoutMs) noexcept
{
    if (timeoutMs < 0.0)
    {
        for (;;)
        {
            if (sem_wait (&semaphore) == 0)
                return true;

            // An interrupting signal handler causes a retry; any other error reports no signal
            // taken.
            if (errno != EINTR)
                return false;
        }
    }

    timeoutMs = timeoutMs < maxTimeoutMs ? timeoutMs : maxTimeoutMs;

    // The monotonic clock, where the C library can wait on it: a change of the wall clock
    // must not move a message's time.
   #if defined (__GLIBC__) && (__GLIBC__ * 1000 + __GLIBC_MINOR__) >= 2030
    constexpr auto clock = CLOCK_MONOTONIC;
   #else
    constexpr auto clock = CLOCK_REALTIME;
   #endif

    timespec deadline {};
    clock_gettime (clock, &deadline);
    // Carries whole seconds out of the nanosecond sum so that tv_nsec stays below one second: 0.9
    // s plus 250 ms gives 1.15e9 ns, which becomes one more second and 150,000,000 ns.
    const auto nanoseconds = (long long) deadline.tv_nsec + (long long) (timeoutMs * 1.0e6);
    deadline.tv_sec += (time_t) (nanoseconds / 1000000000);
    deadline.tv_nsec = (long) (nanoseconds % 1000000000);

    // The deadline is absolute, so a retry after EINTR does not lengthen the total wait.
    for (;;)
    {
       #if defined (__GLIBC__) && (__GLIBC__ * 1000 + __GLIBC_MINOR__) >= 2030
        const auto result = sem_clockwait (&semaphore, clock, &deadline);
       #else
        const auto result = sem_timedwait (&semaphore, &deadline);
       #endif

        if (result == 0)
            return true;

        if (errno != EINTR)
            return false;
    }
}

void WakeUpSemaphore::reset() noexcept
{
    while (sem_trywait (&semaphore) == 0)
    {
    }
}

#endif
