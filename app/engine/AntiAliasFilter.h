#pragma once

// The second-order Butterworth low-pass that runs before the rate conversion of a capture
// device above 48000 Hz and of an output device below it.

struct BiquadCoefficients
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a0 = 1.0f; // always 1, not used by the filter
    float a1 = 0.0f;
    float a2 = 0.0f;
};

// Filter memory: the last two inputs and outputs.
struct BiquadState
{
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

// Designs the low-pass for a rate conversion by `ratio` (the larger rate over the smaller one,
// or its inverse): the cut-off sits at half the lower rate, at least 0.001 of the filtered
// rate.
void computeButterworthLowpass(BiquadCoefficients &coefficients, float ratio);

// Filters `count` samples in place (direct form I). Outputs within ±1e-8 become 0, so a
// decaying tail ends in true silence instead of denormals.
void applyBiquad(const BiquadCoefficients &coefficients, float *samples, int count, BiquadState &state);
