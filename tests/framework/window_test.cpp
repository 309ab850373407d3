/*
 * Checks the OpenGL state and projection that the framework sets up, then checks whole runs of the
 * entry probe in child processes under an X display. The DefaultState, WideWindow and TallWindow
 * fixtures get a live context from GLTest and read its state back through glGet calls. WideWindow
 * and TallWindow override windowWidth and windowHeight to change the window's shape. expectFrustum
 * checks the projection matrix against fixed near and far planes. The WindowProcess tests build a
 * fresh working directory for each run with runProbe and choose the probe's render procedure
 * through QRB_PROBE. They judge only the child's output, its exit code and whether a signal ended
 * it.
 */
#include "qrb.h"
#include "support/child_process.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace {

std::array<GLfloat, 16> projectionMatrix()
{
    std::array<GLfloat, 16> m{};
    glGetFloatv(GL_PROJECTION_MATRIX, m.data());
    return m;
}

// glFrustum(l, r, b, t, n, f): m[0] = 2n/(r-l), m[5] = 2n/(t-b), m[8] = (r+l)/(r-l),
// m[9] = (t+b)/(t-b), m[10] = -(f+n)/(f-n), m[14] = -2fn/(f-n), m[11] = -1.
void expectFrustum(float bottom, float top)
{
    const auto m = projectionMatrix();
    // The x term is negative because left is 0.5 and right -0.5. With near 1, 2n / (r - l) = 2 /
    // -1 = -2.
    EXPECT_FLOAT_EQ(m[0], 2.0f / (-0.5f - 0.5f)); // mirrored x: left 0.5, right -0.5
    EXPECT_FLOAT_EQ(m[5], 2.0f / (top - bottom));
    EXPECT_FLOAT_EQ(m[8], 0.0f);
    EXPECT_FLOAT_EQ(m[9], 0.0f);
    // -(f + n) / (f - n) = -1001 / 999 and -2fn / (f - n) = -2000 / 999 both hold for near 1 and
    // far 1000.
    EXPECT_FLOAT_EQ(m[10], -1001.0f / 999.0f);
    EXPECT_FLOAT_EQ(m[11], -1.0f);
    EXPECT_FLOAT_EQ(m[14], -2000.0f / 999.0f);
    EXPECT_FLOAT_EQ(m[15], 0.0f);
}

// An alias of GLTest, so the default-state tests read as their own group.
class DefaultState : public GLTest {};

TEST_F(DefaultState, CapabilitiesAndMaterialTracking)
{
    const struct {
        GLenum cap;
        bool enabled;
        const char* name;
    } caps[] = {
        {GL_DEPTH_TEST, true, "depth test"}, {GL_COLOR_MATERIAL, true, "colour material"},
        {GL_NORMALIZE, true, "normalize"},   {GL_BLEND, true, "blend"},
        {GL_LIGHTING, false, "lighting"},    {GL_FOG, false, "fog"},
        {GL_TEXTURE_2D, false, "texture"},   {GL_CULL_FACE, false, "cull face"},
    };
    // Each capability is compared as a bool, so any nonzero GL_TRUE reading counts as enabled.
    for (const auto& c : caps) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(glIsEnabled(c.cap) == GL_TRUE, c.enabled);
    }
    GLint value = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &value);
    EXPECT_EQ(value, GL_FRONT_AND_BACK);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &value);
    // The colour-material parameter checked is GL_SPECULAR.
    EXPECT_EQ(value, GL_SPECULAR);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);

    // Filled with ones so that a query that wrote nothing could not pass as zero.
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // These are the sides of the default window size that the projection tests assume.
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 720);
}

TEST_F(DefaultState, ProjectionIgnoresTheFractionalAspect)
{
    // The vertical extent is plus or minus aspect / 2, so aspect 1 gives -0.5 to 0.5.
    expectFrustum(-0.5f, 0.5f); // 1280 / 720 truncates to 1
}

TEST_F(DefaultState, ClearScreenKeepsTheProjection)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix(); // record the current projection
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 2, 3);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    // The modelview is translated and the clear colour changed first, to show what qrb_clearScreen
    // resets and what it leaves in place.
    qrb_clearScreen();
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelview[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    expectFrustum(-0.5f, 0.5f);
    // The centre of the 1280x720 window. Green means the clear colour set above was used.
    const qrb_test_rgba pixel = qrb_test_readPixel(640, 360);
    EXPECT_EQ(pixel.g, 255);
    EXPECT_EQ(pixel.r, 0);
}

class WideWindow : public GLTest {
protected:
    int windowWidth() const override { return 2560; }
    int windowHeight() const override { return 1080; }
};

TEST_F(WideWindow, ProjectionUsesTheIntegerAspect)
{
    // 2560 / 1080 truncates to 2, so the vertical extent becomes -1 to 1.
    expectFrustum(-1.0f, 1.0f);
}

class TallWindow : public GLTest {
protected:
    int windowWidth() const override { return 720; }
    int windowHeight() const override { return 1280; }
};

// 720 / 1280 truncates to 0, which gives bottom = top = 0.
TEST_F(TallWindow, AspectZeroLeavesTheIdentityProjection)
{
    // Equal bottom and top: glFrustum refuses the call, the identity loaded before it stays.
    const auto m = projectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    // The matrix mode must be back to GL_MODELVIEW even though the frustum call was refused.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST(ProjectionAspect, TruncatesTheQuotient)
{
    const struct {
        uint32_t width, height;
        float aspect;
    } cases[] = {{1280, 720, 1}, {1920, 1080, 1}, {800, 600, 1}, {2560, 1080, 2},
                 {720, 1280, 0}, {640, 640, 1},   {1280, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(qrb_gl_projectionAspect(c.width, c.height), c.aspect) << c.width << "x" << c.height;
}

// Whole runs of the entry probe under the X display.
struct WindowRun {
    ChildResult result;
    std::string dir;
};

ChildResult runProbe(const std::string& config, std::vector<std::string> env,
                     std::vector<std::string> args = {})
{
    // Each run gets its own directory, holding a config file and data/test.mp3. The directory is
    // removed when the function returns, after the child has ended.
    TempDir dir;
    dir.write("config", config);
    std::filesystem::create_directories(dir.file("data"));
    std::filesystem::copy_file(QRB_FIXTURE_DIR "/tone.mp3", dir.file("data/test.mp3"));
    std::vector<std::string> argv{QRB_PROGRAM_ENTRY_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    // The child runs inside that directory, so relative paths such as config and data/ resolve
    // there.
    options.workDir = dir.path();
    options.env = std::move(env);
    // Appended after the caller's variables, so every run uses the dummy audio driver and needs no
    // sound device.
    options.env.push_back("SDL_AUDIODRIVER=dummy");
    return runChild(argv, options);
}

class WindowProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing display fails the test instead of skipping it, so a run without X cannot look
        // like a success.
        if (!std::getenv("DISPLAY"))
            FAIL() << "no X display: run the tests through scripts/run-tests";
    }
};

TEST_F(WindowProcess, StartUpPrintsTwoVersionLinesThenRendersAndReturns)
{
    // The arguments must show up in the settings line as mute=1 and startScene=3.
    const ChildResult r = runProbe("resolution=320x200@60\nfullscreen=0\n", {}, {"-m", "-s", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::regex expected("starting from scene 3\n"
                              "Using glew [0-9.]+\n"
                              "OpenGL version: [^\n]+\n"
                              "render: width=320 height=200 mute=1 startTime=0 startScene=3\n"
                              "qrb_run returned\n");
    // regex_match must cover the whole output, which fixes both the order of the lines and their
    // count.
    EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
}

TEST_F(WindowProcess, TitleDependsOnTheMode)
{
    const struct {
        const char* config;
        const char* title;
    } cases[] = {
        {"resolution=320x200@60\n", "title=GLFW Window\n"},
        {"resolution=640x480@60\nfullscreen=2\n", "title=><{{{{{{{{{{o>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        const ChildResult r = runProbe(c.config, {"QRB_PROBE=window"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(c.title), std::string::npos) << r.out;
    }
}

TEST_F(WindowProcess, DebugPrintsTheWholeRenderProcedureAddress)
{
    const ChildResult r = runProbe("resolution=320x200@60\n", {"QRB_PROBE=window"}, {"-d"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::smatch printed, actual;
    // The pointer the entry prints must equal the procedure's own address as printPixel reports it
    // from inside, digit for digit.
    ASSERT_TRUE(std::regex_search(r.out, printed, std::regex("renderProcPtr = 0x([0-9a-f]+)\n"))) << r.out;
    ASSERT_TRUE(std::regex_search(r.out, actual, std::regex("address=0x([0-9a-f]+)\n"))) << r.out;
    EXPECT_EQ(printed[1].str(), actual[1].str());
}

TEST_F(WindowProcess, FailuresEndWithCodeZero)
{
    const struct {
        const char* name;
        const char* config;
        std::vector<std::string> env;
        const char* expectedEnd;
    } cases[] = {
        {"no display", "resolution=64x64@60\n", {"DISPLAY="}, "Unable to init glfw\n"},
        {"no resolution", "fullscreen=0\n", {}, "Unable to create window\n"},
        {"zero height", "resolution=640x0@60\n", {}, "Unable to create window\n"},
        {"negative width", "resolution=-640x480@60\n", {}, "Unable to create window\n"},
        // Longer than any side X can make and present, or any render target can have.
        {"width past 16384", "resolution=16385x64@60\n", {}, "Unable to create window\n"},
        {"height past 16384", "resolution=64x16385@60\n", {}, "Unable to create window\n"},
        {"square past X's reach", "resolution=32767x32767@60\n", {}, "Unable to create window\n"},
        {"width that X cuts to 16 bits", "resolution=2147483647x1@60\n", {}, "Unable to create window\n"},
        {"fragment programs missing", "resolution=64x64@60\n",
         {"MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_program"}, "Shaders not supported. :(\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No QRB_PROBE is set, so the render procedure is the one that prints "render:". Its
        // absence shows it never ran.
        const ChildResult r = runProbe(c.config, c.env);
        EXPECT_FALSE(r.signaled);
        EXPECT_EQ(r.exitCode, 0);
        const std::string end = c.expectedEnd;
        ASSERT_GE(r.out.size(), end.size()) << r.out;
        // Only the end of the output is compared, so earlier lines such as version lines may
        // differ from run to run.
        EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
        EXPECT_EQ(r.out.find("render:"), std::string::npos);
    }
}

TEST_F(WindowProcess, CloseRequestEndsTheRunAtTheNextPresentation)
{
    const ChildResult r = runProbe("resolution=320x200@60\n", {"QRB_PROBE=close"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Neither line may appear: presenting a frame after the close request ends the process with
    // code 0 before the procedure or main goes on.
    EXPECT_EQ(r.out.find("still running"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("qrb_run returned"), std::string::npos) << r.out;
}

} // namespace
