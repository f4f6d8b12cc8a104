#pragma once

// The T-FX reverb's two mono reverbs, one per side of a stereo block. Each side gives what
// juce::Reverb::processMono gives (the same eight combs and four all-passes with the same
// tunings, parameter smoothing and denormal rounding, the operations in the same order), so
// the sound is the same; it runs a block at a time instead of a sample at a time: a side's
// eight combs run side by side in SIMD lanes, each all-pass runs over the block on its own,
// and no sample pays an integer division to wrap a buffer index.
//
// Threads: setSampleRate, setParameters and reset on the owner's thread, process on the audio
// thread, serialised by the owner (the output's audio callback lock). process never allocates.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <vector>

class ReverbPair
{
public:
    static constexpr int CombCount = 8;
    static constexpr int AllPassCount = 4;
    static constexpr int SideCount = 2;
    // Samples per processing step.
    static constexpr int ChunkLength = 256;

    // juce::Reverb's start: the default parameters at 44100 Hz.
    ReverbPair();

    // Sizes the buffers for the rate (allocating where a size changes) and clears them; a
    // parameter ramp in progress jumps to its target.
    void setSampleRate(double sampleRate);
    // New targets: damping, feedback (room size) and the gains ramp towards them over 10 ms.
    void setParameters(const juce::Reverb::Parameters &parameters);
    const juce::Reverb::Parameters &getParameters() const { return m_parameters; }
    // Clears the buffers of both sides.
    void reset();

    // Reverberates left, and right unless it is null, in place. Without a right side the right
    // reverb does not advance.
    void process(float *left, float *right, int numSamples) noexcept;

private:
    struct Line
    {
        std::vector<float> buffer;
        int index = 0;
        void setSize(int size);
        void clear();
        int size() const { return static_cast<int>(buffer.size()); }
    };

    struct Side
    {
        std::array<Line, CombCount> combs;
        std::array<float, CombCount> last{}; // each comb's damping filter state
        std::array<Line, AllPassCount> allPasses;
        juce::SmoothedValue<float> damping, feedback, dryGain, wetGain;
    };

    // Per-sample values and the comb sum of one step of one side.
    struct Scratch
    {
        alignas(16) std::array<float, ChunkLength> sum, damping, feedback, dry, wet;
    };

    template <bool Ramping> void processSide(Side &side, float *io, int count) noexcept;

    juce::Reverb::Parameters m_parameters;
    float m_gain = 0.015f;
    std::array<Side, SideCount> m_sides;
    std::unique_ptr<Scratch> m_scratch;
};
