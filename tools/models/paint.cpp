/*
 * Builds the procedural paint values: hash turns integer coordinates and a seed into a value in
 * [0, 1), valueNoise blends the hashes at a cell's four corners, fractal averages octaves of
 * valueNoise, and cells finds the nearest jittered points. A period wraps lattice indices before
 * hashing, so a texture repeats.
 */
#include "paint.h"

#include <cmath>

namespace paint {

namespace {

// The second modulo keeps negatives in range: wrap(-1, 4) is 3; a period of 0 or less returns v
// unchanged.
int wrap(int v, int period) { return period > 0 ? ((v % period) + period) % period : v; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

float hash(int x, int y, uint32_t seed)
{
    // Packing x and y into one word makes (1, 2) and (2, 1) hash differently.
    uint64_t z = (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) ^ static_cast<uint32_t>(y);
    z += 0x9E3779B97F4A7C15ull * (seed + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits over 2^24 give a value in [0, 1) that a float holds exactly.
    return static_cast<float>(z >> 40) / 16777216.0f;
}

float valueNoise(float x, float y, float cell, int periodX, int periodY, uint32_t seed)
{
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    float tx = fx - ix, ty = fy - iy;
    // Eases the fraction so the blend has zero slope at cell edges.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const auto at = [&](int cx, int cy) { return hash(wrap(cx, periodX), wrap(cy, periodY), seed); };
    return lerp(lerp(at(ix, iy), at(ix + 1, iy), tx), lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

float fractal(float x, float y, float cell, int octaves, int periodX, int periodY, uint32_t seed)
{
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, cell, periodX, periodY, seed + static_cast<uint32_t>(o) * 101u);
        weight += amplitude;
        amplitude *= 0.5f;
        cell *= 0.5f;
        // Halving the cell while doubling the period keeps each octave's period the same length in
        // pixels.
        periodX *= 2;
        periodY *= 2;
    }
    return sum / weight;
}

Cells cells(float x, float y, float cell, int periodX, int periodY, uint32_t seed)
{
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    Cells r{1e9f, 1e9f, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = wrap(ix + dx, periodX), cy = wrap(iy + dy, periodY);
            // The point stays 0.1 to 0.9 into its cell; the hash uses the wrapped cell, so the
            // points repeat with the period.
            const float px = ix + dx + 0.1f + 0.8f * hash(cx, cy, seed);
            const float py = iy + dy + 0.1f + 0.8f * hash(cx, cy, seed + 7);
            const float d = std::hypot(px - fx, py - fy);
            if (d < r.nearest) {
                r.second = r.nearest;
                r.nearest = d;
                r.id = hash(cx, cy, seed + 13);
            } else if (d < r.second) {
                r.second = d;
            }
        }
    return r;
}

gen::Color rgb(float r, float g, float b) { return {r, g, b, 1}; }

gen::Color scale(gen::Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

} // namespace paint
