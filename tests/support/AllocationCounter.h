#pragma once

// Counts heap allocations made by the calling thread while an instance lives. Sanitizer builds
// bring their own allocator; there the counter is unavailable and tests that need it skip.
// Shared by the plug-in's and the program's suites (both support libraries compile it).
class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();

    // Allocations outside any ScopedAllocationExemption.
    long count() const;
    // Allocations inside exemptions: what the code under test may allocate, counted apart so
    // that it stays visible.
    long exemptCount() const;
    static bool available();

private:
    long m_startCount;
    long m_startExemptCount;
};

// While an instance lives, the calling thread's allocations count as exempt.
class ScopedAllocationExemption
{
public:
    ScopedAllocationExemption();
    ~ScopedAllocationExemption();

    ScopedAllocationExemption(const ScopedAllocationExemption &) = delete;
    ScopedAllocationExemption &operator=(const ScopedAllocationExemption &) = delete;

private:
    bool m_wasExempt;
};
