/*
 * Tests qrb_grid_generate, which fills caller-owned vertex, normal and texture-coordinate arrays
 * for a flat grid in the y = 0 plane. The cases show rows × cols pairs of vertices, written as
 * strips: each pair is (x + spacing, 0, z) then (x, 0, z). Even strips step z up from 0, odd
 * strips step down from cols × spacing, and every normal points up. Texture coordinates are
 * position divided by the row or column count, not by the grid size. With spacing 10 and 200 rows,
 * x = 20 gives s = 0.1 and z = 2000 gives t = 10. Grid pre-fills every array with -7, so any slot
 * still -7 was never written.
 */
#include "qrb.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Grid {
    std::vector<float> vertices, normals, texCoords;
    // room is the array size in vertices: three floats each for positions and normals, two for
    // texture coordinates.
    Grid(uint32_t rows, uint32_t cols, uint32_t spacing, size_t room)
        : vertices(3 * room, -7.0f), normals(3 * room, -7.0f), texCoords(2 * room, -7.0f)
    {
        qrb_grid_generate(vertices.data(), normals.data(), texCoords.data(), rows, cols, spacing);
    }
    std::array<float, 3> vertex(size_t i) const { return {vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]}; }
    std::array<float, 2> texCoord(size_t i) const { return {texCoords[2 * i], texCoords[2 * i + 1]}; }
};

TEST(Grid, TerrainOf200By200)
{
    // 200 × 200 pairs make 80000 vertices; the one extra slot catches any write past them.
    const Grid grid(200, 200, 10, 80001);
    const struct {
        size_t index;
        std::array<float, 3> vertex;
    } vertices[] = {
        {0, {10, 0, 0}},         {1, {0, 0, 0}},          {2, {10, 0, 10}},    {3, {0, 0, 10}},
        {398, {10, 0, 1990}},    {399, {0, 0, 1990}},     {400, {20, 0, 2000}}, {401, {10, 0, 2000}},
        {799, {10, 0, 10}},      {800, {30, 0, 0}},       {79998, {2000, 0, 10}}, {79999, {1990, 0, 10}},
    };
    for (const auto& v : vertices)
        EXPECT_EQ(grid.vertex(v.index), v.vertex) << v.index;

    const struct {
        size_t index;
        std::array<float, 2> texCoord;
    } texCoords[] = {
        {0, {0.05f, 0}}, {1, {0, 0}}, {2, {0.05f, 0.05f}}, {400, {0.1f, 10}}, {79998, {10, 0.05f}}, {79999, {9.95f, 0.05f}},
    };
    for (const auto& t : texCoords)
        EXPECT_EQ(grid.texCoord(t.index), t.texCoord) << t.index;

    for (size_t i = 0; i < 80000; ++i)
        ASSERT_EQ((std::array<float, 3>{grid.normals[3 * i], grid.normals[3 * i + 1], grid.normals[3 * i + 2]}),
                  (std::array<float, 3>{0, 1, 0}))
            << i;
    // Nothing past the 80000 vertices is touched.
    EXPECT_EQ(grid.vertex(80000), (std::array<float, 3>{-7, -7, -7}));
    EXPECT_EQ(grid.normals[3 * 80000], -7.0f);
    EXPECT_EQ(grid.texCoord(80000), (std::array<float, 2>{-7, -7}));
}

TEST(Grid, TwoStripsOfThreePairs)
{
    const Grid grid(2, 3, 1, 13);
    // Computed in double and rounded to float. EXPECT_EQ needs the generated values to match bit
    // for bit.
    const float third = static_cast<float>(1.0 / 3.0);
    const float twoThirds = static_cast<float>(2.0 / 3.0);
    // strip 0: k = 0, 1, 2 over x 0..1; strip 1: k = 3, 2, 1 over x 1..2
    const std::array<float, 3> vertices[12] = {
        {1, 0, 0}, {0, 0, 0}, {1, 0, 1}, {0, 0, 1}, {1, 0, 2}, {0, 0, 2},
        {2, 0, 3}, {1, 0, 3}, {2, 0, 2}, {1, 0, 2}, {2, 0, 1}, {1, 0, 1},
    };
    const std::array<float, 2> texCoords[12] = {
        {0.5f, 0}, {0, 0}, {0.5f, third}, {0, third}, {0.5f, twoThirds}, {0, twoThirds},
        {1, 1},    {0.5f, 1}, {1, twoThirds}, {0.5f, twoThirds}, {1, third}, {0.5f, third},
    };
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(grid.vertex(i), vertices[i]);
        EXPECT_EQ(grid.texCoord(i), texCoords[i]);
        EXPECT_EQ(grid.normals[3 * i + 1], 1.0f);
    }
    EXPECT_EQ(grid.vertex(12), (std::array<float, 3>{-7, -7, -7}));
}

TEST(Grid, NoRowsOrNoColumnsWriteNothing)
{
    const struct {
        uint32_t rows, cols;
    } cases[] = {{0, 0}, {0, 5}, {5, 0}};
    for (const auto& c : cases) {
        // With a zero count the arrays, room for four vertices, must keep their -7 fill.
        const Grid grid(c.rows, c.cols, 10, 4);
        for (float v : grid.vertices)
            EXPECT_EQ(v, -7.0f) << c.rows << "x" << c.cols;
        for (float v : grid.normals)
            EXPECT_EQ(v, -7.0f) << c.rows << "x" << c.cols;
        for (float v : grid.texCoords)
            EXPECT_EQ(v, -7.0f) << c.rows << "x" << c.cols;
    }
    // The arrays may even be absent.
    qrb_grid_generate(nullptr, nullptr, nullptr, 0, 200, 10);
}

} // namespace
