#pragma once

// Four floats processed together. GCC and Clang turn the operators into SIMD instructions
// where the target has them; each lane rounds exactly as the scalar operation does, so a loop
// over quads gives the samples of the loop over single floats.

#include <cstring>

namespace SimdQuad {

using Quad = float __attribute__((vector_size(16)));

inline Quad load(const float *p)
{
    Quad v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float *p, Quad v)
{
    std::memcpy(p, &v, sizeof v);
}

inline Quad splat(float x)
{
    return Quad{x, x, x, x};
}

} // namespace SimdQuad
