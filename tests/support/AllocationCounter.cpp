/*
 * Counts heap allocations per thread by replacing malloc, calloc and realloc, which bump
 * thread-local counters before forwarding to the C library's own entry points; sanitizer builds
 * keep their allocator and report the counter unavailable. A ScopedAllocationCount snapshots both
 * counters and switches counting on for its thread, and its counts subtract the snapshot. A
 * ScopedAllocationExemption sends allocations to the exempt counter and restores the earlier flag,
 * so exemptions nest.
 */
#include "support/AllocationCounter.h"
#include "support/Sanitizers.h"

#include <cstddef>

namespace {
thread_local bool countingOnThisThread = false;
thread_local bool exemptOnThisThread = false;
thread_local long allocationsOnThisThread = 0;
thread_local long exemptAllocationsOnThisThread = 0;

inline void noteAllocation()
{
    // Threads without a live counter are skipped, so other threads' allocations never enter a
    // count.
    if (!countingOnThisThread)
        return;
    if (exemptOnThisThread)
        ++exemptAllocationsOnThisThread;
    else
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
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);

void *malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc(pointer, size);
}
}

bool ScopedAllocationCount::available()
{
    return true;
}
#endif

ScopedAllocationCount::ScopedAllocationCount()
    : m_startCount(allocationsOnThisThread)
    , m_startExemptCount(exemptAllocationsOnThisThread)
{
    countingOnThisThread = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
    countingOnThisThread = false;
}

long ScopedAllocationCount::count() const
{
    return allocationsOnThisThread - m_startCount;
}

long ScopedAllocationCount::exemptCount() const
{
    return exemptAllocationsOnThisThread - m_startExemptCount;
}

ScopedAllocationExemption::ScopedAllocationExemption()
    : m_wasExempt(exemptOnThisThread)
{
    exemptOnThisThread = true;
}

ScopedAllocationExemption::~ScopedAllocationExemption()
{
    exemptOnThisThread = m_wasExempt;
}
