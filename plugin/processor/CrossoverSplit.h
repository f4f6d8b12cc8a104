#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstring>

// The de-esser's Linkwitz-Riley crossover: juce::dsp::LinkwitzRileyFilter's two-output form with the same
// coefficients and the same arithmetic, so the same samples, but inline and with each channel's state in a
// State the caller may hold in locals over a block (the de-esser runs two crossovers per sample and channel,
// and a call per sample with the state in a vector cost more than the filtering). Audio thread only.
class CrossoverSplit
{
public:
    static constexpr int maxChannels = 2;

    struct State
    {
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    };

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        update();
        reset();
    }

    void setCutoffFrequency (float newCutoffFrequency)
    {
        cutoffFrequency = newCutoffFrequency;
        update();
    }

    void reset() { states.fill (State {}); }

    State& state (int channel) noexcept { return states[(size_t)channel]; }

    // One sample through the crossover: low is the fourth-order lowpass, high the rest, so that low + high
    // is the input through a second-order allpass.
    void processSample (State& s, float input, float& low, float& high) const noexcept { step (s, input, low, high); }

    // Both channels side by side, channel c in lane c (the other lanes carry nothing): the same operations
    // lane by lane, so the same samples as processSample on each channel.
    using Lanes = float __attribute__ ((vector_size (16)));

    struct LaneState
    {
        Lanes s1 {}, s2 {}, s3 {}, s4 {};
    };

    LaneState lanes() const noexcept
    {
        const auto& a = states[0];
        const auto& b = states[1];
        return { Lanes { a.s1, b.s1, 0.0f, 0.0f }, Lanes { a.s2, b.s2, 0.0f, 0.0f }, Lanes { a.s3, b.s3, 0.0f, 0.0f },
                 Lanes { a.s4, b.s4, 0.0f, 0.0f } };
    }

    void setLanes (const LaneState& s) noexcept
    {
        for (size_t c = 0; c < 2; ++c)
        {
            float values[4][4];
            std::memcpy (values[0], &s.s1, sizeof (Lanes));
            std::memcpy (values[1], &s.s2, sizeof (Lanes));
            std::memcpy (values[2], &s.s3, sizeof (Lanes));
            std::memcpy (values[3], &s.s4, sizeof (Lanes));
            states[c] = { values[0][c], values[1][c], values[2][c], values[3][c] };
        }
    }

    void processLanes (LaneState& s, Lanes input, Lanes& low, Lanes& high) const noexcept
    {
        step (s, input, low, high);
    }

private:
    // The filter's arithmetic, for one float or for lanes (the scalars broadcast to every lane).
    template <typename Value, typename StateType>
    void step (StateType& s, Value input, Value& low, Value& high) const noexcept
    {
        const auto r2g = R2 + g;
        const Value yH = (input - r2g * s.s1 - s.s2) * h;
        const Value yB = g * yH + s.s1;
        s.s1 = g * yH + yB;
        const Value yL = g * yB + s.s2;
        s.s2 = g * yB + yL;
        const Value yH2 = (yL - r2g * s.s3 - s.s4) * h;
        const Value yB2 = g * yH2 + s.s3;
        s.s3 = g * yH2 + yB2;
        const Value yL2 = g * yB2 + s.s4;
        s.s4 = g * yB2 + yL2;
        low = yL2;
        high = yL - R2 * yB + yH - yL2;
    }

    void update()
    {
        g = (float)std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate);
        R2 = (float)std::sqrt (2.0);
        h = (float)(1.0 / (1.0 + R2 * g + g * g));
    }

    double sampleRate = 44100.0;
    float cutoffFrequency = 2000.0f;
    float g = 0.0f, R2 = 0.0f, h = 0.0f;
    std::array<State, maxChannels> states {};
};
