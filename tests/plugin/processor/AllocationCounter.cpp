/*
 * Counts heap allocations per thread by defining malloc, calloc and realloc as wrappers that bump
 * a thread-local total while counting is on, then forward to glibc's internal allocator. A
 * ScopedAllocationCount turns counting on in its constructor and records the total at that moment;
 * count() returns the growth since then, and the destructor turns counting off. Under an address
 * or thread sanitizer the wrappers are left out and available() reports false.
 */
#include "AllocationCounter.h"
#include "support/Sanitizers.h"

#include <cstddef>

namespace
{
thread_local bool countingOnThisThread = false;
// The total is never reset, so each instance measures a difference from its own start.
thread_local long allocationsOnThisThread = 0;

inline void noteAllocation()
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;
}
} // namespace

// A sanitizer owns malloc itself.
#if defined(TESTSUPPORT_ADDRESS_SANITIZER) || defined(TESTSUPPORT_THREAD_SANITIZER)
bool ScopedAllocationCount::available()
{
    return false;
}
#else
// Every heap allocation of the process passes through these, operator new included.
extern "C"
{
    // These are glibc's own entry points, so the wrappers reach the real allocator without calling
    // themselves.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, size_t size)
    {
        // A realloc counts as one allocation whether it grows, shrinks or moves the block.
        noteAllocation();
        return __libc_realloc (pointer, size);
    }
}

bool ScopedAllocationCount::available()
{
    return true;
}
#endif

ScopedAllocationCount::ScopedAllocationCount() : startCount (allocationsOnThisThread)
{
    countingOnThisThread = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    countingOnThisThread = false;
}

long ScopedAllocationCount::count() const
{
    return allocationsOnThisThread - startCount;
}
