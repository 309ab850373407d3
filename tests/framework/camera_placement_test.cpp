/*
 * Checks how qrb_camera_placeAt turns a camera's eased pose into an OpenGL transform, inside
 * GLTest's context. Cameras come from qrb_camera_setDefault, with OwnedCamera freeing the buffer,
 * or from PathCamera, whose vector owns the keys the record points into. Each test loads a known
 * matrix, places the camera, then reads the matrix back with matrix() and compares it exactly or
 * within expectNear's tolerance.
 */
#include "qrb.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

struct KeySpec {
    float x, y, z, angleY, angleX, angle3;
    uint32_t time;
};

// A camera built in memory from keys, the way the loader leaves one.
struct PathCamera {
    // Owns the storage that camera.keys points into; the vector must not grow after construction,
    // or the record's pointer would dangle.
    std::vector<qrb_camera_key> keys;
    qrb_camera camera{};
    explicit PathCamera(const std::vector<KeySpec>& specs)
    {
        for (const KeySpec& s : specs)
            keys.push_back({{s.x, s.y, s.z}, {s.angleY, s.angleX, s.angle3}, s.time});
        // Capacity and count are both the number of keys, so the record has no unused slots.
        camera = {keys.data(), static_cast<uint32_t>(keys.size()), static_cast<uint32_t>(keys.size())};
    }
};

// A record whose key buffer goes back to the heap at the end of the test.
struct OwnedCamera {
    qrb_camera camera{};
    ~OwnedCamera() { std::free(camera.keys); }
};

// The view transform, read back from OpenGL.
class CameraPlacement : public GLTest {};

// Reads the 16 floats of the named matrix in OpenGL's column-major order, so elements 12 to 14
// hold the translation.
std::array<GLfloat, 16> matrix(GLenum which)
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

void expectNear(const std::array<GLfloat, 16>& got, const std::array<GLfloat, 16>& want)
{
    // Compared within a 1e-6 tolerance because the rotation comes from float trigonometry and
    // lands near 0 and 1, not on them.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6) << "element " << i;
}

const std::array<GLfloat, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Rotation about x by 90, about y by -90, then translation (1, 2, 3), column-major:
// rows (0 0 -1 | -3), (-1 0 0 | -1), (0 1 0 | 2).
const std::array<GLfloat, 16> halfwayView = {0, -1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, -3, -1, 2, 1};

TEST_F(CameraPlacement, DefaultCameraLeavesTheMatrix)
{
    OwnedCamera owned;
    qrb_camera_setDefault(&owned.camera);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A default camera holds no keys, and the test expects placing it at any time to add nothing
    // to the matrix.
    qrb_camera_placeAt(&owned.camera, 12345);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), identity);

    glTranslatef(5, 6, 7);
    glScalef(2, 3, 4);
    const auto before = matrix(GL_MODELVIEW_MATRIX);
    // A translated and scaled matrix that comes back unchanged shows that placement multiplies the
    // current matrix rather than replacing it.
    qrb_camera_placeAt(&owned.camera, 0);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), before);
}

TEST_F(CameraPlacement, RotationsThenTranslationAtTheEasedPose)
{
    const PathCamera path({{0, 0, 0, 0, 0, 0, 1000}, {2, 4, 6, 180, 180, 77, 3000}});
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    qrb_camera_placeAt(&path.camera, 2000); // halfway: angles (90, 90), position (1, 2, 3)
    expectNear(matrix(GL_MODELVIEW_MATRIX), halfwayView);
    // A stack depth of 1 shows that placement leaves no matrix pushed.
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);

    // Multiplied onto the current matrix, on its right.
    glLoadIdentity();
    glTranslatef(5, 0, 0);
    qrb_camera_placeAt(&path.camera, 2000);
    std::array<GLfloat, 16> shifted = halfwayView;
    // Left-multiplying by a translation of 5 along x adds 5 to element 12, the x translation, and
    // leaves the rotation part alone.
    shifted[12] += 5;
    expectNear(matrix(GL_MODELVIEW_MATRIX), shifted);
}

TEST_F(CameraPlacement, ThirdAngleHasNoEffect)
{
    const PathCamera with({{0, 0, 0, 0, 0, 0, 1000}, {2, 4, 6, 180, 180, 77, 3000}});
    const PathCamera without({{0, 0, 0, 0, 0, 0, 1000}, {2, 4, 6, 180, 180, 0, 3000}});
    // Times before the first key, between keys, halfway and at the last key; a nonzero third angle
    // must leave the matrix the same in each case.
    for (uint32_t ms : {500u, 1700u, 2000u, 3000u}) {
        SCOPED_TRACE(ms);
        glLoadIdentity();
        qrb_camera_placeAt(&with.camera, ms);
        const auto a = matrix(GL_MODELVIEW_MATRIX);
        glLoadIdentity();
        qrb_camera_placeAt(&without.camera, ms);
        EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), a);
    }
}

TEST_F(CameraPlacement, UsesTheCurrentMatrixMode)
{
    const PathCamera path({{0, 0, 0, 0, 0, 0, 1000}, {2, 4, 6, 180, 180, 77, 3000}});
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    qrb_camera_placeAt(&path.camera, 2000);
    expectNear(matrix(GL_PROJECTION_MATRIX), halfwayView);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Model-view is still the identity, so placement touched only the matrix of the current mode.
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), identity);
}

} // namespace
