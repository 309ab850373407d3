// Scene 0, the intro (0 to 13 s): a dusk landscape with the star and the logo in the sky and
// the train arriving along a fixed track, under a shaking camera. The picture is blurred,
// exposed and warped, the titles go into a layer of their own, and the two are composed with
// the fade level into the letterbox band.
#include "scenes.h"

#include "assets.h"
#include "lighting.h"
#include "post.h"
#include "render.h"
#include "terrain.h"
#include "timing.h"

namespace {

constexpr float trackScale = 0.005f;
constexpr float trainScale = 0.02f;

void drawTitleQuad(GLuint texture, double left, double right, double bottom, double top)
{
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Texture coordinate (0, 0) is the image's upper left corner.
    glBegin(GL_QUADS);
    glMultiTexCoord2f(GL_TEXTURE0, 0, 1);
    glVertex2d(left, bottom);
    glMultiTexCoord2f(GL_TEXTURE0, 1, 1);
    glVertex2d(right, bottom);
    glMultiTexCoord2f(GL_TEXTURE0, 1, 0);
    glVertex2d(right, top);
    glMultiTexCoord2f(GL_TEXTURE0, 0, 0);
    glVertex2d(left, top);
    glEnd();
}

void drawGeometry(const IntroValues& v, float t)
{
    glTranslatef(v.shakeX, v.shakeY, 0.0f); // kept for everything below: not pushed
    glPushMatrix();
    glColor4f(1, 1, 1, 1);

    drawTerrain({progTerrainScene0, 20000, false, false, false}, t);

    glPushMatrix();
    glTranslatef(100, 30, 500);
    glRotatef(180, 0.1f, 0.6f, 0.1f);
    glScalef(2, 2, 2);
    qrb_object_render(&objStar);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(200, 100, 600);
    glRotatef(150, 1, 0, 0);
    glScalef(2, 2, 2);
    qrb_object_render(&objLogo);
    glPopMatrix();

    glPushMatrix();
    glTranslatef(200, 50, 0);
    glRotatef(180, 0, 0, 1);
    // A fixed track of 200 segments along +z; unlike the scrolling rails it has no second turn.
    for (float z = -1000.0f; z < 1000.0f; z += 10.0f) {
        glPushMatrix();
        glTranslatef(0, 0, z);
        glRotatef(90, 1, 0, 0);
        glScalef(trackScale, trackScale, trackScale);
        qrb_object_render(&objRail);
        qrb_object_render(&objCarriage);
        glPopMatrix();
    }
    glPushMatrix();
    glTranslatef(0, 0, v.trainZ);
    glRotatef(90, 1, 0, 0);
    glScalef(trainScale, trainScale, trainScale);
    qrb_object_render(&objTrain);
    glPopMatrix();
    glPopMatrix();

    glPopMatrix();
    glDisable(GL_LIGHTING);
    qrb_fbo_unbind();
    glDisable(GL_BLEND);
}

// The title layer: the title slides in from the right, the subtitle below it from the left.
void drawTitleLayer(float t)
{
    qrb_fbo_bind(&fboD); // cleared opaque black: fboC's clear colour is in force
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double titleLeft = introTitleLeft(t);
    drawTitleQuad(texIntro0.textureName, titleLeft, titleLeft + 1.0, -0.1, 0.1);
    const double subtitleRight = -titleLeft; // 0.03 t - 0.5
    drawTitleQuad(texIntro1.textureName, subtitleRight - 1.0, subtitleRight, -0.6, -0.4);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    qrb_fbo_unbind();
}

} // namespace

void runIntroScene()
{
    const float t = readSongTime();
    const IntroValues v = introValues(t);
    sceneLights[0].position[0] = lightX(0, t);
    glClearColor(0.7f, 0.7f, 0.9f, 1.0f);
    fade = v.fade;
    applySceneLighting(0);
    placeSceneCamera();

    drawGeometry(v, t);

    lowBlurPasses();
    const float exposure = introExposure(t);

    const GLuint hdrSources[2] = {sceneFbo.textures[0], fboB.textures[0]};
    qrb_fbo_bind(&fboC);
    qrb_shader_use(progHdr);
    sendSamplerPair(progHdr, "colorMap", "blurMap");
    sendFloat(progHdr, "warp", v.warp);
    sendFloat(progHdr, "noise", v.noise);
    sendFloat(progHdr, "exposure", exposure);
    sendFloat(progHdr, "timer", t);
    qrb_quad_drawTextures(hdrSources, 2);
    qrb_shader_disable();
    qrb_fbo_unbind();

    drawTitleLayer(t);

    composePass();
}
