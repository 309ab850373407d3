/*
 * Tests drawing of loaded OBJ models inside the GL context that GLTest provides. countPrimitives
 * wraps a draw call in a GL_PRIMITIVES_GENERATED query, so each test can count the triangles a
 * draw produced. Material state is read back for both faces with glGetMaterialfv, and texture-unit
 * and client-array state with glGetIntegerv and glIsEnabled. The tests check which material ranges
 * get drawn, which state a draw leaves behind, partial drawing driven by a progress value, and
 * calls with indices no load returned.
 */
#include "qrb.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace {

// Primitives that reach the rasteriser while draw runs.
GLuint countPrimitives(const std::function<void()>& draw)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint count = 0;
    // GL_QUERY_RESULT waits until the query is done, so the count read here is final.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
}

std::array<GLfloat, 4> material(GLenum face, GLenum parameter)
{
    // GL_SHININESS returns a single value, so the other three entries stay zero from the
    // value-initialisation.
    std::array<GLfloat, 4> value{};
    glGetMaterialfv(face, parameter, value.data());
    return value;
}

void expectMaterial(const std::array<GLfloat, 4>& ambient, const std::array<GLfloat, 4>& diffuse,
                    const std::array<GLfloat, 4>& specular, float shininess)
{
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        SCOPED_TRACE(face == GL_FRONT ? "front" : "back");
        EXPECT_EQ(material(face, GL_AMBIENT), ambient);
        EXPECT_EQ(material(face, GL_DIFFUSE), diffuse);
        EXPECT_EQ(material(face, GL_SPECULAR), specular);
        EXPECT_EQ(material(face, GL_SHININESS)[0], shininess);
    }
}

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool textureEnabledOn(GLenum unit)
{
    // GL_TEXTURE_2D is enabled per texture unit, so the function switches to the unit to ask and
    // then restores the caller's active unit.
    const GLint active = integer(GL_ACTIVE_TEXTURE);
    glActiveTexture(unit);
    const bool enabled = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    glActiveTexture(static_cast<GLenum>(active));
    return enabled;
}

// A model of `faces` identical triangles, optionally with one material of known colours.
std::string writeTriangles(const TempDir& dir, int faces, bool withMaterial)
{
    // The library is written even without a material; the model then has no mtllib line and never
    // reads it.
    std::string obj = withMaterial ? "mtllib tri.mtl\nusemtl plain\n" : "";
    obj += "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\n";
    for (int i = 0; i < faces; ++i)
        obj += "f 1//1 2//1 3//1\n";
    // Every colour is a sum of powers of two, so it is exact as a float and EXPECT_EQ can compare
    // the read-back values directly.
    dir.write("tri.mtl", "newmtl plain\nKa 0.5 0.25 0.125\nKd 0.75 0.5 0.25\nKs 1 0.5 0\nNs 16\n");
    return dir.write("tri.obj", obj);
}

class ModelDraw : public GLTest {};

// quads.obj: one face before any material, then red (one face) and blue (two faces), textured.
TEST_F(ModelDraw, DrawsMaterialRangesAndLeavesUnitOneActive)
{
    int32_t model = -1;
    {
        // The relative paths inside quads.obj resolve against the fixture folder. The previous
        // working directory comes back when the scope closes.
        ScopedWorkingDirectory cwd(QRB_FIXTURE_DIR);
        model = qrb_model_loadOBJ("models/quads.obj");
    }
    const qrb_model& m = modelTable[model];
    ASSERT_EQ(m.materialCount, 2u);
    EXPECT_EQ(m.faceFormat, 0);
    EXPECT_TRUE(glIsTexture(m.materials[0].diffuseTexture));
    EXPECT_TRUE(glIsTexture(m.materials[1].diffuseTexture));
    EXPECT_NE(m.materials[0].diffuseTexture, m.materials[1].diffuseTexture);

    // Without colour tracking, the specular reflectance read back is the material's own.
    glDisable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A non-identity matrix is loaded so the before-and-after comparison shows whether draw leaves
    // the modelview matrix unchanged.
    glTranslatef(1, 2, 3);
    std::array<GLfloat, 16> before{}, after{};
    glGetFloatv(GL_MODELVIEW_MATRIX, before.data());

    // The face before the first material belongs to no range.
    EXPECT_EQ(countPrimitives([&] { qrb_model_draw(model); }), 3u);

    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    EXPECT_EQ(before, after);
    // The values read back are those of the last range drawn, the blue material, with shininess
    // 64.
    expectMaterial({0, 0, 0.1f, 1}, {0, 0, 0.8f, 1}, {0.25f, 0.25f, 0.25f, 1}, 64);
    // After the draw, unit 1 is active and texturing is off on units 0 and 1. Unit 0 still has the
    // second material's texture bound, and client unit 0 is active with all three client arrays
    // disabled.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_FALSE(textureEnabledOn(GL_TEXTURE0));
    EXPECT_FALSE(textureEnabledOn(GL_TEXTURE1));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_TEXTURE_BINDING_2D)), m.materials[1].diffuseTexture);
    EXPECT_EQ(integer(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelDraw, FacesWithoutTextureCoordinatesLeaveTexturingAlone)
{
    TempDir dir;
    const int32_t model = qrb_model_loadOBJ(writeTriangles(dir, 3, true).c_str());
    // The model's faces are v//vn only. Unit 2 is enabled here so the checks show that the draw
    // leaves both the active unit and its enable flag untouched.
    glActiveTexture(GL_TEXTURE2);
    glEnable(GL_TEXTURE_2D);
    EXPECT_EQ(countPrimitives([&] { qrb_model_draw(model); }), 3u);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(ModelDraw, AnimatedDrawsTheLeadingTriangles)
{
    TempDir dir;
    const int32_t model = qrb_model_loadOBJ(writeTriangles(dir, 1000, true).c_str());
    glDisable(GL_COLOR_MATERIAL);
    glActiveTexture(GL_TEXTURE2);
    const struct {
        float progress;
        GLuint triangles;
    } cases[] = {
        {0.0f, 0}, {0.25f, 250}, {0.999f, 999}, {1.0f, 0}, {1.25f, 250}, {2.0f, 0}, {-0.5f, 0}, {-1.25f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(countPrimitives([&] { qrb_model_drawAnimated(model, c.progress); }), c.triangles);
    }
    expectMaterial({0.5f, 0.25f, 0.125f, 1}, {0.75f, 0.5f, 0.25f, 1}, {1, 0.5f, 0, 1}, 16);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE2);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
}

TEST_F(ModelDraw, AnimatedWithoutMaterialsUsesTheDefaultMaterial)
{
    TempDir dir;
    const int32_t model = qrb_model_loadOBJ(writeTriangles(dir, 10, false).c_str());
    glDisable(GL_COLOR_MATERIAL);
    const GLfloat odd[4] = {0.3f, 0.6f, 0.9f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, odd);
    // With no materials, plain draw produces nothing and leaves the ambient set above intact (0.6
    // reads back). The animated draw covers half of the 10 faces and sets the GL default material.
    EXPECT_EQ(countPrimitives([&] { qrb_model_draw(model); }), 0u);
    EXPECT_EQ(material(GL_FRONT, GL_AMBIENT)[1], 0.6f);
    EXPECT_EQ(countPrimitives([&] { qrb_model_drawAnimated(model, 0.5f); }), 5u);
    expectMaterial({0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}, 0);
}

TEST_F(ModelDraw, IndicesNoLoadReturnedDrawNothing)
{
    TempDir dir;
    qrb_model_loadOBJ(writeTriangles(dir, 4, true).c_str());
    // -1 and 128 lie outside the model table, and 1 and 127 are slots this test never filled;
    // neither call may draw anything for them.
    for (int32_t index : {-1, 1, 127, 128}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(countPrimitives([&] {
                      qrb_model_draw(index);
                      qrb_model_drawAnimated(index, 0.5f);
                  }),
                  0u);
    }
}

// A pure count with no GL involved. One face at 0.999 gives 0 because the result is rounded down,
// 3 faces at 0.5 give 1, and NaN, infinity and 1e10 give 0.
TEST(ModelAnimation, TrianglesForAProgress)
{
    const struct {
        uint32_t faces;
        float progress;
        uint32_t triangles;
    } cases[] = {
        {1000, 0.999f, 999}, {10000, 0.999f, 9990}, {1, 0.999f, 0},  {1000, 1.0f, 0},  {1000, 1.25f, 250},
        {1000, 2.0f, 0},     {3, 0.5f, 1},          {1000, -0.25f, 0}, {1000, 0.0f, 0}, {1000, 1e10f, 0},
        {1000, std::nanf(""), 0}, {1000, INFINITY, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(qrb_model_animatedTriangles(c.faces, c.progress), c.triangles);
    }
}

} // namespace
