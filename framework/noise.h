// Value noise: deterministic two-dimensional noise for small organic motions.
//
// Pure functions of their arguments: no state, no tables. Lattice values come from the
// widely published integer noise hash; all lattice arithmetic wraps modulo 2^32. The float
// roundings are part of the result: values are reproducible to the bit.
#pragma once

#include <cstdint>

// The smoothed lattice value at (x, y) for seed, in [-1, 1]: centre, sides and corners
// weighted 1/4, 1/8 and 1/16.
float qrb_noise_smooth(int32_t x, int32_t y, int32_t seed);

// The noise at (x, y) for seed, in [-6, 6]: three cosine-eased octaves of qrb_noise_smooth
// with frequencies 2, 3, 0 and amplitudes 3, 2, 1.
float qrb_noise_get(float x, float y, int32_t seed);
