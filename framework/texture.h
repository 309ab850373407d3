// PNG textures: a PNG file decoded by libgd becomes an RGBA8 OpenGL texture.
#pragma once

#include <GL/glew.h>

#include <cstdint>

// A texture record owned by the caller; the pixels and the texture live until the process ends.
struct qrb_texture {
    uint32_t width;
    uint32_t height;
    GLuint textureName;
    unsigned char* pixels; // width * height RGBA pixels, top row first
};

// Loads the PNG at path into tex and leaves the new texture bound to GL_TEXTURE_2D on the
// active unit. A missing file prints "[! path] file not found." and ends the process with -1.
void qrb_texture_loadPNG(const char* path, qrb_texture* tex);
