// Cube: six quads in immediate mode.
#include "cube.h"

#include <GL/gl.h>

namespace {

struct Corner {
    float s, t;    // texture coordinate
    float x, y, z; // position in units of the cube's size: 0 or 1
};

struct Face {
    float normal[3];
    Corner corners[4];
};

// Order of faces and corners as drawn: z = 1, z = 0, y = 1, y = 0, x = 1, x = 0.
constexpr Face faces[6] = {
    {{0, 0, 0.5f}, {{0, 0, 0, 0, 1}, {1, 0, 1, 0, 1}, {1, 1, 1, 1, 1}, {0, 1, 0, 1, 1}}},
    {{0, 0, -0.5f}, {{1, 0, 0, 0, 0}, {1, 1, 0, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}}},
    {{0, 0.5f, 0}, {{0, 1, 0, 1, 0}, {0, 0, 0, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, 0}}},
    {{0, -0.5f, 0}, {{1, 1, 0, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 1, 0, 1}, {1, 0, 0, 0, 1}}},
    {{0.5f, 0, 0}, {{1, 0, 1, 0, 0}, {1, 1, 1, 1, 0}, {0, 1, 1, 1, 1}, {0, 0, 1, 0, 1}}},
    {{-0.5f, 0, 0}, {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 1}, {1, 1, 0, 1, 1}, {0, 1, 0, 1, 0}}},
};

} // namespace

void qrb_cube_draw(float size)
{
    glBegin(GL_QUADS);
    for (const Face& face : faces) {
        glNormal3f(face.normal[0], face.normal[1], face.normal[2]);
        for (const Corner& c : face.corners) {
            glTexCoord2f(c.s, c.t);
            glVertex3f(c.x * size, c.y * size, c.z * size);
        }
    }
    glEnd();
}
