// Terrain grid: a flat grid in the XZ plane as one serpentine triangle strip.
//
// The caller owns the three arrays, each sized for 2 x rows x cols vertices: positions and
// normals of 3 floats, texture coordinates of 2. Strip r covers x from spacing * r to
// spacing * (r + 1); even strips run up in z, odd strips back down, with nothing between
// them. The texture repeats spacing times across the grid in each direction.
#pragma once

#include <cstdint>

// Fills the three arrays with rows strips of cols vertex pairs; writes nothing when rows or
// cols is 0. Needs no OpenGL context.
void qrb_grid_generate(float* vertices, float* normals, float* texCoords, uint32_t rows,
                       uint32_t cols, uint32_t spacing);
