// Scene 1, the tower (13 to 39.7 s): the lattice tower alone at night, through the intro's
// post chain with values of its own; the title layer stays empty.
#include "scenes.h"

#include "assets.h"
#include "lighting.h"
#include "post.h"
#include "render.h"
#include "timing.h"

void runTowerScene()
{
    const float t = readSongTime();
    applySceneLighting(1);
    const TowerValues v = towerValues(t);
    fade = v.fade;
    placeSceneCamera();

    glPushMatrix();
    glColor4f(1, 1, 1, 1);
    // WARNING: the compose pass of the frame before leaves unit 0 textured with the title
    // layer (opaque black), and the tower's materials bind no texture: drawn as it stands, the
    // tower would be multiplied by black. Unit 0 is active after the scene target's bind.
    glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glScalef(3, 3, 3);
    glRotatef(-90, 1, 0, 0);
    qrb_object_render(&objTower);
    glPopMatrix();
    glPopMatrix();
    // NOTE: blending is left as it is: on for a run that starts in this scene.
    glDisable(GL_LIGHTING);
    qrb_fbo_unbind();

    lowBlurPasses();

    const GLuint hdrSources[2] = {sceneFbo.textures[0], fboB.textures[0]};
    qrb_fbo_bind(&fboC);
    qrb_shader_use(progHdr);
    sendSamplerPair(progHdr, "colorMap", "blurMap");
    sendFloat(progHdr, "warp", v.warp);
    sendFloat(progHdr, "exposure", v.exposure);
    sendFloat(progHdr, "noise", v.noise);
    sendFloat(progHdr, "timer", t);
    qrb_quad_drawTextures(hdrSources, 2);
    qrb_shader_disable();
    qrb_fbo_unbind();

    // The title layer is only cleared: opaque black.
    qrb_fbo_bind(&fboD);
    qrb_fbo_unbind();

    composePass();
}
