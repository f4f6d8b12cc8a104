#pragma once

// Counts heap allocations made by the calling thread while an instance lives. Sanitizer builds bring their own
// allocator; there the counter is unavailable and tests that need it skip.
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    long count() const;
    static bool available();

private:
    long startCount;
};
