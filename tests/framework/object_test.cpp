#include "qrb.h"
#include "support/child_process.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

struct ProcessCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    int exitCode;
};

TEST(ObjectRecords, MessagesAndExitCodes)
{
    TempDir dir;
    const std::string star = dir.write("data/models/star.obj", "v 0 0 0\n");
    const ProcessCase cases[] = {
        {"load", {"object", star},
         "loading " + star + "\ndone loading " + star + "\ntype 3 model 0 partCount 7 flags 1 position 2.5 color 9\n",
         0},
        {"load a missing file", {"object", dir.file("none.obj")},
         "loading " + dir.file("none.obj") + "\n[!] Couldn't open " + dir.file("none.obj") + "\n", 255},
        {"null record", {"object-null"},
         "qrb_object_loadFromOBJ(filename,object) error. object pointer was null. is really bad.\n", 0},
        {"animated on a zeroed record", {"animated-zeroed"},
         "qrb_object_renderAnimatedOBJ was passed a non object. is fucking really bad. g\xc3\xb6r om hora\n", 0},
    };
    for (const ProcessCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv{QRB_PROGRAM_MODEL_PROBE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ChildResult result = runChild(argv);
        EXPECT_FALSE(result.signaled);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
}

GLuint countPrimitives(void (*draw)(const qrb_object*), const qrb_object* object)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw(object);
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

// Where the corners of the triangle (0,0,0), (0.1,0,0), (0,0.1,0) land in the caller's frame,
// read back in feedback mode: with the identity projection and a 2 x 2 viewport, window x and y
// are eye x and y plus 1, and window depth is (eye z + 1) / 2.
std::array<std::array<float, 3>, 3> landing(const std::function<void()>& draw)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, 2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::array<GLfloat, 64> buffer{};
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint values = glRenderMode(GL_RENDER);
    std::array<std::array<float, 3>, 3> corners{};
    EXPECT_EQ(values, 11); // token, count, three corners of x, y, z
    if (values != 11)
        return corners;
    EXPECT_EQ(buffer[0], static_cast<GLfloat>(GL_POLYGON_TOKEN));
    for (int c = 0; c < 3; ++c) {
        corners[c][0] = buffer[2 + 3 * c] - 1.0f;
        corners[c][1] = buffer[3 + 3 * c] - 1.0f;
        corners[c][2] = 2.0f * buffer[4 + 3 * c] - 1.0f;
    }
    return corners;
}

class ObjectRender : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        const std::string path =
            dir.write("corner.obj", "v 0 0 0\nv 0.1 0 0\nv 0 0.1 0\nvn 0 0 1\nmtllib c.mtl\nusemtl c\n"
                                    "f 1//1 2//1 3//1\n");
        dir.write("c.mtl", "newmtl c\nKd 1 1 1\n");
        qrb_object_loadFromOBJ(path.c_str(), &object);
    }
    TempDir dir;
    qrb_object object{};
};

void expectNear(const std::array<float, 3>& got, const std::array<float, 3>& want)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3f) << "component " << i;
}

TEST_F(ObjectRender, RotatesAboutXThenYThenZAndTranslatesInTheRotatedFrame)
{
    ASSERT_EQ(object.type, 3);
    const struct {
        const char* name;
        std::array<float, 3> rotation, position;
        std::array<std::array<float, 3>, 3> corners; // where (0,0,0), (0.1,0,0), (0,0.1,0) land
    } cases[] = {
        {"none", {0, 0, 0}, {0, 0, 0}, {{{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}}}},
        // A vertex at the origin ends at (0, 0, -p) for y 90 and position (p, 0, 0).
        {"y 90, position x", {0, 90, 0}, {0.5f, 0, 0}, {{{0, 0, -0.5f}, {0, 0, -0.6f}, {0, 0.1f, -0.5f}}}},
        // Rx(90) Ry(90): x goes to -z, then -z to +y.
        {"x 90 then y 90", {90, 90, 0}, {0, 0, 0}, {{{0, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}}},
        // Ry(90) Rz(90): x goes to +y and stays; y goes to -x, which Ry takes to +z.
        {"y 90 then z 90", {0, 90, 90}, {0, 0, 0}, {{{0, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            object.rotation[i] = c.rotation[i];
            object.position[i] = c.position[i];
        }
        const auto corners = landing([&] { qrb_object_render(&object); });
        for (int k = 0; k < 3; ++k)
            expectNear(corners[k], c.corners[k]);
        std::array<GLfloat, 16> matrix{};
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix.data());
        EXPECT_EQ(matrix, (std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    }
}

TEST_F(ObjectRender, AnimatedIgnoresTheRecordsTransform)
{
    // Two faces, so that progress 0.5 draws exactly one.
    const std::string path = dir.write("two.obj", "v 0 0 0\nv 0.1 0 0\nv 0 0.1 0\nvn 0 0 1\n"
                                                  "f 1//1 2//1 3//1\nf 1//1 2//1 3//1\n");
    qrb_object two{};
    qrb_object_loadFromOBJ(path.c_str(), &two);
    for (qrb_object* o : {&two, &object}) {
        o->rotation[1] = 90;
        o->position[0] = 0.5f;
    }
    const auto animated = landing([&] { qrb_object_renderAnimatedOBJ(&two, 0.5f); });
    const auto whole = landing([&] { qrb_object_render(&object); });
    expectNear(animated[1], {0.1f, 0, 0});
    expectNear(whole[1], {0, 0, -0.6f});
}

TEST_F(ObjectRender, ZeroedRecordDrawsNothingAndKeepsTheMatrix)
{
    const qrb_object zeroed{};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3, 4, 5);
    std::array<GLfloat, 16> before{}, after{};
    glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
    EXPECT_EQ(countPrimitives(qrb_object_render, &zeroed), 0u);
    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    EXPECT_EQ(before, after);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

namespace {

// Part meshes held in the record: nothing in the show makes them, but the record can carry them.
TEST_F(ObjectRender, PartsDrawWithTheirMaterialsOrTheFlatColour)
{
    float triangle[9] = {0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0};
    float twoTriangles[18] = {0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0};
    float normals[18] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    float* vertices[2] = {triangle, twoTriangles};
    float* partNormals[2] = {normals, normals};
    uint32_t counts[2] = {1, 2};
    qrb_object_partMaterial materials[2] = {
        {{0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}, {5, 0, 0}},
        {{0.5f, 0.25f, 0.125f}, {0.75f, 0.5f, 0.25f}, {1, 0.5f, 0}, {7, 0, 0}},
    };
    qrb_object parts{};
    parts.type = 1;
    parts.partCount = 2;
    parts.partTriangleCounts = counts;
    parts.partVertices = vertices;
    parts.partNormals = partNormals;
    parts.partMaterials = materials;
    glDisable(GL_COLOR_MATERIAL);

    EXPECT_EQ(countPrimitives(qrb_object_render, &parts), 3u);
    GLfloat value[4] = {};
    glGetMaterialfv(GL_BACK, GL_AMBIENT, value);
    EXPECT_EQ(value[1], 0.25f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, value);
    EXPECT_EQ(value[0], 7.0f);
    glGetFloatv(GL_CURRENT_COLOR, value);
    EXPECT_EQ(value[1], 1.0f);

    // Selected: three axis lines come first, and the ambient turns red.
    parts.selected = 1;
    EXPECT_EQ(countPrimitives(qrb_object_render, &parts), 6u);
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, value);
    EXPECT_EQ(value[0], 1.0f);
    EXPECT_FLOAT_EQ(value[1], 0.3f);

    // The flat colour: no materials, no axis lines.
    parts.flatColor = 1;
    parts.color[0] = 255;
    parts.color[1] = 0;
    parts.color[2] = 51;
    EXPECT_EQ(countPrimitives(qrb_object_render, &parts), 3u);
    glGetFloatv(GL_CURRENT_COLOR, value);
    EXPECT_EQ(value[0], 1.0f);
    EXPECT_EQ(value[1], 0.0f);
    EXPECT_FLOAT_EQ(value[2], 0.2f);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Move mode adds the pending edit to the first chosen axis only.
TEST_F(ObjectRender, SelectedMoveEditsTheFirstChosenAxis)
{
    object.selected = 1;
    object.editAxes = 2 | 4; // y and z
    object.editDelta = 0.5f;
    object.flatColor = 1;    // no axis lines, so the feedback holds the model alone
    const auto corners = landing([&] { qrb_object_render(&object); });
    expectNear(corners[0], {0, 0.5f, 0});
}

} // namespace
