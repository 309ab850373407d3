// The benchmark's pass-through stand-ins: the declarations they read, and what OpenGL sees of a
// stand-in next to its real stage (active uniforms, render target outputs).
#include "passthrough_shaders.h"

#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// Found by argument lookup: PassThroughUniform lives in the global namespace.
bool operator==(const PassThroughUniform& a, const PassThroughUniform& b)
{
    // Two uniforms match when type, name and array length all agree. EXPECT_EQ on vectors of them
    // relies on this operator.
    return a.type == b.type && a.name == b.name && a.arrayLength == b.arrayLength;
}

std::ostream& operator<<(std::ostream& out, const PassThroughUniform& u)
{
    // Printed as "type name[length]", with 0 for a non-array, so a failed comparison shows
    // readable values.
    return out << u.type << " " << u.name << "[" << u.arrayLength << "]";
}

namespace {

// ---- declarations

struct DeclarationCase {
    // name labels the SCOPED_TRACE, source is the GLSL text, and expected lists the uniforms in
    // declaration order.
    const char* name;
    const char* source;
    std::vector<PassThroughUniform> expected;
};

// Each case isolates one way a uniform can be declared or hidden. A length of 0 marks a non-array,
// and the "length by name" case expects -1 where the length is a constant's name rather than a
// literal. Comments, preprocessor lines, struct members, a parameter spelled like "uniform" and a
// comma inside an initialiser must yield no extra uniforms.
const DeclarationCase declarationCases[] = {
    {"one", "uniform float fade;\nvoid main() {}\n", {{"float", "fade", 0}}},
    {"comma list and array", "uniform float a, b[3];", {{"float", "a", 0}, {"float", "b", 3}}},
    {"array on the type", "uniform vec2[2] offsets;", {{"vec2", "offsets", 2}}},
    {"initialiser holding a comma", "uniform vec2 p = vec2(1.0, 2.0), q;",
        {{"vec2", "p", 0}, {"vec2", "q", 0}}},
    {"comments",
        "// uniform float a;\n/* uniform float b;\n */ uniform sampler2D tex0; // uniform float "
        "c;\n",
        {{"sampler2D", "tex0", 0}}},
    {"precision and lines", "uniform highp\n  float\n  spread\n;", {{"float", "spread", 0}}},
    {"preprocessor lines", "#version 120\n#define uniform_count 2\nuniform float x;\n",
        {{"float", "x", 0}}},
    {"length by name", "const int n = 4;\nuniform float w[n];", {{"float", "w", -1}}},
    {"function body and struct skipped",
        "struct S { float a; };\nfloat f(float uniformity) { return uniformity; }\nuniform int n;",
        {{"int", "n", 0}}},
    {"none", "varying vec3 eyeNormal;\nvoid main() { gl_FragData[0] = vec4(1.0); }\n", {}},
};

TEST(PassThroughDeclarations, ReadsEveryFormOfUniformDeclaration)
{
    for (const DeclarationCase& c : declarationCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(passThrough_uniforms(c.source), c.expected);
    }
}

TEST(PassThroughDeclarations, FindsTheLastFragmentOutputWritten)
{
    // Each source is paired with the expected index of the last gl_FragData element it assigns. A
    // blank before the bracket still counts, a write inside a comment does not, and -1 means no
    // gl_FragData write at all, even when gl_FragColor is written.
    const std::tuple<const char*, int> cases[] = {
        {"gl_FragData[0] = c;\ngl_FragData[1] = n;", 1},
        {"gl_FragData [2] = c;", 2},
        {"gl_FragData[0] = c; // gl_FragData[3] = n;", 0},
        {"gl_FragColor = c;", -1},
        {"discard;", -1},
    };
    for (const auto& [source, last] : cases) {
        SCOPED_TRACE(source);
        EXPECT_EQ(passThrough_lastFragData(source), last);
    }
}

// ---- what OpenGL sees

std::string readText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One active uniform as OpenGL reports it: for an array, name ends in "[0]" and size is the
// element count. Ordering is by name only, so sorted lists compare regardless of the driver's
// enumeration order.
struct Active {
    std::string name;
    GLenum type;
    GLint size;
    bool operator==(const Active& o) const
    {
        return name == o.name && type == o.type && size == o.size;
    }
    bool operator<(const Active& o) const { return name < o.name; }
};

std::ostream& operator<<(std::ostream& out, const Active& a)
{
    return out << a.name << " (type 0x" << std::hex << a.type << std::dec << ", size " << a.size
               << ")";
}

// One stage linked alone (fixed function does the other), or 0 with a test failure.
GLuint linkStage(GLenum type, const std::string& source)
{
    // Compiles the shader, then links a program with only this shader attached. The one log buffer
    // serves both compile and link failures. Returning 0 lets callers stop with ASSERT_NE after
    // the failure has been recorded with its log and source.
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    char log[2048] = "";
    if (!ok) {
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << "does not compile: " << log << "\n" << source;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        ADD_FAILURE() << "does not link: " << log << "\n" << source;
        return 0;
    }
    return program;
}

std::vector<Active> activeUniforms(GLuint program)
{
    GLint count = 0;
    // GL_ACTIVE_UNIFORMS counts the uniforms the linker kept, and each is fetched by index.
    // Built-in names starting with "gl_" are dropped because only declared uniforms are compared.
    // The list is sorted because index order is up to the driver.
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    std::vector<Active> list;
    for (GLint i = 0; i < count; ++i) {
        // OpenGL truncates a longer name to fit these 256 bytes, terminator included.
        char name[256] = "";
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(
            program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        if (std::string(name).rfind("gl_", 0) != 0)
            list.push_back({name, type, size});
    }
    std::sort(list.begin(), list.end());
    return list;
}

std::set<std::string> bareNames(const std::vector<Active>& list)
{
    std::set<std::string> names;
    for (const Active& a : list) {
        std::string name = a.name;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0)
            name.resize(name.size() - 3);
        names.insert(name);
    }
    return names;
}

class PassThroughGL : public GLTest { };

TEST_F(PassThroughGL, KeepsEveryDeclaredUniformActiveWithItsSize)
{
    const std::string real = R"(#version 120
uniform float weights[4];
uniform mat3 turn;
uniform ivec2 cells;
uniform bool flag;
uniform sampler2D colorMap;
uniform sampler2D layers[2];
uniform samplerCube sky;
uniform vec4 tint;
void main() { gl_FragData[0] = vec4(0.0); }
)";
    const GLuint program = linkStage(GL_FRAGMENT_SHADER, passThrough_fragmentSource(real, nullptr));
    ASSERT_NE(program, 0u);
    // Sorted by name to match activeUniforms. Arrays appear under their "[0]" name with the
    // element count as size.
    const std::vector<Active> expected = {
        {"cells", GL_INT_VEC2, 1},
        {"colorMap", GL_SAMPLER_2D, 1},
        {"flag", GL_BOOL, 1},
        {"layers[0]", GL_SAMPLER_2D, 2},
        {"sky", GL_SAMPLER_CUBE, 1},
        {"tint", GL_FLOAT_VEC4, 1},
        {"turn", GL_FLOAT_MAT3, 1},
        {"weights[0]", GL_FLOAT, 4},
    };
    EXPECT_EQ(activeUniforms(program), expected);
}

// Every stage of the show: the stand-in compiles alone and has exactly the real stage's active
// uniforms, so the show's calls find the same names.
TEST_F(PassThroughGL, EveryShowStageKeepsItsActiveUniforms)
{
    int stages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QRB_DATA_DIR "/shaders")) {
        const std::string file = entry.path().filename().string();
        const bool fragment = entry.path().extension() == ".frag";
        if (!fragment && entry.path().extension() != ".vert")
            continue;
        SCOPED_TRACE(file);
        ++stages;
        const std::string real = readText(entry.path());
        const GLenum type = fragment ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER;
        const GLuint realProgram = linkStage(type, real);
        ASSERT_NE(realProgram, 0u);
        const std::vector<Active> realUniforms = activeUniforms(realProgram);
        const std::set<std::string> keep = bareNames(realUniforms);
        const std::string standIn = fragment ? passThrough_fragmentSource(real, &keep)
                                             : passThrough_vertexSource(real, &keep);
        const GLuint standInProgram = linkStage(type, standIn);
        ASSERT_NE(standInProgram, 0u);
        EXPECT_EQ(activeUniforms(standInProgram), realUniforms) << standIn;
    }
    // A wrong data path would otherwise leave the loop empty and the test passing with nothing
    // checked.
    EXPECT_GT(stages, 0) << "no shader files in " QRB_DATA_DIR "/shaders";
}

// The fragment outputs a source writes: each gl_FragData element it assigns, and gl_FragColor.
// Read from the text, not from OpenGL: Mesa's list of a program's outputs leaves out a
// gl_FragData element that only copies a varying, though the element is written.
std::set<std::string> fragmentOutputs(const std::string& source)
{
    std::set<std::string> names;
    // For each "gl_FragData[", this finds the closing bracket and the next non-blank character.
    // Only a lone "=" (not "==") counts as a write, and the name kept is the text through the
    // bracket, such as "gl_FragData[1]". Searching from at + 1 moves past each match.
    for (size_t at = source.find("gl_FragData["); at != std::string::npos;
         at = source.find("gl_FragData[", at + 1)) {
        const size_t close = source.find(']', at);
        const size_t equals = source.find_first_not_of(" \t", close + 1);
        if (close != std::string::npos && equals != std::string::npos && source[equals] == '='
            && source.compare(equals, 2, "==") != 0)
            names.insert(source.substr(at, close - at + 1));
    }
    for (size_t at = source.find("gl_FragColor"); at != std::string::npos;
         at = source.find("gl_FragColor", at + 1)) {
        // 12 is the length of "gl_FragColor", so the check looks at the first non-blank character
        // after the name.
        const size_t equals = source.find_first_not_of(" \t", at + 12);
        if (equals != std::string::npos && source[equals] == '=' && source.compare(equals, 2, "==") != 0)
            names.insert("gl_FragColor");
    }
    return names;
}

// A stand-in that wrote fewer render targets would leave out work the show's passes do; one
// that wrote more would add some.
TEST_F(PassThroughGL, EveryShowFragmentStageWritesTheRealOutputs)
{
    for (const auto& entry : std::filesystem::directory_iterator(QRB_DATA_DIR "/shaders")) {
        if (entry.path().extension() != ".frag")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string real = readText(entry.path());
        const std::string standIn = passThrough_fragmentSource(real, nullptr);
        ASSERT_NE(linkStage(GL_FRAGMENT_SHADER, real), 0u);
        ASSERT_NE(linkStage(GL_FRAGMENT_SHADER, standIn), 0u) << standIn;
        const std::set<std::string> outputs = fragmentOutputs(real);
        EXPECT_FALSE(outputs.empty());
        EXPECT_EQ(fragmentOutputs(standIn), outputs) << standIn;
    }
}

// The same for gl_FragColor, which no show stage writes today.
TEST_F(PassThroughGL, AStageWritingFragColorGetsAStandInWritingIt)
{
    const std::string real = "#version 120\nuniform sampler2D tex0;\n"
                             "void main() { gl_FragColor = texture2D(tex0, gl_TexCoord[0].st); }\n";
    const std::string standIn = passThrough_fragmentSource(real, nullptr);
    ASSERT_NE(linkStage(GL_FRAGMENT_SHADER, real), 0u);
    ASSERT_NE(linkStage(GL_FRAGMENT_SHADER, standIn), 0u) << standIn;
    EXPECT_EQ(fragmentOutputs(standIn), std::set<std::string>{"gl_FragColor"}) << standIn;
}

} // namespace
