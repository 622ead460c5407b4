#pragma once

#include <cstddef>

/**
    Counts the heap allocations made on the current thread while a ScopedAllocationCount
    lives. The test executable replaces the global operator new for this.
*/
class ScopedAllocationCount final
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    std::size_t getCount() const noexcept;

private:
    std::size_t startCount;
};
