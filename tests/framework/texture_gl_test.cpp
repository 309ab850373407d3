// The texture loader against a real OpenGL context: what the texture holds and the state it
// leaves, and whole-process behaviour on refused files.
#include "framework/texture_fixtures.h"
#include "qrb.h"
#include "support/child_process.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Records stay reachable until the process ends, as the show's do.
qrb_texture loaded[8];
int loadedCount = 0;

qrb_texture& loadFixture(const TempDir& dir, const std::string& name, const std::string& png)
{
    qrb_texture& tex = loaded[loadedCount++ % 8];
    qrb_texture_loadPNG(dir.write(name, png).c_str(), &tex);
    return tex;
}

// Red, green / blue, white; alpha opaque, 190, 62 and 0.
std::string fourCorners()
{
    return fixtureTrueColourPng(2, 2, {{255, 0, 0, 0}, {0, 255, 0, 32}, {0, 0, 255, 96}, {255, 255, 255, 127}});
}

const std::vector<unsigned char> fourCornerBytes = {255, 0, 0, 255, 0, 255, 0, 190,
                                                    0, 0, 255, 62,  255, 255, 255, 0};

GLint boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

class TextureLoad : public GLTest {};

TEST_F(TextureLoad, RecordAndTextureHoldTheImage)
{
    TempDir dir;
    const qrb_texture& tex = loadFixture(dir, "corners.png", fourCorners());
    EXPECT_EQ(tex.width, 2u);
    EXPECT_EQ(tex.height, 2u);
    ASSERT_NE(tex.pixels, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(tex.pixels, tex.pixels + 16), fourCornerBytes);
    EXPECT_NE(tex.textureName, 0u);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(tex.textureName));

    // Read back from OpenGL: rows come back from t = 0, so the top row first.
    std::vector<unsigned char> texels(16, 7);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, fourCornerBytes);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoad, NearestFiltersOneLevelRgba8)
{
    TempDir dir;
    loadFixture(dir, "wide.png", fixtureTrueColourPng(3, 5, std::vector<FixtureColour>(15, {1, 2, 3, 0})));
    const struct {
        const char* name;
        GLenum parameter;
        GLint value;
    } parameters[] = {
        {"min filter", GL_TEXTURE_MIN_FILTER, GL_NEAREST},
        {"mag filter", GL_TEXTURE_MAG_FILTER, GL_NEAREST},
        {"wrap s (default)", GL_TEXTURE_WRAP_S, GL_REPEAT},
        {"wrap t (default)", GL_TEXTURE_WRAP_T, GL_REPEAT},
    };
    for (const auto& p : parameters) {
        SCOPED_TRACE(p.name);
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, p.parameter, &value);
        EXPECT_EQ(value, p.value);
    }
    GLint format = 0, width = 0, height = 0, levelOneWidth = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOneWidth);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 5);
    EXPECT_EQ(levelOneWidth, 0) << "no mipmap level exists";
}

TEST_F(TextureLoad, BindsOnTheActiveUnitAndMakesANewTextureEachTime)
{
    TempDir dir;
    const std::string path = dir.write("same.png", fourCorners());
    glActiveTexture(GL_TEXTURE3);
    qrb_texture& first = loaded[loadedCount++ % 8];
    qrb_texture& second = loaded[loadedCount++ % 8];
    qrb_texture_loadPNG(path.c_str(), &first);
    qrb_texture_loadPNG(path.c_str(), &second);
    EXPECT_NE(first.textureName, second.textureName);
    EXPECT_NE(first.pixels, second.pixels);
    EXPECT_EQ(boundTexture(), static_cast<GLint>(second.textureName));
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE3);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(boundTexture(), 0) << "unit 0 keeps its binding";
}

// Drawn over the whole window with t = 0 on the top edge and s = 0 on the left, the image
// appears upright: its top-left pixel in the top-left quarter.
TEST_F(TextureLoad, TopRowIsAtTZero)
{
    TempDir dir;
    loadFixture(dir, "opaque.png",
                fixtureTrueColourPng(2, 2, {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}}));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1); glVertex2f(-1, -1);
    glTexCoord2f(1, 1); glVertex2f(1, -1);
    glTexCoord2f(1, 0); glVertex2f(1, 1);
    glTexCoord2f(0, 0); glVertex2f(-1, 1);
    glEnd();
    glFinish();

    const struct {
        const char* name;
        int x, y; // window pixels, origin bottom-left
        unsigned char r, g, b;
    } quarters[] = {
        {"top left", 320, 540, 255, 0, 0},
        {"top right", 960, 540, 0, 255, 0},
        {"bottom left", 320, 180, 0, 0, 255},
        {"bottom right", 960, 180, 255, 255, 255},
    };
    for (const auto& q : quarters) {
        SCOPED_TRACE(q.name);
        const qrb_test_rgba pixel = qrb_test_readPixel(q.x, q.y);
        EXPECT_EQ(pixel.r, q.r);
        EXPECT_EQ(pixel.g, q.g);
        EXPECT_EQ(pixel.b, q.b);
    }
}

// Files the loader refuses end the process with one line naming the file and code -1 (libgd
// and libpng may print their own warnings on the standard error first).
TEST(TextureLoadRefusals, EndTheProcessWithOneLine)
{
    TempDir dir;
    const std::string tiny = fixtureTrueColourPng(1, 1, {{1, 2, 3, 0}});
    const std::string huge = dir.write("huge.png", fixtureWithDeclaredSize(tiny, 30000, 17000));
    const std::string corrupt = QRB_FIXTURE_DIR "/pngsuite/png/xcsn0g01.png";
    const std::string crasher = QRB_FIXTURE_DIR "/png-crashers/huge_IDAT.png";
    const std::string text = dir.write("text.png", "not an image\n");
    const std::string folder = dir.file("folder.png");
    std::filesystem::create_directory(folder);
    const std::string good = dir.write("good.png", tiny);

    // The maximum texture size of this machine's OpenGL, as the loader sees it (llvmpipe: 16384,
    // below both sides of the 30000x17000 file).
    GLint maxSize = 0;
    ASSERT_TRUE(qrb_test_openGLContext(64, 64));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    ASSERT_LT(maxSize, 17000);
    const uint32_t pastMax = static_cast<uint32_t>(maxSize) + 1;
    const std::string justTooWide = dir.write("wide.png", fixtureWithDeclaredSize(tiny, pastMax, 1));

    const struct {
        const char* name;
        std::vector<std::string> paths;
        std::string lastLine;
    } cases[] = {
        {"declares 30000x17000", {good, huge},
         "[! " + huge + "] image of 30000x17000 is larger than the maximum texture size " +
             std::to_string(maxSize) + ".\n"},
        {"one past the maximum", {justTooWide},
         "[! " + justTooWide + "] image of " + std::to_string(pastMax) +
             "x1 is larger than the maximum texture size " + std::to_string(maxSize) + ".\n"},
        {"corrupt PngSuite image", {corrupt}, "[! " + corrupt + "] PNG image could not be decoded.\n"},
        {"libpng crasher", {crasher}, "[! " + crasher + "] PNG image could not be decoded.\n"},
        {"text", {text}, "[! " + text + "] PNG image could not be decoded.\n"},
        {"a folder", {folder}, "[! " + folder + "] file could not be read.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {QRB_PROGRAM_TEXTURE_PROBE, "load", "--window"};
        argv.insert(argv.end(), c.paths.begin(), c.paths.end());
        const ChildResult child = runChild(argv);
        EXPECT_FALSE(child.signaled) << child.err;
        EXPECT_EQ(child.exitCode, 255) << child.err;
        ASSERT_GE(child.out.size(), c.lastLine.size());
        EXPECT_EQ(child.out.substr(child.out.size() - c.lastLine.size()), c.lastLine);
        // the GL set-up's two lines, the files loaded before, then the refusal
        EXPECT_EQ(std::count(child.out.begin(), child.out.end(), '\n'),
                  static_cast<long>(2 + c.paths.size()));
    }
}

} // namespace
