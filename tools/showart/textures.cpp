// Writes the landscape's textures: the three terrain layers (grass, rocky middle, snow) and the
// night sky.
//
// The terrain layers repeat ten times across the grid and are drawn with nearest filtering and no
// mipmaps, so they are seamless (periodic noise) and kept low in contrast, with their detail mostly
// at low frequencies: far away, neighbouring texels must not differ much, or the ground shimmers.
// Usage: generate_textures [repository root]
#include "geometry.h"
#include "image.h"
#include "random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using gen::Color;
using gen::Image;

// Value noise on a lattice that wraps every `period` cells, so a texture made of it tiles.
class PeriodicNoise {
public:
    PeriodicNoise(uint64_t seed, int cells) : period(cells), lattice(static_cast<size_t>(cells) * cells)
    {
        gen::Random random(seed);
        for (float& v : lattice)
            v = static_cast<float>(random.uniform());
    }
    // u, v in lattice cells; values in 0..1.
    float at(float u, float v) const
    {
        const float fu = std::floor(u), fv = std::floor(v);
        const int iu = static_cast<int>(fu), iv = static_cast<int>(fv);
        const float su = smooth(u - fu), sv = smooth(v - fv);
        const float a = cell(iu, iv), b = cell(iu + 1, iv), c = cell(iu, iv + 1), d = cell(iu + 1, iv + 1);
        return (a + (b - a) * su) + ((c + (d - c) * su) - (a + (b - a) * su)) * sv;
    }

private:
    static float smooth(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    float cell(int u, int v) const
    {
        const int pu = ((u % period) + period) % period, pv = ((v % period) + period) % period;
        return lattice[static_cast<size_t>(pv) * period + pu];
    }
    int period;
    std::vector<float> lattice;
};

// Sum of octaves: the first has `cells` lattice cells across the image, each next one twice as many
// at `gain` times the amplitude. Result in 0..1, centred near 0.5; tiles over the image.
class Fractal {
public:
    Fractal(uint64_t seed, int cells, int octaves, float falloff) : gain(falloff)
    {
        float amplitude = 1;
        for (int i = 0; i < octaves; ++i, amplitude *= gain) {
            layers.emplace_back(seed * 7919 + static_cast<uint64_t>(i), cells << i);
            layerCells.push_back(static_cast<float>(cells << i));
            total += amplitude;
        }
    }
    // x, y in 0..1 across the image.
    float at(float x, float y) const
    {
        float sum = 0, amplitude = 1;
        for (size_t i = 0; i < layers.size(); ++i, amplitude *= gain)
            sum += layers[i].at(x * layerCells[i], y * layerCells[i]) * amplitude;
        return sum / total;
    }

private:
    float gain;
    float total = 0;
    std::vector<PeriodicNoise> layers;
    std::vector<float> layerCells;
};

// Cellular pattern on a wrapping grid of cells x cells, one random point per cell: for a point,
// the distances to the nearest and second-nearest feature points (in cell units) and the nearest
// one's cell, which gives stones with soft joints between them.
class PeriodicCells {
public:
    PeriodicCells(uint64_t seed, int cells) : count(cells)
    {
        gen::Random random(seed);
        for (int i = 0; i < cells * cells; ++i) {
            const float x = static_cast<float>(random.range(0.15, 0.85)), y = static_cast<float>(random.range(0.15, 0.85));
            points.push_back({x, y});
            shades.push_back(static_cast<float>(random.uniform()));
        }
    }
    struct Sample {
        float nearest, second, shade;
    };
    // x, y in 0..1 across the image.
    Sample at(float x, float y) const
    {
        const float u = x * count, v = y * count;
        const int cu = static_cast<int>(std::floor(u)), cv = static_cast<int>(std::floor(v));
        Sample s{1e9f, 1e9f, 0};
        for (int dv = -1; dv <= 1; ++dv)
            for (int du = -1; du <= 1; ++du) {
                const int iu = cu + du, iv = cv + dv;
                const int k = ((iv % count + count) % count) * count + ((iu % count + count) % count);
                const float px = iu + points[k].u, py = iv + points[k].v;
                const float d = std::sqrt((px - u) * (px - u) + (py - v) * (py - v));
                if (d < s.nearest) {
                    s.second = s.nearest;
                    s.nearest = d;
                    s.shade = shades[k];
                } else if (d < s.second) {
                    s.second = d;
                }
            }
        return s;
    }

private:
    int count;
    std::vector<gen::Vec2> points;
    std::vector<float> shades;
};

Color scaled(Color c, float s) { return {c.r * s, c.g * s, c.b * s, 1}; }

constexpr int terrainSize = 256;

// A terrain layer: a base colour drifting toward a second colour in broad patches, shaded by a
// gentle relief, with only a trace of fine grain.
struct Layer {
    const char* path;
    uint64_t seed;
    Color base, patch;
    float patchAmount;  // how far broad patches pull toward `patch`
    float relief;       // brightness swing of the broad relief
    float detail;       // brightness swing of the middle octaves
    float grain;        // brightness swing per texel
    int stoneCells;     // stones across the image (0: none)
    float stoneCover;   // share of the stones that show through (0..1)
    Color stone;        // their colour
    float stoneShade;   // brightness swing between stones, and the darkening of their joints
};

void writeLayer(const std::string& root, const Layer& layer)
{
    const Fractal patches(layer.seed, 3, 3, 0.5f);
    const Fractal relief(layer.seed + 1, 4, 3, 0.55f);
    const Fractal detail(layer.seed + 2, 16, 2, 0.5f);
    gen::Random grain(layer.seed + 3);
    const PeriodicCells stones(layer.seed + 4, std::max(1, layer.stoneCells));
    const Fractal stoneMask(layer.seed + 5, 4, 2, 0.5f);
    Image image(terrainSize, terrainSize);
    for (int y = 0; y < terrainSize; ++y)
        for (int x = 0; x < terrainSize; ++x) {
            const float u = (x + 0.5f) / terrainSize, v = (y + 0.5f) / terrainSize;
            const float p = std::clamp((patches.at(u, v) - 0.5f) * 3.0f + 0.5f, 0.0f, 1.0f);
            Color c = gen::mix(layer.base, layer.patch, p * layer.patchAmount);
            float stoneLight = 0;
            if (layer.stoneCells > 0) {
                // Stones show where a broad mask allows, fading in over a wide band (no hard
                // outlines); each stone has its own brightness, joints are darker over a few texels.
                const PeriodicCells::Sample cell = stones.at(u, v);
                const float show = std::clamp((stoneMask.at(u, v) - (1.0f - layer.stoneCover)) * 4.0f, 0.0f, 1.0f);
                const float joint = std::clamp((cell.second - cell.nearest) / 0.5f, 0.0f, 1.0f);
                c = gen::mix(c, layer.stone, show * (0.35f + 0.65f * joint));
                stoneLight = show * ((cell.shade - 0.5f) * 2.0f * layer.stoneShade - (1.0f - joint) * layer.stoneShade);
            }
            const float shade = stoneLight + 1.0f + (relief.at(u, v) - 0.5f) * 2.0f * layer.relief +
                                (detail.at(u, v) - 0.5f) * 2.0f * layer.detail +
                                static_cast<float>(grain.range(-1.0, 1.0)) * layer.grain;
            image.at(x, y) = scaled(c, shade);
        }
    gen::writePNG(root, layer.path, image);
    std::printf("%s: %dx%d\n", layer.path, terrainSize, terrainSize);
}

// ---- night sky: a deep gradient, a faint band of the galaxy and a few thousand stars

void writeNightSky(const std::string& root)
{
    constexpr int width = 1024, height = 512;
    const Fractal band(101, 6, 5, 0.55f);
    const Fractal dust(202, 12, 4, 0.5f);
    Image sky(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            // Darkest at the top, a little lighter and bluer toward the horizon at the bottom.
            Color c = gen::mix(Color{0.006f, 0.008f, 0.028f, 1}, Color{0.035f, 0.05f, 0.11f, 1}, v * v);
            // The galaxy: a band across the image, dimmed by dark dust lanes.
            const float across = (v - 0.25f - 0.5f * u) * 2.2f;
            const float inBand = std::exp(-across * across * 6.0f);
            const float glow = inBand * std::clamp((band.at(u, v) - 0.35f) * 1.6f, 0.0f, 1.0f);
            const float lanes = std::clamp((dust.at(u, v) - 0.45f) * 3.0f, 0.0f, 1.0f) * inBand;
            const float g = glow * (1.0f - 0.8f * lanes) * 0.26f;
            c.r += g * 0.85f;
            c.g += g * 0.8f;
            c.b += g * 1.0f;
            sky.at(x, y) = c;
        }
    gen::Random random(7);
    const auto addStar = [&](float sx, float sy, float brightness, Color tint, float sigma) {
        const int r = static_cast<int>(std::ceil(sigma * 3));
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int x = static_cast<int>(std::floor(sx)) + dx, y = static_cast<int>(std::floor(sy)) + dy;
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                const float ex = x + 0.5f - sx, ey = y + 0.5f - sy;
                const float k = brightness * std::exp(-(ex * ex + ey * ey) / (2 * sigma * sigma));
                Color& p = sky.at(x, y);
                p.r = std::min(1.0f, p.r + tint.r * k);
                p.g = std::min(1.0f, p.g + tint.g * k);
                p.b = std::min(1.0f, p.b + tint.b * k);
            }
    };
    for (int i = 0; i < 4000; ++i) {
        const float sx = static_cast<float>(random.range(0, width)), sy = static_cast<float>(random.range(0, height));
        const float u = sx / width, v = sy / height;
        // More (and fainter) stars in the galaxy's band.
        const float across = (v - 0.25f - 0.5f * u) * 2.2f;
        const bool inBand = random.uniform() < std::exp(-across * across * 6.0f) * 0.6;
        const float level = static_cast<float>(std::pow(random.uniform(), inBand ? 9.0 : 6.0));
        const float temperature = static_cast<float>(random.uniform());
        const Color tint = temperature < 0.2f   ? Color{1.0f, 0.78f, 0.55f, 1}
                           : temperature < 0.6f ? Color{1.0f, 0.96f, 0.9f, 1}
                                                : Color{0.75f, 0.85f, 1.0f, 1};
        addStar(sx, sy, 0.12f + 0.95f * level, tint, 0.45f + 0.9f * level);
    }
    gen::writePNG(root, "data/textures/nightsky.png", sky);
    std::printf("data/textures/nightsky.png: %dx%d\n", width, height);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    const Layer layers[] = {
        {"data/textures/rocky-grass.png", 11, {0.30f, 0.42f, 0.17f, 1}, {0.46f, 0.44f, 0.22f, 1}, 0.55f, 0.07f,
         0.035f, 0.012f, 0, 0, {}, 0},
        {"data/textures/rocky-middle.png", 22, {0.47f, 0.44f, 0.40f, 1}, {0.38f, 0.36f, 0.34f, 1}, 0.6f, 0.08f,
         0.03f, 0.01f, 5, 0.8f, {0.50f, 0.47f, 0.43f, 1}, 0.06f},
        {"data/textures/rocky-snow.png", 33, {0.90f, 0.92f, 0.96f, 1}, {0.74f, 0.80f, 0.90f, 1}, 0.5f, 0.04f,
         0.02f, 0.008f, 0, 0, {}, 0},
    };
    for (const Layer& layer : layers)
        writeLayer(root, layer);
    writeNightSky(root);
    return 0;
}
