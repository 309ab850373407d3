// Scene 7, the greetings (94.2 s to the end): the building stands from the first frame, seven
// greetings build up triangle by triangle on the music's cues, each flash and build-up start
// shakes the camera, and the picture fades to black. The show ends here at 126.9 s.
#include "scenes.h"

#include "assets.h"
#include "lighting.h"
#include "post.h"
#include "render.h"
#include "timing.h"

#include <cstdlib>

namespace {

constexpr float greetingsExposure = 0.45f;

// G1 .. G7 are objGreet[0] .. objGreet[6]; the fifth is drawn squeezed and lowered.
void drawGreetings(const GreetingsValues& v)
{
    qrb_object_renderAnimatedOBJ(&objGreet[0], v.progress[0]);
    qrb_object_renderAnimatedOBJ(&objGreet[2], v.progress[2]);
    glPushMatrix();
    glScalef(1, 0.87f, 1);
    glTranslatef(0.7f, -8.5f, 0);
    qrb_object_renderAnimatedOBJ(&objGreet[4], v.progress[4]);
    glPopMatrix();
    for (int g : {1, 5, 3, 6})
        qrb_object_renderAnimatedOBJ(&objGreet[g], v.progress[g]);
}

} // namespace

void runGreetingsScene()
{
    const float t = readSongTime();
    sceneLights[7].position[0] = lightX(7, t);
    const GreetingsValues v = greetingsValues(t);
    fade = v.fade;
    if (showHasEnded(t))
        std::exit(0); // before anything of this frame is drawn
    applySceneLighting(7);
    placeSceneCamera();

    float shakeX = 0, shakeY = 0;
    greetingsShake(t, v.shake, shakeX, shakeY);
    glTranslatef(shakeX, shakeY, 0);

    // The current colour is whatever the scene before left: (1, 1, 1, 0.5) after the ending.
    glPushMatrix();
    qrb_shader_use(progWorm);
    glRotatef(90, 0, 0, 1);
    glPushMatrix();
    glTranslatef(3, 4, 0);
    glRotatef(-90, 1, 0, 0);
    qrb_object_render(&objScraper);
    drawGreetings(v);
    glPopMatrix();
    qrb_shader_disable();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    qrb_fbo_unbind();
    glDisable(GL_BLEND);

    qrb_fbo_bind(&fboA);
    qrb_shader_use(progSsao0Texture1);
    sendSamplerPair(progSsao0Texture1, "colorMap", "normalMap");
    qrb_quad_drawFbo(&sceneFbo, 2);
    qrb_shader_disable();
    qrb_fbo_unbind();

    // "blurMap" keeps the unit the ending set; this pass's program stays current.
    qrb_shader_use(progHdrScene7);
    sendSamplerPair(progHdrScene7, "colorMap", "normalMap");
    sendFloat(progHdrScene7, "fade", fade);
    sendFloat(progHdrScene7, "noise", v.shake);
    sendFloat(progHdrScene7, "exposure", greetingsExposure);
    sendFloat(progHdrScene7, "timer", t);
    qrb_quad_drawFbo(&fboA, 2);
}
