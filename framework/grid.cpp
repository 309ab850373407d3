// Terrain grid: the serpentine strip's positions, normals and texture coordinates.
#include "grid.h"

#include <cstddef>

namespace {

// Each value is a product or quotient of integers taken as floats, evaluated in double and
// rounded to float once.
float scaled(float spacing, uint32_t step)
{
    return static_cast<float>(static_cast<double>(spacing) * static_cast<float>(step));
}

float texCoord(float spacing, uint32_t step, uint32_t divisor)
{
    return static_cast<float>(static_cast<double>(spacing) * static_cast<float>(step) /
                              static_cast<float>(divisor));
}

} // namespace

void qrb_grid_generate(float* vertices, float* normals, float* texCoords, uint32_t rows,
                       uint32_t cols, uint32_t spacing)
{
    const float s = static_cast<float>(spacing);
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t j = 0; j < cols; ++j) {
            // NOTE: odd strips use cols - j, not cols - 1 - j: they run from z = S * cols
            // down to S, one step beside the even strips' columns.
            const uint32_t k = (r % 2 == 0) ? j : cols - j;
            const size_t first = 2 * (size_t{r} * cols + j);
            const uint32_t xs[2] = {r + 1, r};
            for (size_t v = 0; v < 2; ++v) {
                float* position = vertices + 3 * (first + v);
                position[0] = scaled(s, xs[v]);
                position[1] = 0.0f;
                position[2] = scaled(s, k);
                float* st = texCoords + 2 * (first + v);
                st[0] = texCoord(s, xs[v], rows);
                st[1] = texCoord(s, k, cols);
            }
        }
    }
    const size_t vertexCount = 2 * size_t{rows} * cols;
    for (size_t v = 0; v < vertexCount; ++v) {
        normals[3 * v + 0] = 0.0f;
        normals[3 * v + 1] = 1.0f;
        normals[3 * v + 2] = 0.0f;
    }
}
