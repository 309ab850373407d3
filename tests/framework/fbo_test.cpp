/*
 * Tests qrb_fbo render targets: half-float colour textures with a 24-bit depth renderbuffer, the
 * status and attachment-count messages, and what bind and unbind do to framebuffer, matrices,
 * texture unit and clearing. It also covers drawing a target through the full-screen quads. Most
 * tests run in a GL context from the GLTest fixture and read state back through glGet and
 * qrb_test_readPixel. Bad counts and sizes are run in a child probe, checking the end of its
 * output. A bind clears the target with whatever clear colour is current, then sets the target's
 * clearColor (alpha 1) for the next clear, so tests that bind several targets depend on call
 * order.
 */
#include "qrb.h"
#include "support/child_process.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>

namespace {

// Reads one integer state value; it stays 0 if the query writes nothing.
GLint getInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The 16 matrix elements in OpenGL's column-major order.
std::array<GLfloat, 16> matrix(GLenum which)
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

void expectIdentity(GLenum which)
{
    const auto m = matrix(which);
    // i % 5 == 0 picks the diagonal elements 0, 5, 10 and 15.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << "element " << i;
}

// glFrustum(0.5, -0.5, bottom, top, 1, 5000), written out by hand: m[0] = 2n/(r-l),
// m[5] = 2n/(t-b), m[10] = -(f+n)/(f-n), m[14] = -2fn/(f-n), m[11] = -1.
void expectTargetFrustum(float bottom, float top)
{
    const auto m = matrix(GL_PROJECTION_MATRIX);
    // 2n/(r-l) with n = 1, l = 0.5, r = -0.5 gives 2/(-1) = -2; left and right are swapped, which
    // mirrors x.
    EXPECT_FLOAT_EQ(m[0], -2.0f);
    // With n = 1 this is 2/(top-bottom): bottom -0.5 and top 0.5 give 2.
    EXPECT_FLOAT_EQ(m[5], 2.0f / (top - bottom));
    // (r+l)/(r-l) and (t+b)/(t-b) are 0 because both ranges are symmetric about zero.
    EXPECT_FLOAT_EQ(m[8], 0.0f);
    EXPECT_FLOAT_EQ(m[9], 0.0f);
    // -(5000+1)/(5000-1) for near 1 and far 5000.
    EXPECT_FLOAT_EQ(m[10], -5001.0f / 4999.0f);
    EXPECT_FLOAT_EQ(m[11], -1.0f);
    EXPECT_FLOAT_EQ(m[14], -10000.0f / 4999.0f);
    EXPECT_FLOAT_EQ(m[15], 0.0f);
}

void expectPixel(int x, int y, int r, int g, int b, int a)
{
    // A tolerance of 1 allows for rounding half-float texels and blending to 8-bit pixels.
    const qrb_test_rgba p = qrb_test_readPixel(x, y);
    EXPECT_NEAR(p.r, r, 1) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, g, 1) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, b, 1) << "at " << x << "," << y;
    EXPECT_NEAR(p.a, a, 1) << "at " << x << "," << y;
}

// Targets live until the process ends, as the show's do: the container is never destroyed, so
// their name arrays stay reachable for the leak checker.
qrb_fbo& newTarget()
{
    // A deque keeps earlier references valid as more targets are added, and is never deleted.
    static auto* targets = new std::deque<qrb_fbo>;
    return targets->emplace_back();
}

class RenderTarget : public GLTest {};

TEST_F(RenderTarget, ColourTexturesAreHalfFloatLevelZeroOnlyWithTheirParameters)
{
    // The 16-attachment case may exceed the driver's limit; only attachments below it are checked.
    const GLint maxAttachments = getInteger(GL_MAX_COLOR_ATTACHMENTS_EXT);
    const struct {
        int width, height;
        uint32_t count;
    } cases[] = {{64, 32, 1}, {20, 40, 3}, {16, 16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " count " +
                     std::to_string(c.count));
        qrb_fbo& fbo = newTarget();
        // Drains earlier errors so the check after creation sees only what create raised.
        while (glGetError() != GL_NO_ERROR) {
        }
        qrb_fbo_create(c.width, c.height, c.count, &fbo);
        // Attachments past the driver's limit are refused with an error, and only they.
        if (static_cast<GLint>(c.count) <= maxAttachments) {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        EXPECT_EQ(fbo.count, c.count);
        ASSERT_NE(fbo.textures, nullptr);
        EXPECT_NE(fbo.framebuffer, 0u);
        // Creation leaves framebuffer and 2D texture bindings at 0.
        EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING_EXT), 0);
        EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(fbo.clearColor[0] + fbo.clearColor[1] + fbo.clearColor[2], 0.0f);

        for (uint32_t i = 0; i < c.count; ++i) {
            SCOPED_TRACE("texture " + std::to_string(i));
            ASSERT_TRUE(glIsTexture(fbo.textures[i]));
            glBindTexture(GL_TEXTURE_2D, fbo.textures[i]);
            GLint value = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
            // 16-bit float RGBA storage, shown by the float red type and 16-bit alpha below.
            EXPECT_EQ(value, GL_RGBA16F_ARB);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
            EXPECT_EQ(value, c.width);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
            EXPECT_EQ(value, c.height);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_TYPE, &value);
            EXPECT_EQ(value, GL_FLOAT);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &value);
            EXPECT_EQ(value, 16);
            // Generate-mipmap is on, but the texture stops at level 0: no smaller level exists
            // to go stale once the target is drawn into.
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &value);
            EXPECT_EQ(value, 0);

            const struct {
                GLenum name;
                GLint value;
            } parameters[] = {
                {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                {GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
                {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
                {GL_GENERATE_MIPMAP, GL_TRUE},
                {GL_TEXTURE_MAX_LEVEL, 0},
            };
            for (const auto& p : parameters) {
                glGetTexParameteriv(GL_TEXTURE_2D, p.name, &value);
                EXPECT_EQ(value, p.value) << "parameter 0x" << std::hex << p.name;
            }
        }
        glBindTexture(GL_TEXTURE_2D, 0);

        // Texture i is colour attachment i, as far as the driver has attachments.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo.framebuffer);
        EXPECT_EQ(glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
        // Bounded by both the target's count and the driver's limit.
        for (uint32_t i = 0; i < c.count && static_cast<GLint>(i) < maxAttachments; ++i) {
            GLint name = 0;
            glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
            EXPECT_EQ(static_cast<GLuint>(name), fbo.textures[i]) << "attachment " << i;
        }
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    }
}

// The smaller levels are never regenerated after a target is drawn into, so a quad that
// minifies the texture (the letterbox squeezes it to 0.8 of its height) must still read level 0.
TEST_F(RenderTarget, WhiteTargetThroughTheLetterboxQuadStaysWhite)
{
    qrb_fbo& fbo = newTarget();
    qrb_fbo_create(1280, 720, 1, &fbo);
    // The white clear colour is current when the bind clears, so the target is cleared white.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    qrb_fbo_bind(&fbo); // cleared white
    // An unbind right after a bind clears the window with the target's clearColor, black here.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    qrb_fbo_unbind();
    // Blending off so the texels are written as they are.
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    qrb_quad_drawFboLetterbox(&fbo, 1);
    for (const auto& at : {std::array<int, 2>{10, 100}, {640, 360}, {1270, 640}})
        expectPixel(at[0], at[1], 255, 255, 255, 255);
    // The quad is 0.8 of 720 = 576 rows high, leaving 72-row bars, so rows 72 to 647 show the
    // target and row 20 is in a black bar.
    expectPixel(640, 20, 0, 0, 0, 255);
}

TEST_F(RenderTarget, DepthIsA24BitRenderbufferAndThereIsNoStencil)
{
    qrb_fbo& fbo = newTarget();
    qrb_fbo_create(48, 24, 2, &fbo);
    // The renderbuffer stays bound after creation.
    EXPECT_EQ(static_cast<GLuint>(getInteger(GL_RENDERBUFFER_BINDING_EXT)), fbo.depthBuffer);
    ASSERT_TRUE(glIsRenderbufferEXT(fbo.depthBuffer));

    const struct {
        GLenum name;
        GLint value;
    } storage[] = {
        {GL_RENDERBUFFER_INTERNAL_FORMAT_EXT, GL_DEPTH_COMPONENT24},
        {GL_RENDERBUFFER_WIDTH_EXT, 48},
        {GL_RENDERBUFFER_HEIGHT_EXT, 24},
        {GL_RENDERBUFFER_DEPTH_SIZE_EXT, 24},
        {GL_RENDERBUFFER_STENCIL_SIZE_EXT, 0},
    };
    for (const auto& s : storage) {
        GLint value = -1;
        glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, s.name, &value);
        EXPECT_EQ(value, s.value) << "parameter 0x" << std::hex << s.name;
    }

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo.framebuffer);
    const struct {
        GLenum attachment;
        GLint type;
        GLuint name;
    } attachments[] = {
        {GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, fbo.depthBuffer},
        {GL_STENCIL_ATTACHMENT_EXT, GL_NONE, 0},
        {GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE, fbo.textures[0]},
        {GL_COLOR_ATTACHMENT1_EXT, GL_TEXTURE, fbo.textures[1]},
        {GL_COLOR_ATTACHMENT2_EXT, GL_NONE, 0},
    };
    for (const auto& a : attachments) {
        SCOPED_TRACE("attachment 0x" + std::to_string(a.attachment));
        GLint type = -1;
        glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, a.attachment,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT, &type);
        EXPECT_EQ(type, a.type);
        if (a.type != GL_NONE) {
            GLint name = 0;
            glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, a.attachment,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
            EXPECT_EQ(static_cast<GLuint>(name), a.name);
        }
    }
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

TEST(RenderTargetStatus, IncompleteStatusesGiveTheirLines)
{
    const struct {
        GLenum status;
        const char* message;
    } cases[] = {
        {GL_FRAMEBUFFER_COMPLETE_EXT, ""},
        {GL_FRAMEBUFFER_UNSUPPORTED_EXT, "Framebuffer type not supported.\nframebuffer error 0x8cdd\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT, "framebuffer error 0x8cd6\n"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT, "framebuffer error 0x8cd7\n"},
        {0, "framebuffer error 0x0\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qrb_fbo_statusMessage(c.status), c.message) << std::hex << c.status;
}

TEST(RenderTargetCount, OnlyOneToSixteenPass)
{
    const struct {
        uint32_t count;
        bool accepted;
    } cases[] = {{0, false}, {1, true}, {16, true}, {17, false}, {0xffffffffu, false}};
    for (const auto& c : cases)
        EXPECT_EQ(qrb_fbo_checkCount(c.count).empty(), c.accepted) << c.count;
}

// Whole-process runs: the message is the last line and the exit code 0.
class RenderTargetProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The child probe opens a window, so a missing display fails the test instead of skipping
        // it.
        if (!std::getenv("DISPLAY"))
            FAIL() << "no X display: run the tests through scripts/run-tests";
    }
};

bool endsWith(const std::string& text, const std::string& end)
{
    // The size check comes first, so compare never gets an offset below zero.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(RenderTargetProcess, BadCountsAndIncompleteTargetsEndWithCodeZero)
{
    const struct {
        std::vector<std::string> args;
        const char* lastLine;
        bool finishes;
    } cases[] = {
        {{"count", "0"}, "\nError creating fbo, invalid texturetarget. Needs to be 1-16\n", false},
        {{"count", "17"}, "\nError creating fbo, invalid texturetarget. Needs to be 1-16\n", false},
        {{"count", "1"}, "\ndone\n", true},
        {{"count", "16"}, "\ndone\n", true},
        // A zero-sized image is an incomplete attachment: only the error line.
        {{"size", "0", "0"}, "\nframebuffer error 0x8cd6\n", false},
        // Past the driver's limits, however far: the driver is never asked for the storage.
        {{"size", "16385", "1"}, "\nframebuffer error 0x8cd6\n", false},
        {{"size", "268435456", "1"}, "\nframebuffer error 0x8cd6\n", false},
        {{"size", "1", "268435456"}, "\nframebuffer error 0x8cd6\n", false},
        {{"size", "2147483647", "2147483647"}, "\nframebuffer error 0x8cd6\n", false},
        {{"drawFbo", "3"}, "\nError drawing fbo, invalid texturecount 3. Needs to be 0-2\n", false},
        {{"drawFboLetterbox", "3"}, "\nError drawing fbo, invalid texturecount 3. Needs to be 0-2\n", false},
        {{"drawFbo", "2"}, "\ndone\n", true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{QRB_PROGRAM_FBO_PROBE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string trace;
        for (const std::string& arg : c.args)
            trace += arg + " ";
        SCOPED_TRACE(trace);
        const ChildResult r = runChild(argv);
        EXPECT_FALSE(r.signaled) << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(endsWith(r.out, c.lastLine)) << r.out;
        // "done" appears only when the probe runs past the call under test.
        EXPECT_EQ(r.out.find("done") != std::string::npos, c.finishes) << r.out;
    }
}

class RenderTargetBind : public GLTest {
protected:
    void TearDown() override
    {
        // These tests change the global window size; the 1280x720 reset keeps the ±0.5 frustum
        // that later tests expect.
        qrb_settings.width = 1280;
        qrb_settings.height = 720;
    }
};

TEST_F(RenderTargetBind, ProjectionHasFarPlane5000AndTheIntegerAspect)
{
    qrb_fbo& fbo = newTarget();
    qrb_fbo_create(16, 16, 1, &fbo);
    const struct {
        uint32_t width, height;
        bool refused; // aspect 0: glFrustum refuses, the identity stays
        float bottom, top;
    } cases[] = {
        {1280, 720, false, -0.5f, 0.5f}, {1920, 1080, false, -0.5f, 0.5f},
        {800, 600, false, -0.5f, 0.5f},  {2560, 1080, false, -1.0f, 1.0f},
        {3840, 1000, false, -1.5f, 1.5f}, {720, 1280, true, 0, 0},
        {1280, 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        qrb_settings.width = c.width;
        qrb_settings.height = c.height;
        while (glGetError() != GL_NO_ERROR) {
        }
        qrb_fbo_bind(&fbo);
        if (c.refused) {
            EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
            // Identity after a refused call, following a case that set a frustum, shows the bind
            // loads identity before glFrustum.
            expectIdentity(GL_PROJECTION_MATRIX);
        } else {
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
            expectTargetFrustum(c.bottom, c.top);
        }
        // The rest of the bind happens either way.
        EXPECT_EQ(static_cast<GLuint>(getInteger(GL_FRAMEBUFFER_BINDING_EXT)), fbo.framebuffer);
        EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    }
}

TEST_F(RenderTargetBind, LeavesDrawBuffersUnitZeroIdentityAndEveryAttachmentCleared)
{
    qrb_fbo& fbo = newTarget();
    qrb_fbo_create(32, 16, 3, &fbo);
    // Dirty the state a bind must put right, and the target's contents.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo.framebuffer);
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    // Depth is first cleared to 0.25, so reading 1.0 later shows the bind cleared depth too.
    glClearDepth(0.25);
    const GLenum all[3] = {GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT};
    glDrawBuffers(3, all);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Back to 1.0, the depth value the bind's clear writes.
    glClearDepth(1.0);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    // Texture unit 3, a translated modelview and texture matrix mode: each must be put right by
    // the bind.
    glActiveTexture(GL_TEXTURE3);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_TEXTURE);

    glClearColor(0.0f, 1.0f, 0.0f, 1.0f); // what this bind clears with
    fbo.clearColor[0] = 1.0f;             // what the next clear uses
    qrb_fbo_bind(&fbo);

    EXPECT_EQ(static_cast<GLuint>(getInteger(GL_FRAMEBUFFER_BINDING_EXT)), fbo.framebuffer);
    for (GLenum i = 0; i < 3; ++i)
        EXPECT_EQ(getInteger(GL_DRAW_BUFFER0 + i), GLint(GL_COLOR_ATTACHMENT0_EXT + i)) << i;
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    expectIdentity(GL_MODELVIEW_MATRIX);
    expectTargetFrustum(-0.5f, 0.5f);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // After the bind, the clear colour is the target's clearColor with alpha 1, not the green that
    // did the clearing.
    EXPECT_EQ(clear[0], 1.0f);
    EXPECT_EQ(clear[1], 0.0f);
    EXPECT_EQ(clear[2], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);

    for (GLenum i = 0; i < 3; ++i) {
        SCOPED_TRACE("attachment " + std::to_string(i));
        // Each of the three attachments reads green, so the bind clears all of them.
        glReadBuffer(GL_COLOR_ATTACHMENT0_EXT + i);
        expectPixel(0, 0, 0, 255, 0, 255);
        expectPixel(31, 15, 0, 255, 0, 255);
    }
    GLfloat depth = 0;
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
    qrb_fbo_unbind();
}

TEST_F(RenderTargetBind, ClearColourRunsOneStepBehind)
{
    qrb_fbo& white = newTarget();
    qrb_fbo& black = newTarget();
    qrb_fbo_create(8, 8, 1, &white);
    qrb_fbo_create(8, 8, 1, &black);
    white.clearColor[0] = white.clearColor[1] = white.clearColor[2] = 1.0f;

    // The first bind clears with OpenGL's initial (0, 0, 0, 0).
    qrb_fbo_bind(&white);
    // Alpha 0 as well: nothing has set a clear colour yet.
    expectPixel(4, 4, 0, 0, 0, 0);
    // B is cleared white by A's colour; the clear after it is black.
    qrb_fbo_bind(&black);
    expectPixel(4, 4, 255, 255, 255, 255);
    qrb_fbo_bind(&white);
    // White is cleared with black's clearColor, (0, 0, 0) with alpha 1.
    expectPixel(4, 4, 0, 0, 0, 255);
    qrb_fbo_bind(&black);
    expectPixel(4, 4, 255, 255, 255, 255);
    qrb_fbo_unbind();
    // Unbind returns to the window framebuffer and its back buffer.
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING_EXT), 0);
    EXPECT_EQ(getInteger(GL_DRAW_BUFFER), GL_BACK);
    // The window is cleared black, the clearColor set by the last bind.
    expectPixel(640, 360, 0, 0, 0, 255);
    // A colour the caller sets after the last bind wins the next clear.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    qrb_fbo_bind(&black);
    expectPixel(4, 4, 0, 0, 255, 255);
    qrb_fbo_unbind();
}

TEST_F(RenderTargetBind, UnbindRightAfterABindClearsTheWindowToTheRecordColour)
{
    qrb_fbo& fbo = newTarget();
    qrb_fbo_create(8, 8, 1, &fbo);
    const struct {
        float r, g, b;
        // Expected 8-bit values are the floats times 255, e.g. 0.2 → 51, 0.4 → 102, 0.6 → 153.
        int r8, g8, b8;
    } cases[] = {
        {1, 0, 0, 255, 0, 0},
        {0.2f, 0.4f, 0.6f, 51, 102, 153},
        {0, 0, 0, 0, 0, 0},
        {1, 1, 1, 255, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b));
        fbo.clearColor[0] = c.r;
        fbo.clearColor[1] = c.g;
        fbo.clearColor[2] = c.b;
        qrb_fbo_bind(&fbo);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix(); // keep the bind's projection to compare after the unbind
        glMatrixMode(GL_MODELVIEW);
        qrb_fbo_unbind();
        expectPixel(0, 0, c.r8, c.g8, c.b8, 255);
        // Opposite corners of the 1280x720 window, so the whole window was cleared.
        expectPixel(1279, 719, c.r8, c.g8, c.b8, 255);
        // The unbind leaves the projection of the bind in force.
        expectTargetFrustum(-0.5f, 0.5f);
        glMatrixMode(GL_PROJECTION);
        // Restores the projection pushed above, so each case starts from the same state.
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
}

TEST_F(RenderTargetBind, BindAfterAQuadRestoresProjectionModelviewAndUnitZero)
{
    qrb_fbo& source = newTarget();
    qrb_fbo& target = newTarget();
    qrb_fbo_create(8, 8, 2, &source);
    qrb_fbo_create(8, 8, 1, &target);
    qrb_fbo_bind(&target);
    qrb_quad_drawFbo(&source, 2);
    // The quad left identity matrices and unit 1 active.
    expectIdentity(GL_PROJECTION_MATRIX);
    ASSERT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    // Dirties the modelview that the next bind must reset to identity.
    glTranslatef(4, 5, 6);

    qrb_fbo_bind(&target);
    expectTargetFrustum(-0.5f, 0.5f);
    expectIdentity(GL_MODELVIEW_MATRIX);
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(getInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    // Only the active unit moves: unit 0 stays enabled as the quad left it.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    qrb_fbo_unbind();
}

} // namespace
