#include "qrb.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Expected values evaluated by hand from the hash and the stated roundings (a separate
// implementation in arbitrary-precision integers, rounding to float at each named step).
TEST(Noise, SmoothLatticeValues)
{
    const struct {
        int32_t x, y, seed;
        float value;
    } cases[] = {
        {0, 0, 0, 0.007429825142025948f},
        {0, 0, 32, -0.051493965089321136f},
        {1, 2, 3, -0.18404698371887207f},
        {-5, 7, 23, 0.0948275476694107f},
        {INT32_MAX, 0, 0, 0.054609354585409164f}, // the neighbours wrap past 2^31
    };
    for (const auto& c : cases)
        EXPECT_EQ(qrb_noise_smooth(c.x, c.y, c.seed), c.value) << c.x << ", " << c.y << ", " << c.seed;
}

TEST(Noise, SmoothNumbersTheLattice)
{
    // n = x + 57 y + 131 seed, modulo 2^32: points with the same number have the same value.
    const struct {
        int32_t x, y, seed;
    } points[] = {{0, 0, 0}, {3, -2, 23}, {-100, 50, 323}, {INT32_MAX, 1, 233}};
    for (const auto& p : points) {
        const float value = qrb_noise_smooth(p.x, p.y, p.seed);
        const int32_t x131 = static_cast<int32_t>(static_cast<uint32_t>(p.x) + 131u);
        const int32_t x57 = static_cast<int32_t>(static_cast<uint32_t>(p.x) + 57u);
        EXPECT_EQ(qrb_noise_smooth(x131, p.y, p.seed - 1), value) << "seed - 1, x + 131";
        EXPECT_EQ(qrb_noise_smooth(x57, p.y - 1, p.seed), value) << "y - 1, x + 57";
    }
    // 131 * 2^31 = 2^31 modulo 2^32
    EXPECT_EQ(qrb_noise_smooth(0, 0, INT32_MIN), qrb_noise_smooth(INT32_MIN, 0, 0));
}

TEST(Noise, GetValues)
{
    const struct {
        float x, y;
        int32_t seed;
        float value;
    } cases[] = {
        // at the origin: 3 s + 2 s + s, s = smooth(0, 0, seed), rounded step by step
        {0.0f, 0.0f, 32, -0.308963805437088f},
        // x a multiple of 1/2: the first octave sits on a lattice point
        {0.5f, 0.0f, 23, 1.5706502199172974f},
        {0.5f, 0.0f, 32, -0.11464767903089523f},
        {1.25f, 0.75f, 23, 1.7879782915115356f},
        {1.25f, 0.75f, 233, 1.1519122123718262f},
        {3.7f, 0.1f, 323, -1.400273084640503f},
        {126.9f, 12.5f, 32, -0.20386159420013428f},
        {126.9f, 12.5f, 233, 1.8930860757827759f},
        {-1.7f, 0.0f, 32, -0.8388661742210388f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qrb_noise_get(c.x, c.y, c.seed), c.value) << c.x << ", " << c.y << ", " << c.seed;
}

TEST(Noise, MirrorsAcrossZeroWithinOneStep)
{
    // |F x| < 1 in both octaves: the negative fraction eases by the same weight between the
    // same lattice points.
    for (int32_t seed : {23, 32, 233, 323})
        for (float x : {0.05f, 0.2f, 0.33f}) {
            EXPECT_EQ(qrb_noise_get(-x, 0.1f, seed), qrb_noise_get(x, 0.1f, seed)) << x << " " << seed;
            EXPECT_EQ(qrb_noise_get(0.7f, -x, seed), qrb_noise_get(0.7f, x, seed)) << x << " " << seed;
        }
}

TEST(Noise, CoordinatesBeyondTheIntegerRangeStayDefined)
{
    // The show never passes such values; they must still give a finite result.
    for (float x : {3.0e9f, -3.0e9f, 1.0e30f, 2147483520.0f}) {
        const float value = qrb_noise_get(x, 0.5f, 23);
        EXPECT_GE(value, -6.0f) << x;
        EXPECT_LE(value, 6.0f) << x;
    }
}

} // namespace
