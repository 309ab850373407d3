// PNG textures: a PNG file decoded by libgd becomes an RGBA8 OpenGL texture.
//
// Loading runs in two steps: qrb_texture_decodePNG turns the file's bytes into 8-bit RGBA
// pixels on the CPU (no OpenGL), and qrb_texture_loadPNG reads the file, decodes it and uploads
// the pixels as a nearest-filtered GL_TEXTURE_2D. Pixel rows run from the image's top row down,
// so texture coordinate t = 0 is the top row. What a loaded texture keeps (its pixels and its
// OpenGL name) lives until the process ends.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A texture record owned by the caller; the pixels and the texture live until the process ends.
struct qrb_texture {
    uint32_t width;
    uint32_t height;
    GLuint textureName;
    unsigned char* pixels; // width * height RGBA pixels, top row first
};

// Loads the PNG at path into tex and leaves the new texture bound to GL_TEXTURE_2D on the
// active unit. A missing file prints "[! path] file not found." and ends the process with -1;
// so do a file that cannot be read or decoded, an image larger than GL_MAX_TEXTURE_SIZE and a
// failed allocation, each with its own one-line message naming the file.
void qrb_texture_loadPNG(const char* path, qrb_texture* tex);

// What decoding gives: the converted pixels, or the message (one line naming the file) and
// the exit code that qrb_texture_loadPNG prints and ends with.
struct qrb_texture_image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<unsigned char[]> pixels; // width * height RGBA pixels, top row first
    std::string message;                     // empty on success
    int exitCode = 0;
};

// Decodes size bytes of PNG data with libgd into 8-bit RGBA, libgd's 7-bit alpha rescaled to
// 0..255. An image whose header declares a side larger than maxSize is refused before libgd
// sees it. path only names the file in messages.
qrb_texture_image qrb_texture_decodePNG(const char* path, const unsigned char* bytes, size_t size,
                                        uint32_t maxSize);
