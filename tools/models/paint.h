// Procedural texture helpers for the model generators: hashed lattice values, value noise and
// cellular (Worley) noise, all periodic where a texture has to tile.
#pragma once

#include "image.h"

#include <cstdint>

namespace paint {

// A deterministic value in [0, 1) for integer coordinates and a seed.
float hash(int x, int y, uint32_t seed);

// Smooth value noise in [0, 1) on a lattice of the given cell size (pixels), repeating every
// periodX by periodY cells (0: no period along that axis).
float valueNoise(float x, float y, float cell, int periodX, int periodY, uint32_t seed);

// Fractal sum of octaves of valueNoise, each half the cell size; the periods double with them.
float fractal(float x, float y, float cell, int octaves, int periodX, int periodY, uint32_t seed);

// Cellular noise: distances to the nearest and second-nearest of one jittered point per cell,
// and the hash of the nearest point's cell (a stone's own tone).
struct Cells {
    float nearest, second, id;
};
Cells cells(float x, float y, float cell, int periodX, int periodY, uint32_t seed);

gen::Color rgb(float r, float g, float b);
gen::Color scale(gen::Color c, float s);

} // namespace paint
