// Terrain and rails. Everything is drawn from client memory every frame.
#include "terrain.h"

#include "assets.h"
#include "timing.h"

#include "qrb.h"

namespace {

constexpr float terrainAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
constexpr float terrainDiffuse[4] = {0.4f, 0.6f, 0.4f, 1.0f};
constexpr float terrainSpecular[4] = {0.6f, 0.6f, 0.6f, 1.0f};

// Rail models are 2000 model units long: at this scale a segment spans 10 world units.
constexpr float railScale = 0.005f;

} // namespace

void drawTerrain(const TerrainCall& call, float t)
{
    glPushMatrix();
    if (call.centred)
        glTranslatef(-500.0f, 0.0f, -500.0f);

    qrb_shader_use(call.program);
    qrb_shader_sendUniformInt(call.program, "tex0", 0);
    qrb_shader_sendUniformInt(call.program, "tex1", 1);
    qrb_shader_sendUniformInt(call.program, "tex2", 2);
    if (call.sendTimer)
        qrb_shader_sendUniformValue(call.program, "timer", &t, 1);

    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);

    // NOTE: the client-active unit stays 0, so every call sets texture-coordinate set 0: the
    // programs read the grid's coordinates from set 0 only and units 1 and 2 get none.
    const GLuint textures[3] = {texRockyGrass.textureName, texRockyMiddle.textureName,
                                texRockySnow.textureName};
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glTexCoordPointer(2, GL_FLOAT, 0, terrainTexCoords);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    if (call.setMaterial) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, terrainAmbient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, terrainDiffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, terrainSpecular);
    }
    glNormalPointer(GL_FLOAT, 0, terrainNormals);
    glVertexPointer(3, GL_FLOAT, 0, terrainVertices);

    glDrawArrays(GL_TRIANGLE_STRIP, 0, call.vertexCount);

    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glDisable(GL_TEXTURE_2D);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    qrb_shader_disable();
    glPopMatrix();
}

void drawRails(float z0, float z1, float speed, float height, float t)
{
    const double offset = railOffset(t, speed);
    for (float z = z0; z < z1; z += 10.0f) {
        glPushMatrix();
        glTranslatef(0.0f, height, static_cast<float>(-(offset + z)));
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        glRotatef(180.0f, 1.0f, 0.0f, 0.0f);
        glScalef(railScale, railScale, railScale);
        qrb_object_render(&objRail);
        qrb_object_render(&objCarriage);
        glPopMatrix();
    }
}
