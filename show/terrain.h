// The two drawing routines that several scenes share: the textured terrain grid and the
// scrolling rail track. Both leave the modelview matrix as they found it.
#pragma once

#include <cstdint>

// How a scene draws the terrain.
struct TerrainCall {
    int32_t program;      // the scene's terrain program
    int32_t vertexCount;  // strip vertices: 20000 (rows 0 to 49) or 80000 (the whole grid)
    bool sendTimer;       // "timer" = t
    bool setMaterial;     // the terrain's own material colours
    bool centred;         // translated by (-500, 0, -500)
};

// Draws the terrain strip with the three rock textures on units 0 to 2. Leaves no program
// current, units 0 to 2 disabled with unit 2 active, and the client arrays disabled.
void drawTerrain(const TerrainCall& call, float t);

// Draws rail segments from z0 (inclusive) to z1 (exclusive) every 10 units, at height h,
// scrolled at speed units per second. The caller makes the program current.
void drawRails(float z0, float z1, float speed, float height, float t);
