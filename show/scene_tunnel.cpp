// Scene 2, the tunnel (39.7 to 51 s): the train stands still while the rails and fifty rings
// of thin boxes rush past, all drawn with the train program; then an outline pass and a blur
// in x and y, shown in the letterbox band.
#include "scenes.h"

#include "assets.h"
#include "lighting.h"
#include "post.h"
#include "render.h"
#include "terrain.h"
#include "timing.h"

namespace {

constexpr float trainScale = 0.02f;
constexpr float ringRadius = 40.0f;

void drawTunnel(float t)
{
    const double offset = tunnelOffset(t);
    for (float z = -500.0f; z < 500.0f; z += 20.0f) {
        for (float a = 0.0f; a < 359.0f; a += 5.0f) {
            glPushMatrix();
            glRotatef(tunnelBoxAngle(t, z, a), 0, 0, 1);
            glTranslatef(ringRadius, 0, static_cast<float>(-(offset + z)));
            glScalef(1.0f, 0.1f, 5.0f);
            qrb_cube_draw(2.0f);
            glPopMatrix();
        }
    }
}

} // namespace

void runTunnelScene()
{
    const float t = readSongTime();
    applySceneLighting(2);
    glClearColor(0.7f, 0.0f, 0.9f, 1.0f);
    fade = 1.0f;
    placeSceneCamera();

    glPushMatrix();
    glColor4f(1, 1, 1, 1);
    qrb_shader_use(progTrain);
    sendFloat(progTrain, "timer", t);

    glPushMatrix();
    glRotatef(-90, 1, 0, 0);
    glScalef(trainScale, trainScale, trainScale);
    qrb_object_render(&objTrain);
    glPopMatrix();

    drawRails(-1000.0f, 1000.0f, 100.0f, 0.0f, t);
    drawTunnel(t);

    qrb_shader_disable();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    qrb_fbo_unbind();
    glDisable(GL_BLEND);
    glColor4f(fade, fade, fade, 1);

    // Outline from colour and normals; the blur's bind and program simply replace these.
    qrb_fbo_bind(&fboA);
    qrb_shader_use(progOutline);
    sendSamplerPair(progOutline, "colorMap", "normalMap");
    qrb_quad_drawFbo(&sceneFbo, 2);

    filterPass(&fboB, progBlurX, &fboA, 1);
    filterPass(&fboC, progBlurY, &fboB, 1);

    qrb_quad_drawFboLetterbox(&fboC, 1);
}
