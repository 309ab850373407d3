/*
 * Tests the four screen-quad routines with a GL context from GLTest. The checks cover the GL state
 * each routine leaves behind, where a texture lands in the window, and how texture units and a
 * shader program combine. The fbo routines are wrapped in the routines table, so each routine is
 * driven with the same texture array and count. Pixels are read back with qrb_test_readPixel, and
 * the pixel positions assume a 1280 × 720 window. Render targets come from newTarget and are never
 * freed.
 */
#include "qrb.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>

namespace {

GLint getInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Elements 0, 5, 10 and 15 are the diagonal of the 4 × 4 matrix.
void expectIdentity(GLenum which)
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(which, m.data());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
}

struct Rgb {
    int r, g, b;
};

// One step of tolerance per channel allows for rounding when colours are combined.
void expectPixel(int x, int y, Rgb c)
{
    const qrb_test_rgba p = qrb_test_readPixel(x, y);
    EXPECT_NEAR(p.r, c.r, 1) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, c.g, 1) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, c.b, 1) << "at " << x << "," << y;
}

// An opaque RGBA8 texture of 2x2 texels, rows from the bottom (t = 0) up; nearest filtering and
// clamped edges, so each screen quarter shows one texel and t = 1 reads the top row.
GLuint makeTexture(const std::array<Rgb, 4>& texels)
{
    // Four texels of four bytes each, with alpha always 255.
    unsigned char data[16];
    for (int i = 0; i < 4; ++i) {
        data[i * 4 + 0] = static_cast<unsigned char>(texels[i].r);
        data[i * 4 + 1] = static_cast<unsigned char>(texels[i].g);
        data[i * 4 + 2] = static_cast<unsigned char>(texels[i].b);
        data[i * 4 + 3] = 255;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    // Unbound so that the routines under test start with nothing bound to the unit.
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

GLuint makePlainTexture(Rgb c)
{
    return makeTexture({c, c, c, c});
}

constexpr Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, yellow{255, 255, 0};
constexpr Rgb magenta{255, 0, 255};

// The four routines, each seen through a texture array: the fbo ones get a record whose
// textures are the array (the routines read nothing else of it).
struct Routine {
    const char* name;
    void (*draw)(const GLuint* names, uint32_t count);
    // Set when the routine draws only inside the letterbox band.
    bool letterbox;
};

qrb_fbo recordOf(const GLuint* names, uint32_t count)
{
    // Framebuffer and sizes are zero; only the texture pointer and count are filled in. The
    // const_cast is needed because the record's pointer field is not const.
    return qrb_fbo{0, 0, const_cast<GLuint*>(names), count, {0, 0, 0}};
}

const Routine routines[] = {
    {"drawTextures", qrb_quad_drawTextures, false},
    {"drawTexturesLetterbox", qrb_quad_drawTexturesLetterbox, true},
    {"drawFbo",
     [](const GLuint* names, uint32_t count) {
         // The record always claims three textures, so only the count argument decides how many
         // are drawn.
         const qrb_fbo fbo = recordOf(names, 3);
         qrb_quad_drawFbo(&fbo, count);
     },
     false},
    {"drawFboLetterbox",
     [](const GLuint* names, uint32_t count) {
         const qrb_fbo fbo = recordOf(names, 3);
         qrb_quad_drawFboLetterbox(&fbo, count);
     },
     true},
};

// Targets live until the process ends, as the show's do: the container is never destroyed, so
// their name arrays stay reachable for the leak checker.
qrb_fbo& newTarget()
{
    static auto* targets = new std::deque<qrb_fbo>;
    return targets->emplace_back();
}

class ScreenQuad : public GLTest {};

// Each routine is run for N from 0 to 3 after the state is deliberately changed: a non-identity
// modelview, the texture matrix mode, a program in use, and units 0 to 4 off and unbound with odd
// texture coordinates. The spare unit 4 is left active and enabled. The checks afterwards expect
// identity matrices and the modelview mode, the target still bound, and depth test and blending
// on. Unit N-1, or the spare unit when N is 0, must be active.
TEST_F(ScreenQuad, LeavesIdentityMatricesUnitNMinusOneActiveAndTheOtherUnitsEnabled)
{
    const GLuint names[3] = {makePlainTexture(red), makePlainTexture(green), makePlainTexture(blue)};
    const GLuint program = qrb_shader_table[loadShader(nullptr, QRB_FIXTURE_DIR "/shaders/tiny.frag")].program;
    qrb_fbo& target = newTarget();
    qrb_fbo_create(16, 16, 1, &target);
    constexpr GLenum spareUnit = 4; // active and enabled before each call

    for (const Routine& routine : routines) {
        for (uint32_t n = 0; n <= 3; ++n) {
            SCOPED_TRACE(std::string(routine.name) + " N=" + std::to_string(n));
            qrb_fbo_bind(&target);
            for (GLenum u = 0; u <= spareUnit; ++u) {
                glActiveTexture(GL_TEXTURE0 + u);
                glDisable(GL_TEXTURE_2D);
                glBindTexture(GL_TEXTURE_2D, 0);
                glMultiTexCoord4f(GL_TEXTURE0 + u, 0.25f, 0.75f, 0.5f, 1.0f);
            }
            // This enables the spare unit, which is the active one after the loop.
            glEnable(GL_TEXTURE_2D);
            glTranslatef(1, 2, 3);
            glMatrixMode(GL_TEXTURE);
            glUseProgram(program);

            routine.draw(names, n);

            glUseProgram(0);
            EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
            expectIdentity(GL_MODELVIEW_MATRIX);
            expectIdentity(GL_PROJECTION_MATRIX);
            EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GLint(GL_TEXTURE0 + (n ? n - 1 : spareUnit)));
            EXPECT_EQ(static_cast<GLuint>(getInteger(GL_FRAMEBUFFER_BINDING_EXT)), target.framebuffer);
            EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
            EXPECT_TRUE(glIsEnabled(GL_BLEND));
            for (GLenum u = 0; u <= spareUnit; ++u) {
                SCOPED_TRACE("unit " + std::to_string(u));
                glActiveTexture(GL_TEXTURE0 + u);
                // For N = 2, unit 0 is on and unit 1 is off but still bound to names[1]. The spare
                // unit stays on for any N above 0 and is switched off only when N is 0.
                const bool enabled = (n > 0 && u + 1 < n) || (u == spareUnit && n > 0);
                EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) == GL_TRUE, enabled);
                EXPECT_EQ(static_cast<GLuint>(getInteger(GL_TEXTURE_BINDING_2D)), u < n ? names[u] : 0u);
                GLfloat coords[4] = {};
                glGetFloatv(GL_CURRENT_TEXTURE_COORDS, coords);
                // The last corner's (0, 1) on the quad's units; the others keep theirs.
                EXPECT_EQ(coords[0], u < n ? 0.0f : 0.25f);
                EXPECT_EQ(coords[1], u < n ? 1.0f : 0.75f);
            }
        }
    }
}

// Texels bottom-up are red, green, blue, yellow, drawn with N = 1. The window midlines and the
// band's midline both fall between columns 639/640 and rows 359/360, so one set of pixel checks
// serves all four routines.
TEST_F(ScreenQuad, ShowsTheTextureUprightInTheFullScreenOrTheLetterboxBand)
{
    const GLuint names[3] = {makeTexture({red, green, blue, yellow}), makePlainTexture(blue),
                             makePlainTexture(blue)};
    // Window rows: the band runs from y -0.8 to 0.8, rows 72 to 647 of 720.
    for (const Routine& routine : routines) {
        SCOPED_TRACE(routine.name);
        // Magenta is what the rows outside the band must show.
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        qrb_fbo_unbind();
        routine.draw(names, 1);
        const int bottom = routine.letterbox ? 72 : 0;
        const int top = routine.letterbox ? 647 : 719;
        expectPixel(0, bottom, red);
        expectPixel(1279, bottom, green);
        expectPixel(0, top, blue);
        expectPixel(1279, top, yellow);
        expectPixel(639, bottom, red);
        expectPixel(640, bottom, green);
        expectPixel(0, 359, red);
        expectPixel(0, 360, blue);
        if (routine.letterbox) {
            expectPixel(0, 71, magenta);
            expectPixel(1279, 0, magenta);
            expectPixel(0, 648, magenta);
            expectPixel(640, 719, magenta);
        }
    }
}

TEST_F(ScreenQuad, WithoutTexturesDrawsTheBandInTheCurrentColour)
{
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    qrb_fbo_unbind();
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    qrb_quad_drawTexturesLetterbox(nullptr, 0);
    expectPixel(10, 71, blue);
    expectPixel(10, 72, green);
    expectPixel(1270, 647, green);
    expectPixel(1270, 648, blue);
    // Back to white, so later draws are not tinted.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// Unit 0 has (255, 128, 255) in its bottom row and blue in its top row; unit 1 is (128, 255, 255).
// Their product is (128, 128, 255) at the bottom and (0, 0, 255) at the top.
TEST_F(ScreenQuad, TwoUnitsWithoutAProgramModulateAndUnitZeroStaysOn)
{
    const GLuint names[2] = {makeTexture({Rgb{255, 128, 255}, Rgb{255, 128, 255}, blue, blue}),
                             makePlainTexture({128, 255, 255})};
    qrb_fbo_unbind();
    qrb_quad_drawTextures(names, 2);
    // GL_MODULATE on both units: the product of the two texels.
    expectPixel(100, 100, {128, 128, 255});
    expectPixel(100, 600, {0, 0, 255});

    // A later untextured-looking triangle still samples unit 0, at the quad's last (0, 1).
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    qrb_fbo_unbind();
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(-1, 1);
    glEnd();
    // Unit 1 is left off and unit 0 on, with the coordinate (0, 1), which reads unit 0's top
    // texel: blue.
    expectPixel(100, 100, blue);
}

TEST_F(ScreenQuad, FboWithOneTextureSamplesOnlyTheFirstOfThree)
{
    qrb_fbo& source = newTarget();
    qrb_fbo_create(32, 32, 3, &source);
    const Rgb colours[3] = {green, red, blue};
    // Each of the three attachments is selected and cleared on its own: green, red, blue.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, source.framebuffer);
    for (GLenum i = 0; i < 3; ++i) {
        glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT + i);
        glClearColor(colours[i].r / 255.0f, colours[i].g / 255.0f, colours[i].b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    qrb_fbo_unbind();
    qrb_quad_drawFbo(&source, 1);
    // Only the first attachment, green, is sampled, at the centre and near a corner.
    expectPixel(640, 360, green);
    expectPixel(5, 715, green);
}

// With "tex1" set to 1 and fade 0.5, the centre (100, 50, 25) is unit 1's texel (200, 100, 50)
// halved.
TEST_F(ScreenQuad, AProgramSamplesTheUnitsItsSamplersName)
{
    const int32_t handle = loadShader(nullptr, QRB_FIXTURE_DIR "/shaders/sample.frag");
    const GLuint names[2] = {makePlainTexture(red), makePlainTexture({200, 100, 50})};
    qrb_fbo_unbind();
    qrb_shader_use(handle);
    qrb_shader_sendUniformInt(handle, "tex1", 1);
    const float fade = 0.5f;
    qrb_shader_sendUniformValue(handle, "fade", &fade, 1);
    qrb_quad_drawTexturesLetterbox(names, 2);
    // The routine leaves the caller's program in use.
    EXPECT_EQ(static_cast<GLuint>(getInteger(GL_CURRENT_PROGRAM)), qrb_shader_table[handle].program);
    expectPixel(640, 360, {100, 50, 25});
    // Row 700 lies above the band, which ends at row 647.
    expectPixel(640, 700, {0, 0, 0});
    // Later tests start with no program in use.
    qrb_shader_disable();
}

} // namespace
