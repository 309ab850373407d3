// Render targets: off-screen framebuffer objects with a 24-bit depth renderbuffer and 1 to 16
// RGBA16F colour textures, through GLEW's EXT_framebuffer_object entry points. The textures are
// sampled from level 0 only (GL_TEXTURE_MAX_LEVEL 0), whatever the filter asks for.
//
// The caller owns each qrb_fbo record; the name array, the framebuffer, the renderbuffer and
// the textures are never released and live until the process ends. Binding a target clears it
// with the clear colour already in force and only then makes the record's clearColor current:
// the clear colour runs one step behind the binds. Errors print to the standard output and end
// the process with code 0.
#pragma once

#include <cstdint>
#include <string>

#include <GL/glew.h>

// A render target; zero-initialise it (`qrb_fbo fbo{};`), then create it once.
struct qrb_fbo {
    GLuint framebuffer;   // framebuffer object name
    GLuint depthBuffer;   // depth renderbuffer name (GL_DEPTH_COMPONENT24)
    GLuint* textures;     // count colour texture names; texture i is colour attachment i
    uint32_t count;       // 1 to 16
    float clearColor[3];  // red, green, blue made current by qrb_fbo_bind (alpha is always 1)
};

// Builds a width x height target with count colour textures into fbo, leaving framebuffer 0
// bound. Never touches clearColor. A count outside 1..16 or an incomplete framebuffer prints
// its message and ends the process with code 0; a side longer than the driver's largest texture
// or renderbuffer ends as an incomplete attachment, before any storage is asked for.
void qrb_fbo_create(int width, int height, uint32_t count, qrb_fbo* fbo);

// Makes fbo the drawing destination of a 3D pass: binds it with its count draw buffers, makes
// texture unit 0 active, loads the projection (far 5000), clears, loads the identity modelview,
// then sets the record's clear colour for the next clear.
void qrb_fbo_bind(const qrb_fbo* fbo);

// Makes the window's back buffer the drawing destination and clears it with the colour in force.
void qrb_fbo_unbind();

// The message qrb_fbo_create prints for a count, or "" when the count is accepted (1..16).
std::string qrb_fbo_checkCount(uint32_t count);

// The lines qrb_fbo_create prints for a framebuffer status, or "" when it is complete.
std::string qrb_fbo_statusMessage(GLenum status);
