#include "qrb.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// What the cube sends, captured through feedback mode: a small vertex program passes each
// vertex's position into the clip volume unchanged up to a scale and offset (so window
// coordinates give it back exactly), its normal through the colour and its texture coordinate.
const char* const captureVertexShader = R"(
#version 120
uniform float size;
void main()
{
    gl_Position = vec4((gl_Vertex.xyz / size - 0.5) * 0.5, 1.0);
    gl_FrontColor = vec4(gl_Normal + 0.5, 1.0);
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

struct Vertex {
    std::array<float, 3> position, normal;
    std::array<float, 2> texCoord;
};

GLuint captureProgram()
{
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &captureVertexShader, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    const GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    EXPECT_EQ(ok, GL_TRUE);
    return program;
}

// The polygons drawn by qrb_cube_draw(size), in object coordinates.
std::vector<std::vector<Vertex>> capture(float size)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLuint program = captureProgram();
    glUseProgram(program);
    glUniform1f(glGetUniformLocation(program, "size"), size);
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    qrb_cube_draw(size);
    const GLint used = glRenderMode(GL_RENDER);
    glUseProgram(0);
    EXPECT_GT(used, 0);

    // window x = (ndc + 1) * width / 2, ndc = (p / size - 0.5) / 2: p = size * (2 ndc + 0.5)
    auto back = [size](double window, double origin, double extent) {
        const double ndc = (window - origin) / extent * 2.0 - 1.0;
        return static_cast<float>(std::round(size * (2.0 * ndc + 0.5) * 1e4) / 1e4);
    };
    std::vector<std::vector<Vertex>> polygons;
    for (GLint i = 0; i < used;) {
        EXPECT_EQ(buffer[i], GL_POLYGON_TOKEN);
        if (buffer[i] != GL_POLYGON_TOKEN)
            break;
        const int count = static_cast<int>(buffer[i + 1]);
        i += 2;
        std::vector<Vertex> polygon;
        for (int v = 0; v < count; ++v, i += 11) {
            const GLfloat* f = &buffer[i]; // x y z, r g b a, s t r q
            Vertex vertex;
            vertex.position = {back(f[0], viewport[0], viewport[2]), back(f[1], viewport[1], viewport[3]),
                               back(f[2], 0.0, 1.0)};
            vertex.normal = {f[3] - 0.5f, f[4] - 0.5f, f[5] - 0.5f};
            vertex.texCoord = {f[7], f[8]};
            polygon.push_back(vertex);
        }
        polygons.push_back(polygon);
    }
    return polygons;
}

class Cube : public GLTest {};

TEST_F(Cube, FacesNormalsAndTextureCoordinates)
{
    const float s = 2.0f;
    // Each face: its outward normal of length 0.5, and each corner's texture coordinate.
    using Corner = std::pair<std::array<float, 3>, std::array<float, 2>>;
    const struct {
        const char* name;
        std::array<float, 3> normal;
        std::set<Corner> corners;
    } faces[] = {
        {"z = s", {0, 0, 0.5f}, {{{0, 0, s}, {0, 0}}, {{s, 0, s}, {1, 0}}, {{s, s, s}, {1, 1}}, {{0, s, s}, {0, 1}}}},
        {"z = 0", {0, 0, -0.5f}, {{{0, 0, 0}, {1, 0}}, {{0, s, 0}, {1, 1}}, {{s, s, 0}, {0, 1}}, {{s, 0, 0}, {0, 0}}}},
        {"y = s", {0, 0.5f, 0}, {{{0, s, 0}, {0, 1}}, {{0, s, s}, {0, 0}}, {{s, s, s}, {1, 0}}, {{s, s, 0}, {1, 1}}}},
        {"y = 0", {0, -0.5f, 0}, {{{0, 0, 0}, {1, 1}}, {{s, 0, 0}, {0, 1}}, {{s, 0, s}, {0, 0}}, {{0, 0, s}, {1, 0}}}},
        {"x = s", {0.5f, 0, 0}, {{{s, 0, 0}, {1, 0}}, {{s, s, 0}, {1, 1}}, {{s, s, s}, {0, 1}}, {{s, 0, s}, {0, 0}}}},
        {"x = 0", {-0.5f, 0, 0}, {{{0, 0, 0}, {0, 0}}, {{0, 0, s}, {1, 0}}, {{0, s, s}, {1, 1}}, {{0, s, 0}, {0, 1}}}},
    };

    const auto polygons = capture(s);
    // Quads reach feedback whole or split into two triangles; gather them back per face,
    // in drawing order.
    std::vector<std::set<Corner>> drawn;
    std::vector<std::array<float, 3>> drawnNormals;
    for (const auto& polygon : polygons) {
        ASSERT_GE(polygon.size(), 3u);
        const auto& n = polygon[0].normal;
        // Counter-clockwise seen from outside: the winding's normal points along the face's.
        const auto& a = polygon[0].position;
        const auto& b = polygon[1].position;
        const auto& c = polygon[2].position;
        const std::array<float, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const std::array<float, 3> v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const float dot = (u[1] * v[2] - u[2] * v[1]) * n[0] + (u[2] * v[0] - u[0] * v[2]) * n[1] +
                          (u[0] * v[1] - u[1] * v[0]) * n[2];
        EXPECT_GT(dot, 0.0f) << "polygon " << drawn.size();
        if (drawnNormals.empty() || drawnNormals.back() != n) {
            drawn.emplace_back();
            drawnNormals.push_back(n);
        }
        for (const Vertex& vertex : polygon) {
            EXPECT_EQ(vertex.normal, n);
            drawn.back().insert({vertex.position, vertex.texCoord});
        }
    }
    ASSERT_EQ(drawn.size(), 6u);
    for (size_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(faces[f].name);
        EXPECT_EQ(drawnNormals[f], faces[f].normal);
        EXPECT_EQ(drawn[f], faces[f].corners);
    }
}

TEST_F(Cube, CornerAtTheOriginScaledBySize)
{
    for (float size : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(size);
        std::set<std::array<float, 3>> corners;
        for (const auto& polygon : capture(size))
            for (const Vertex& v : polygon)
                corners.insert(v.position);
        ASSERT_EQ(corners.size(), 8u);
        for (const auto& corner : corners)
            for (float c : corner)
                EXPECT_TRUE(c == 0.0f || c == size) << c;
    }
}

} // namespace
