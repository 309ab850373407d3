// Value noise: lattice hash, smoothing and three eased octaves.
#include "noise.h"

#include <cmath>

namespace {

// The double nearest to 3.14159265, as the camera's easing uses it (not full-precision pi).
constexpr double easingPi = 3.14159265;
constexpr int octaves = 3;

// The lattice value of m, a multiple of 2^-30 in (-1, 1].
float latticeValue(uint32_t m)
{
    m = (m << 13) ^ m;
    const uint32_t h = (m * (m * m * 15731u + 789221u) + 1376312589u) & 0x7fffffffu;
    return static_cast<float>(1.0 - static_cast<double>(h) / 1073741824.0);
}

double lattice(uint32_t n, int32_t offset)
{
    return latticeValue(n + static_cast<uint32_t>(offset));
}

// Truncation toward zero; values with no int32 (NaN, beyond +-2^31) give INT32_MIN, as the
// x86 conversion instruction does, instead of undefined behaviour.
int32_t truncateToInt(float value)
{
    if (!(value > -2147483904.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

float easingWeight(float u)
{
    const float x = static_cast<float>(static_cast<double>(u) * easingPi);
    return static_cast<float>((1.0 - std::cos(static_cast<double>(x))) * 0.5);
}

int32_t next(int32_t i)
{
    return static_cast<int32_t>(static_cast<uint32_t>(i) + 1u);
}

} // namespace

float qrb_noise_smooth(int32_t x, int32_t y, int32_t seed)
{
    const uint32_t n = static_cast<uint32_t>(x) + 57u * static_cast<uint32_t>(y) +
                       131u * static_cast<uint32_t>(seed);
    // Sums of multiples of 2^-30 are exact in double: only the named roundings matter.
    const float corners = static_cast<float>(
        (lattice(n, -58) + lattice(n, -56) + lattice(n, 56) + lattice(n, 58)) * 0.0625);
    const float sides = static_cast<float>(
        (lattice(n, -1) + lattice(n, 1) + lattice(n, -57) + lattice(n, 57)) * 0.125);
    const float centre = static_cast<float>(lattice(n, 0) * 0.25);
    return static_cast<float>(static_cast<double>(corners) + static_cast<double>(sides) +
                              static_cast<double>(centre));
}

float qrb_noise_get(float x, float y, int32_t seed)
{
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // NOTE: exclusive or, not powers of two: frequencies 2, 3, 0 and amplitudes 3, 2, 1.
        const float frequency = static_cast<float>(i ^ 2);
        const int amplitude = i ^ 3;
        const float fx = static_cast<float>(static_cast<double>(frequency) * x);
        const float fy = static_cast<float>(static_cast<double>(frequency) * y);
        const int32_t ix = truncateToInt(fx);
        const int32_t iy = truncateToInt(fy);
        const float ux = static_cast<float>(static_cast<double>(fx) - ix);
        const float uy = static_cast<float>(static_cast<double>(fy) - iy);
        const double wx = easingWeight(ux);
        const double wy = easingWeight(uy);

        const double s00 = qrb_noise_smooth(ix, iy, seed);
        const double s10 = qrb_noise_smooth(next(ix), iy, seed);
        const double s01 = qrb_noise_smooth(ix, next(iy), seed);
        const double s11 = qrb_noise_smooth(next(ix), next(iy), seed);
        const double i1 = static_cast<float>(s10 * wx + s00 * (1.0 - wx));
        const double i2 = static_cast<float>(s11 * wx + s01 * (1.0 - wx));
        const double value = static_cast<float>(i2 * wy + i1 * (1.0 - wy));
        total = static_cast<float>(static_cast<double>(total) + value * amplitude);
    }
    return total;
}
