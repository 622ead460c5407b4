/*
 * Replaces the global operator new and delete, and on glibc builds without sanitizers also malloc,
 * calloc and realloc, so that each allocation made while the calling thread's counting flag is on
 * adds one to that thread's tally. ScopedAllocationCount turns the flag on when constructed and
 * off when destroyed, and remembers the tally at construction. getCount returns how far the tally
 * has moved since then. Both allocation paths take memory from the C library, so every delete form
 * hands it back with free, and frees are never counted.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

// JUCE's containers (MidiBuffer, Array, MemoryBlock) grow with malloc and realloc, not
// operator new: where the C library lets the executable replace them, those are counted
// too. Sanitizers replace them themselves, so they are left alone there.
#if defined (__GLIBC__) && ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
 #if defined (__has_feature)
  #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
   #define TAVREL_COUNT_MALLOC 0
  #endif
 #endif
 #ifndef TAVREL_COUNT_MALLOC
  #define TAVREL_COUNT_MALLOC 1
 #endif
#else
 #define TAVREL_COUNT_MALLOC 0
#endif

namespace
{
// Both are thread_local, so allocations on other threads never touch this thread's count.
thread_local bool counting = false;
thread_local std::size_t numAllocations = 0;

void* allocate (std::size_t size)
{
    // With malloc counted, the malloc below counts this allocation.
    if (counting && ! TAVREL_COUNT_MALLOC)
        ++numAllocations;

    // A zero-byte request becomes one byte, so that a null from malloc always means failure and
    // never a legal empty allocation.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    // aligned_alloc is not among the replaced C functions, so this path always counts here.
    if (counting)
        ++numAllocations;

    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc needs a size that is a multiple of the alignment: for 40 bytes at alignment
    // 32, (40 + 31) / 32 * 32 gives 64, and 0 bytes gives 32.
    const auto rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;

    if (auto* p = std::aligned_alloc (a, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

// getCount reads the calling thread's tally, so it only makes sense on the thread that built the
// counter.
ScopedAllocationCount::ScopedAllocationCount() : startCount (numAllocations)
{
    counting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    counting = false;
}

bool ScopedAllocationCount::countsCLibraryAllocations() noexcept
{
    return TAVREL_COUNT_MALLOC != 0;
}

std::size_t ScopedAllocationCount::getCount() const noexcept
{
    return numAllocations - startCount;
}

#if TAVREL_COUNT_MALLOC
extern "C"
{
// These glibc entry points do the real work, so the replacements below never call themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    if (counting)
        ++numAllocations;

    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    if (counting)
        ++numAllocations;

    return __libc_calloc (count, size);
}

// Every call counts, whether it grows, shrinks or moves the block.
void* realloc (void* p, std::size_t size)
{
    if (counting)
        ++numAllocations;

    return __libc_realloc (p, size);
}
}
#endif

void* operator new (std::size_t size)                                    { return allocate (size); }
void* operator new[] (std::size_t size)                                  { return allocate (size); }
// The nothrow forms turn the bad_alloc from allocate into a null return.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept    { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept  { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)                { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)              { return allocateAligned (size, a); }

void operator delete (void* p) noexcept                                  { std::free (p); }
void operator delete[] (void* p) noexcept                                { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                     { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                   { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept              { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept   { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
