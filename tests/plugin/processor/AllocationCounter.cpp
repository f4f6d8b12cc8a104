#include "AllocationCounter.h"

#include <cstddef>

namespace
{
thread_local bool countingOnThisThread = false;
thread_local long allocationsOnThisThread = 0;

inline void noteAllocation()
{
    if (countingOnThisThread)
        ++allocationsOnThisThread;
}
} // namespace

// A sanitizer owns malloc itself. gcc says so with __SANITIZE_*__, clang with __has_feature.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define OLVANE_SANITIZER_OWNS_MALLOC 1
 #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define OLVANE_SANITIZER_OWNS_MALLOC 1
#endif

#if OLVANE_SANITIZER_OWNS_MALLOC
bool ScopedAllocationCount::available()
{
    return false;
}
#else
// Every heap allocation of the process passes through these, operator new included.
extern "C"
{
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
