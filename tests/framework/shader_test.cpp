/*
 * Exercises the shader loader, the uniform senders, the file reader and the check helpers against
 * a live OpenGL context, and runs a separate probe program to see what failing calls print and how
 * they end the process. The in-process tests read the shared counter qrb_shader_lastHandle and the
 * entries of qrb_shader_table that loadShader fills. Each GLTest-based test expects its loads to
 * start again at handle 0. The check helpers return their messages as strings, so they are tested
 * directly. Paths that end the process with exit code -1 are run in the probe, where the parent
 * sees that code as 255.
 */
#include "qrb.h"
#include "support/child_process.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Nine in every component differs from every value the uniform tests set, so any write from a
// refused send would show up on read-back.
const float five[5] = {9, 9, 9, 9, 9};

// QRB_FIXTURE_DIR is a string literal, so it joins "/shaders/" at compile time; every fixture path
// below is built from this prefix.
const std::string fixtures = QRB_FIXTURE_DIR "/shaders/";
const std::string passVert = fixtures + "pass.vert";
const std::string uniformsFrag = fixtures + "uniforms.frag";
const std::string tinyFrag = fixtures + "tiny.frag";
const std::string brokenFrag = fixtures + "broken.frag";

GLint programValue(GLuint program, GLenum name)
{
    // The -1 start shows when the query wrote nothing, since GL leaves the output untouched when a
    // query raises an error.
    GLint value = -1;
    glGetProgramiv(program, name, &value);
    return value;
}

GLint shaderValue(GLuint shader, GLenum name)
{
    GLint value = -1;
    glGetShaderiv(shader, name, &value);
    return value;
}

class ShaderProgram : public GLTest {};

// Three loads of the same pair must return handles 0, 1 and 2, print nothing, and fill one table
// entry each, with its own program, shaders and source buffers.
TEST_F(ShaderProgram, HandlesCountFromZeroAndEachLoadGetsItsOwnObjects)
{
    const std::string vertText = qrb_test_readFile(passVert);
    const std::string fragText = qrb_test_readFile(uniformsFrag);
    ASSERT_FALSE(vertText.empty());
    // -1 means no load has happened yet in this test.
    EXPECT_EQ(qrb_shader_lastHandle, -1);
    for (int32_t expected = 0; expected < 3; ++expected) {
        SCOPED_TRACE("load " + std::to_string(expected));
        testing::internal::CaptureStdout();
        const int32_t handle = loadShader(passVert.c_str(), uniformsFrag.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // ASSERT rather than EXPECT, because a wrong handle would make the table lookup below read
        // the wrong entry.
        ASSERT_EQ(handle, expected);
        EXPECT_EQ(qrb_shader_lastHandle, expected);
        const qrb_shader& entry = qrb_shader_table[handle];
        ASSERT_NE(entry.vertexSource, nullptr);
        ASSERT_NE(entry.fragmentSource, nullptr);
        EXPECT_EQ(std::string(entry.vertexSource), vertText);
        EXPECT_EQ(std::string(entry.fragmentSource), fragText);
        EXPECT_TRUE(glIsProgram(entry.program));
        EXPECT_EQ(programValue(entry.program, GL_LINK_STATUS), GL_TRUE);
        EXPECT_EQ(programValue(entry.program, GL_ATTACHED_SHADERS), 2);
        EXPECT_EQ(shaderValue(entry.vertexShader, GL_SHADER_TYPE), GL_VERTEX_SHADER);
        EXPECT_EQ(shaderValue(entry.fragmentShader, GL_SHADER_TYPE), GL_FRAGMENT_SHADER);
        // Handle 0 has no earlier entry to compare against.
        if (handle > 0) {
            const qrb_shader& before = qrb_shader_table[handle - 1];
            EXPECT_NE(entry.program, before.program);
            EXPECT_NE(entry.vertexShader, before.vertexShader);
            EXPECT_NE(entry.vertexSource, before.vertexSource);
        }
    }
    // Nothing past the last load is filled.
    EXPECT_EQ(qrb_shader_table[3].program, 0u);
    EXPECT_EQ(qrb_shader_table[3].vertexSource, nullptr);

    // Handle 1 becomes the current program; qrb_shader_disable must set the current program back
    // to 0.
    qrb_shader_use(1);
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), qrb_shader_table[1].program);
    qrb_shader_disable();
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

// A null path skips that stage: its source stays null and its shader name 0, yet the program still
// links with the single shader it has.
TEST_F(ShaderProgram, AProgramMayHaveOneStage)
{
    const struct {
        const char* name;
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {"fragment only", nullptr, tinyFrag.c_str()},
        {"vertex only", passVert.c_str(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qrb_shader& entry = qrb_shader_table[loadShader(c.vertex, c.fragment)];
        EXPECT_EQ(entry.vertexSource == nullptr, c.vertex == nullptr);
        EXPECT_EQ(entry.fragmentSource == nullptr, c.fragment == nullptr);
        EXPECT_EQ(entry.vertexShader == 0, c.vertex == nullptr);
        EXPECT_EQ(entry.fragmentShader == 0, c.fragment == nullptr);
        EXPECT_EQ(programValue(entry.program, GL_ATTACHED_SHADERS), 1);
        GLuint attached = 0;
        GLsizei got = 0;
        // With maxCount 1, GL writes the one attached shader and sets got to 1.
        glGetAttachedShaders(entry.program, 1, &got, &attached);
        ASSERT_EQ(got, 1);
        EXPECT_EQ(shaderValue(attached, GL_SHADER_TYPE),
                  c.vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
        EXPECT_EQ(programValue(entry.program, GL_LINK_STATUS), GL_TRUE);
    }
}

TEST_F(ShaderProgram, ASyntaxErrorGivesAHandleAndNoMessage)
{
    // This first load takes handle 0, so the broken pair below must get handle 1.
    loadShader(nullptr, tinyFrag.c_str());
    testing::internal::CaptureStdout();
    // A fragment shader that fails to compile still uses up a handle and prints nothing; the
    // failure shows only in the compile and link status.
    const int32_t handle = loadShader(passVert.c_str(), brokenFrag.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(handle, 1);
    const qrb_shader& entry = qrb_shader_table[handle];
    EXPECT_EQ(shaderValue(entry.fragmentShader, GL_COMPILE_STATUS), GL_FALSE);
    EXPECT_EQ(programValue(entry.program, GL_LINK_STATUS), GL_FALSE);
    // The next load goes on from there.
    EXPECT_EQ(loadShader(nullptr, tinyFrag.c_str()), 2);
}

// Loads pass.vert with uniforms.frag and makes it current before each test, so the senders act on
// a known program.
class ShaderUniform : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        handle = loadShader(passVert.c_str(), uniformsFrag.c_str());
        program = qrb_shader_table[handle].program;
        qrb_shader_use(handle);
    }
    std::vector<GLfloat> read(const char* name, int size)
    {
        // Every slot starts at -1, so a component the uniform query did not fill cannot pass for a
        // sent value.
        std::vector<GLfloat> values(static_cast<size_t>(size), -1.0f);
        glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
        return values;
    }
    int32_t handle = -1;
    GLuint program = 0;
};

// Count n writes the first n floats to the uniform un, for n from 1 to 4; each must come back
// bit-equal, with no output and no GL error.
TEST_F(ShaderUniform, CountsOneToFourSetThatManyComponents)
{
    const float values[4] = {0.5f, -2.0f, 3.25f, 1e-3f};
    const struct {
        const char* name;
        uint32_t count;
    } cases[] = {{"u1", 1}, {"u2", 2}, {"u3", 3}, {"u4", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        qrb_shader_sendUniformValue(handle, c.name, values, c.count);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<GLfloat> got = read(c.name, static_cast<int>(c.count));
        for (uint32_t i = 0; i < c.count; ++i)
            EXPECT_EQ(got[i], values[i]) << "component " << i;
    }
    // The integer sender sets the sampler tex0 to texture unit 3.
    qrb_shader_sendUniformInt(handle, "tex0", 3);
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "tex0"), &unit);
    EXPECT_EQ(unit, 3);
}

TEST_F(ShaderUniform, CountFiveAndUnknownNamesChangeNothing)
{
    // Known values go into u4 and tex0 first, so each case below can show that it changed neither.
    const float before[4] = {1, 2, 3, 4};
    qrb_shader_sendUniformValue(handle, "u4", before, 4);
    qrb_shader_sendUniformInt(handle, "tex0", 2);

    const struct {
        const char* name;
        void (*send)(int32_t handle);
        const char* message;
    } cases[] = {
        {"count 5", [](int32_t h) { qrb_shader_sendUniformValue(h, "u4", five, 5); },
         "[!] The quorbin framework only supports float4\n Any complains? Go to hell.\n"},
        {"unknown float", [](int32_t h) { qrb_shader_sendUniformValue(h, "nothing", five, 4); }, ""},
        {"unknown sampler", [](int32_t h) { qrb_shader_sendUniformInt(h, "tex7", 5); }, ""},
        {"empty name", [](int32_t h) { qrb_shader_sendUniformInt(h, "", 5); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        c.send(handle);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<GLfloat> u4 = read("u4", 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(u4[static_cast<size_t>(i)], before[i]);
        GLint unit = -1;
        glGetUniformiv(program, glGetUniformLocation(program, "tex0"), &unit);
        EXPECT_EQ(unit, 2);
    }
}

// qrb_shader_tryReadFile returns a malloc-style buffer that the caller frees with std::free; its
// text must match the file byte for byte, CR LF and bytes above 0x7f included. An empty file gives
// an empty string, not null.
TEST(ShaderFile, ReadsTheBytesAsTheyStand)
{
    TempDir dir;
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"one line", "void main() {}\n"},
        {"CR LF kept", "// a\r\nvoid main() {}\r\n"},
        {"no final newline", "void main() {}"},
        {"high bytes", "// \xc3\xa9\xff\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, c.content);
        std::string message;
        char* text = qrb_shader_tryReadFile(path.c_str(), message);
        ASSERT_NE(text, nullptr) << message;
        EXPECT_EQ(std::string(text), c.content);
        EXPECT_EQ(message, "");
        std::free(text);
    }
}

// A missing file, a directory and an empty path all give null and a message that names the path.
TEST(ShaderFile, UnreadablePathsGiveTheLoadMessage)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("folder.frag"));
    const std::string cases[] = {dir.file("missing.frag"), dir.file("folder.frag"), ""};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        std::string message;
        EXPECT_EQ(qrb_shader_tryReadFile(path.c_str(), message), nullptr);
        EXPECT_EQ(message, "[!] Couldn't load shaderfile " + path + "\n");
    }
    std::string message;
    // A null path gives the message with "(null)" where the name would be.
    EXPECT_EQ(qrb_shader_tryReadFile(nullptr, message), nullptr);
    EXPECT_EQ(message, "[!] Couldn't load shaderfile (null)\n");
}

TEST(ShaderChecks, HandlesThatNoLoadReturnedAreRefused)
{
    // Set by hand, as this plain TEST has no GL fixture: with lastHandle 1, only handles 0 and 1
    // are valid.
    qrb_shader_lastHandle = 1; // two loads so far
    const struct {
        int32_t handle;
        bool valid;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false},
                 {2046, false}, {2047, false}, {INT_MIN, false}, {INT_MAX, false}};
    for (const auto& c : cases) {
        const std::string message = qrb_shader_checkHandle(c.handle);
        EXPECT_EQ(message, c.valid ? "" : "[!] Invalid shader handle " + std::to_string(c.handle) + "\n");
    }
    // Put back to -1 so that later tests in the same process see no loads.
    qrb_shader_lastHandle = -1;
}

TEST(ShaderChecks, LoadAndCountMessages)
{
    // One path is enough: a null vertex or a null fragment path alone passes.
    EXPECT_EQ(qrb_shader_checkLoad(2046, "a", nullptr), "");
    EXPECT_EQ(qrb_shader_checkLoad(0, nullptr, "b"), "");
    EXPECT_EQ(qrb_shader_checkLoad(0, nullptr, nullptr), "[!] No files given to function loadShader()\n");
    // A full table is seen before the missing paths.
    EXPECT_EQ(qrb_shader_checkLoad(2047, nullptr, nullptr), "[!] Maximum amount of shaders reached.\n");

    const struct {
        uint32_t count;
        bool exits;
        bool message;
    } cases[] = {{0, true, true}, {1, false, false}, {4, false, false},
                 {5, false, true}, {0xffffffffu, false, true}};
    for (const auto& c : cases) {
        // Starts as true so that a helper which never writes it fails every case expected to be
        // false.
        bool exits = true;
        // Only count 0 asks for an exit; counts above 4 give only a message, as the 0xffffffff
        // case shows.
        const std::string message = qrb_shader_checkUniformCount(c.count, exits);
        EXPECT_EQ(exits, c.exits) << c.count;
        EXPECT_EQ(!message.empty(), c.message) << c.count;
    }
}

// Whole-process runs of the shader probe: messages on the standard output, exit code -1.
class ShaderProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This fails rather than skips, so a run without an X display cannot pass unnoticed.
        if (!std::getenv("DISPLAY"))
            FAIL() << "no X display: run the tests through scripts/run-tests";
    }
};

bool endsWith(const std::string& text, const std::string& end)
{
    // The size check comes first, so text.size() - end.size() cannot wrap around below zero.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The arguments are taken by value, so putting the probe path in as argv[0] leaves the caller's
// vector unchanged.
ChildResult runProbe(std::vector<std::string> args, ChildOptions options = {})
{
    args.insert(args.begin(), QRB_PROGRAM_SHADER_PROBE);
    return runChild(args, options);
}

// An argument of "-" makes the probe pass a null path. "done" is printed only when the probe runs
// to its end, and exit code 255 is the -1 that the failing calls exit with.
TEST_F(ShaderProcess, FailuresPrintTheirLineAndExitMinusOne)
{
    TempDir dir;
    const std::string missingVert = dir.file("missing.vert");
    const std::string missingFrag = dir.file("missing.frag");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string lastLine;
        int exitCode;
    } cases[] = {
        {"both paths null", {"load", "-", "-"}, "[!] No files given to function loadShader()\n", 255},
        {"vertex file missing", {"load", missingVert, tinyFrag},
         "[!] Couldn't load shaderfile " + missingVert + "\n", 255},
        // The fragment file is not tried once the vertex file has failed.
        {"both files missing", {"load", missingVert, missingFrag},
         "[!] Couldn't load shaderfile " + missingVert + "\n", 255},
        {"fragment file missing", {"load", passVert, missingFrag},
         "[!] Couldn't load shaderfile " + missingFrag + "\n", 255},
        {"both files there", {"load", passVert, tinyFrag}, "handle 0\ndone\n", 0},
        {"uniform count 0", {"count", "0", uniformsFrag},
         "[!] qrb_shader_sendUniformValue was given an invalid count-value check argument 4 and "
         "redo.. *sadface* :(\n",
         255},
        {"uniform count 5", {"count", "5", uniformsFrag},
         "[!] The quorbin framework only supports float4\n Any complains? Go to hell.\ndone\n", 0},
        {"use -1", {"use", "-1", tinyFrag}, "[!] Invalid shader handle -1\n", 255},
        {"use one past the last", {"use", "1", tinyFrag}, "[!] Invalid shader handle 1\n", 255},
        {"use past the table", {"use", "2047", tinyFrag}, "[!] Invalid shader handle 2047\n", 255},
        {"send to -100000", {"send", "-100000", uniformsFrag}, "[!] Invalid shader handle -100000\n", 255},
        {"send past the table", {"send", "5000", uniformsFrag}, "[!] Invalid shader handle 5000\n", 255},
        {"sendInt to -1", {"sendInt", "-1", uniformsFrag}, "[!] Invalid shader handle -1\n", 255},
        {"sendInt to the loaded one", {"sendInt", "0", uniformsFrag}, "\ndone\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult r = runProbe(c.args);
        EXPECT_FALSE(r.signaled) << r.err;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_TRUE(endsWith(r.out, c.lastLine)) << r.out;
        // "done" must appear exactly when the exit code is 0.
        EXPECT_EQ(r.out.find("done") != std::string::npos, c.exitCode == 0) << r.out;
    }
}

TEST_F(ShaderProcess, AFileTooLargeForTheHeapEndsWithTheMemoryMessage)
{
    TempDir dir;
    const std::string path = dir.file("huge.frag");
    // A sparse file of 8 TiB: its length + 1 bytes exceed the probe's capped address space
    // (and ASan's allocation limit).
    {
        std::ofstream create(path);
    }
    std::error_code error;
    // 1ull << 43 is 8796093022208 bytes. resize_file makes it sparse, so no disk space is used.
    std::filesystem::resize_file(path, 1ull << 43, error);
    ASSERT_FALSE(error) << "the temporary folder's file system refuses a sparse 8 TiB file: "
                        << error.message();
    ChildOptions options;
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Any ASAN_OPTIONS already set are kept, and allocator_may_return_null=1 is added so that the
    // oversized allocation returns null, which the probe reports, instead of aborting under ASan.
    options.env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                          ":allocator_may_return_null=1");
    const ChildResult r = runProbe({"read", path}, options);
    EXPECT_FALSE(r.signaled) << r.err;
    EXPECT_EQ(r.exitCode, 255) << r.err;
    EXPECT_EQ(r.out, "[!] Couldn't allocate memory\n");
}

TEST_F(ShaderProcess, ReadingAFileAloneNeedsNoContext)
{
    // The read command prints "read N", where N is the file's length, and then finishes.
    const ChildResult r = runProbe({"read", tinyFrag});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "read " + std::to_string(qrb_test_readFile(tinyFrag).size()) + "\ndone\n");
}

// Slow on software GL: 2048 loads, each a tiny one-stage program.
TEST_F(ShaderProcess, TheTableHolds2047ProgramsAndThe2048thLoadEndsTheProcess)
{
    // Up to 300 seconds for the 2048 loads. The expected ending shows handles 0 through 2046
    // taken, 2047 programs in all, before the 2048th load prints the limit message and exits with
    // -1.
    ChildOptions options;
    options.timeoutSeconds = 300;
    const ChildResult r = runProbe({"fill", tinyFrag}, options);
    EXPECT_FALSE(r.signaled) << r.err;
    EXPECT_EQ(r.exitCode, 255) << r.err;
    EXPECT_TRUE(endsWith(r.out, "\nhandle 2046\n[!] Maximum amount of shaders reached.\n")) << r.out;
}

} // namespace
