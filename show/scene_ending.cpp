// Scene 6, the ending (85.5 to 94.2 s): two still images standing in the 3D scene, blurred
// and exposed, with grain growing and the picture fading to black from 92.2 s.
#include "scenes.h"

#include "assets.h"
#include "lighting.h"
#include "post.h"
#include "render.h"
#include "timing.h"

namespace {

constexpr float endingExposure = 0.4f;

// An 8 x 2 quad centred on the origin, in the plane z = 0.
void drawImageQuad(GLuint texture)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Set every frame; they stay on the texture, which was created nearest-filtered.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(-4, 1);
    glTexCoord2f(1, 1);
    glVertex2f(4, 1);
    glTexCoord2f(1, 0);
    glVertex2f(4, -1);
    glTexCoord2f(0, 0);
    glVertex2f(-4, -1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

} // namespace

void runEndingScene()
{
    const float t = readSongTime();
    applySceneLighting(6);
    const EndingValues v = endingValues(t);
    fade = v.fade;
    placeSceneCamera();

    glPushMatrix();
    // NOTE: this colour stays current after the scene: the greetings draw with it.
    glColor4f(1, 1, 1, 0.5f);
    glPushMatrix();
    glRotatef(180, 1, 0, 0);
    drawImageQuad(texEnding0.textureName);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(10, 0, -5);
    glRotatef(180, 1, 0, 0);
    drawImageQuad(texEnding1.textureName);
    glPopMatrix();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    qrb_fbo_unbind();
    glDisable(GL_BLEND);

    lowBlurPasses();

    const GLuint sources[2] = {sceneFbo.textures[0], fboB.textures[0]};
    qrb_fbo_bind(&fboC);
    qrb_shader_use(progHdrScene7);
    sendFloat(progHdrScene7, "exposure", endingExposure);
    sendFloat(progHdrScene7, "noise", v.noise);
    sendFloat(progHdrScene7, "timer", t);
    sendFloat(progHdrScene7, "fade", fade);
    sendSamplerPair(progHdrScene7, "colorMap", "blurMap");
    qrb_quad_drawTextures(sources, 2);
    qrb_shader_disable();
    qrb_fbo_unbind();

    qrb_quad_drawFbo(&fboC, 1);
}
