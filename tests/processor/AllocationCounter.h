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

    /** Whether malloc, calloc and realloc are counted as well as operator new (not in
        sanitizer builds, which replace them themselves). */
    static bool countsCLibraryAllocations() noexcept;

private:
    std::size_t startCount;
};
