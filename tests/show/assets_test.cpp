// The show's shader programs on this machine's OpenGL: the asset list loads every program the
// show uses, each must compile and link, and each uniform a scene sends by name must be an
// active uniform of the program it goes to (a name the compiler dropped or never saw is
// silently ignored by OpenGL, and the scene would draw with 0 in its place).
#include "assets.h"

#include "qrb.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Programs 0 .. 25 in load order.
constexpr int32_t programCount = 26;

class ShowShaders : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // If the base fixture failed fatally or skipped the test, no asset load is tried.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Static, so loadAssets runs once per test process; every later test reads the
        // qrb_shader_table filled by the first one.
        static bool loaded = false;
        if (!loaded) {
            // loadAssets runs with QRB_SOURCE_DIR as the working directory, and only inside this
            // block.
            ScopedWorkingDirectory root(QRB_SOURCE_DIR);
            loadAssets();
            loaded = true;
        }
    }
};

// The string is sized from GL_INFO_LOG_LENGTH, which counts the log's terminating NUL, so a
// non-empty result ends with a '\0' character. A zero or negative length gives an empty string.
std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, log.data());
    return log;
}

// Starts at GL_FALSE, so a query that writes nothing reads as a failed compile.
GLint shaderStatus(GLuint shader)
{
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status;
}

TEST_F(ShowShaders, EveryProgramCompilesAndLinks)
{
    // The last handle must be 25, so the loop below visits exactly the 26 loaded programs, 0
    // through 25.
    ASSERT_EQ(qrb_shader_lastHandle, programCount - 1);
    for (int32_t handle = 0; handle < programCount; ++handle) {
        SCOPED_TRACE("program " + std::to_string(handle));
        const qrb_shader& entry = qrb_shader_table[handle];
        // A zero shader name means there is no object to query; ASSERT ends the whole test here,
        // not just this program.
        ASSERT_NE(entry.vertexShader, 0u);
        ASSERT_NE(entry.fragmentShader, 0u);
        EXPECT_EQ(shaderStatus(entry.vertexShader), GL_TRUE)
            << "vertex shader:\n" << shaderLog(entry.vertexShader);
        EXPECT_EQ(shaderStatus(entry.fragmentShader), GL_TRUE)
            << "fragment shader:\n" << shaderLog(entry.fragmentShader);
        GLint linked = GL_FALSE;
        glGetProgramiv(entry.program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << programLog(entry.program);
    }
}

TEST_F(ShowShaders, UniformsTheScenesSendAreActive)
{
    struct UniformCase {
        const char* program;
        // Points at the handle variable loadAssets writes, so it is read after SetUp has run
        // rather than when the table is built.
        const int32_t* handle;
        std::vector<const char*> uniforms;
    };
    const std::vector<const char*> terrain = {"tex0", "tex1", "tex2"};
    const std::vector<const char*> roadTerrain = {"tex0", "tex1", "tex2", "timer"};
    const std::vector<const char*> hdr = {"colorMap", "blurMap", "warp", "noise", "exposure", "timer"};
    const std::vector<const char*> colourAndNormals = {"colorMap", "normalMap"};
    const UniformCase cases[] = {
        {"terrain_scene0", &progTerrainScene0, terrain},
        {"road_terrain (scene 3)", &progRoadTerrain1, roadTerrain},
        {"road_terrain (scene 4)", &progRoadTerrain2, roadTerrain},
        {"roadend_terrain", &progRoadendTerrain, terrain},
        {"blurxLow", &progBlurXLow, {}},
        {"bluryLow", &progBlurYLow, {}},
        {"hdr", &progHdr, hdr},
        {"compose", &progCompose, {"tex0", "tex1", "fade"}},
        {"outline", &progOutline, colourAndNormals},
        {"train", &progTrain, {"timer"}},
        {"ssao0_texture (scene 3 and 7)", &progSsao0Texture1, colourAndNormals},
        {"ssao0_texture (scene 4)", &progSsao0Texture2, colourAndNormals},
        {"ssao0_texture (scene 5)", &progSsao0Texture3, colourAndNormals},
        {"hdrscene7", &progHdrScene7, {"colorMap", "blurMap", "exposure", "noise", "timer", "fade"}},
    };
    for (const UniformCase& c : cases) {
        SCOPED_TRACE(c.program);
        // Keeps the index within the 26 entries before qrb_shader_table is read.
        ASSERT_GE(*c.handle, 0);
        ASSERT_LT(*c.handle, programCount);
        const GLuint program = qrb_shader_table[*c.handle].program;
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        // An unlinked program has no active uniforms, so every name check below would fail; the
        // case stops here with the link log instead.
        ASSERT_EQ(linked, GL_TRUE) << programLog(program);
        for (const char* name : c.uniforms)
            EXPECT_NE(glGetUniformLocation(program, name), -1) << "\"" << name << "\" is not active";
    }
}

} // namespace
