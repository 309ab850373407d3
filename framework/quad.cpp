// Screen quads in immediate mode, with multitexturing through GLEW.
#include "quad.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr double fullExtent = 1.0;
constexpr double letterboxExtent = 0.8;
constexpr float letterboxExtentF = 0.8f;

// Corners counter-clockwise from the bottom left; t grows upwards, so a target's texture shows
// upright and a letterboxed one is squeezed into the band, not cropped.
struct Corner {
    float s, t;
    float x, y; // multiplied by the vertical extent for y
};
constexpr Corner corners[4] = {{0, 0, -1, -1}, {1, 0, 1, -1}, {1, 1, 1, 1}, {0, 1, -1, 1}};

void loadIdentityMatrices()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}

void bindUnits(const GLuint* textures, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
}

void texCoordAllUnits(uint32_t count, float s, float t)
{
    for (uint32_t i = 0; i < count; ++i)
        glMultiTexCoord2f(GL_TEXTURE0 + i, s, t);
}

// NOTE: only the active unit (N - 1, or the one active before when N is 0) is disabled; the
// others stay enabled for whatever draws next.
void finish()
{
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
}

void drawDouble(const GLuint* textures, uint32_t count, double extent)
{
    loadIdentityMatrices();
    bindUnits(textures, count);
    glBegin(GL_QUADS);
    for (const Corner& c : corners) {
        texCoordAllUnits(count, c.s, c.t);
        glVertex2d(c.x, c.y * extent);
    }
    glEnd();
    finish();
}

void drawFloat(const GLuint* textures, uint32_t count, float extent)
{
    loadIdentityMatrices();
    bindUnits(textures, count);
    glBegin(GL_QUADS);
    for (const Corner& c : corners) {
        texCoordAllUnits(count, c.s, c.t);
        glVertex2f(c.x, c.y * extent);
    }
    glEnd();
    finish();
}

const GLuint* checkedFboTextures(const qrb_fbo* fbo, uint32_t count)
{
    const std::string message = qrb_quad_checkFboCount(fbo, count);
    if (!message.empty()) {
        std::fputs(message.c_str(), stdout);
        std::exit(0);
    }
    return fbo->textures;
}

} // namespace

std::string qrb_quad_checkFboCount(const qrb_fbo* fbo, uint32_t count)
{
    if (count <= fbo->count)
        return "";
    char line[96];
    std::snprintf(line, sizeof line, "Error drawing fbo, invalid texturecount %u. Needs to be 0-%u\n",
                  count, fbo->count);
    return line;
}

void qrb_quad_drawTexturesLetterbox(const GLuint* textures, uint32_t count)
{
    drawDouble(textures, count, letterboxExtent);
}

void qrb_quad_drawTextures(const GLuint* textures, uint32_t count)
{
    drawDouble(textures, count, fullExtent);
}

void qrb_quad_drawFbo(const qrb_fbo* fbo, uint32_t count)
{
    drawDouble(checkedFboTextures(fbo, count), count, fullExtent);
}

void qrb_quad_drawFboLetterbox(const qrb_fbo* fbo, uint32_t count)
{
    drawFloat(checkedFboTextures(fbo, count), count, letterboxExtentF);
}
