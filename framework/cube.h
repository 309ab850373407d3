// Cube: a textured, lit cube drawn in immediate mode.
//
// The cube spans (0, 0, 0) to (size, size, size) in the current matrix; it is not centred.
// Its normals have length 0.5 and rely on GL_NORMALIZE, which the OpenGL set-up enables.
// Nothing else is set: the caller binds textures, colour and material.
#pragma once

// Draws the cube's six faces as 24 vertices in one GL_QUADS block, each face wound
// counter-clockwise seen from outside, with a normal per face and texture coordinates of 0 or 1.
void qrb_cube_draw(float size);
