// Screen quads: one rectangle in normalised device coordinates, textured with N textures on
// units 0 to N - 1, in immediate mode. The drawing step of every post-processing pass.
//
// State left behind, which later drawing relies on: both matrices hold the identity with the
// matrix mode GL_MODELVIEW; unit N - 1 is active with GL_TEXTURE_2D disabled; units 0 to N - 2
// stay enabled with the quad's textures bound. The current program is not touched: with one
// current, it samples the units through its sampler uniforms.
#pragma once

#include "fbo.h"

#include <cstdint>
#include <string>

#include <GL/glew.h>

// Letterboxed quad (y from -0.8 to 0.8) with the first count names of textures.
void qrb_quad_drawTexturesLetterbox(const GLuint* textures, uint32_t count);

// Full-screen quad with the first count names of textures; the array must hold count names.
void qrb_quad_drawTextures(const GLuint* textures, uint32_t count);

// Full-screen quad with the first count colour textures of fbo. A count above the record's
// count prints a message and ends the process with code 0.
void qrb_quad_drawFbo(const qrb_fbo* fbo, uint32_t count);

// Letterboxed quad with the first count colour textures of fbo; count checked as above.
void qrb_quad_drawFboLetterbox(const qrb_fbo* fbo, uint32_t count);

// The message the fbo routines print for a count the record cannot supply, or "".
std::string qrb_quad_checkFboCount(const qrb_fbo* fbo, uint32_t count);
