#pragma once

#include <atomic>

// States the audio callbacks find although their preparation rules them out, and mend in place
// rather than fail a block: each is counted here, process-wide, so that it stays visible. The
// tests keep every count at 0 (tests/support/QuillonTestMain.cpp). [any thread]
struct RealtimeFaults
{
    // A resampler's carry found without room for the samples it should keep, and emptied
    // (AudioSubmixOutput's and AudioMixerInput's rate conversion): a short glitch in place of an
    // overrun.
    static inline std::atomic<int> carryResets{0};
};
