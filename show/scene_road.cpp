// Scenes 3 to 5, the road (51 to 83.5 s) and the road end (83.5 to 85.5 s): the train on its
// scrolling track through a white, fogged land; at the end it runs off the last ten segments
// and falls. One structure for the three: train and rails with the worm program, the scene's
// own terrain program, one post pass straight into the window.
#include "scenes.h"

#include "assets.h"
#include "lighting.h"
#include "post.h"
#include "render.h"
#include "terrain.h"
#include "timing.h"

namespace {

constexpr float trainScale = 0.02f;

struct RoadScene {
    int index;
    float railsFrom, railsTo, railSpeed;
    int32_t* terrainProgram;
    bool terrainGetsTime;
    int32_t* postProgram;
};

void drawStandingTrain()
{
    glPushMatrix();
    glTranslatef(0, 4, 0);
    glRotatef(-90, 1, 0, 0);
    glScalef(trainScale, trainScale, trainScale);
    qrb_object_render(&objTrain);
    glPopMatrix();
}

void drawFallingTrain(float t)
{
    const FallingTrain train = roadEndTrain(t);
    glPushMatrix();
    glTranslatef(0, train.y, train.z);
    glRotatef(-90, 1, 0, 0);
    glRotatef(train.pitch, 1, 0, 0);
    glScalef(trainScale, trainScale, trainScale);
    qrb_object_render(&objTrain);
    glPopMatrix();
}

void runRoad(const RoadScene& scene)
{
    const float t = readSongTime();
    sceneLights[scene.index].position[0] = lightX(scene.index, t);
    applySceneLighting(scene.index);
    fade = 1.0f;
    glClearColor(1, 1, 1, 1); // the next pass clears the scene target white
    placeSceneCamera();

    glPushMatrix();
    qrb_shader_use(progWorm);
    if (scene.index == 3)
        drawStandingTrain();
    drawRails(scene.railsFrom, scene.railsTo, scene.railSpeed, 4.0f, t);
    if (scene.index == 5)
        drawFallingTrain(t);
    qrb_shader_disable();
    drawTerrain({*scene.terrainProgram, 80000, scene.terrainGetsTime, true, true}, t);
    glPopMatrix();

    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    qrb_fbo_unbind();
    glColor4f(fade, fade, fade, 1);

    qrb_shader_use(*scene.postProgram);
    sendSamplerPair(*scene.postProgram, "colorMap", "normalMap");
    qrb_quad_drawFbo(&sceneFbo, 2);
    qrb_shader_disable();
}

} // namespace

void runRoadScene3()
{
    runRoad({3, -1000.0f, 1000.0f, 200.0f, &progRoadTerrain1, true, &progSsao0Texture1});
}

void runRoadScene4()
{
    runRoad({4, -1500.0f, 1500.0f, 200.0f, &progRoadTerrain2, true, &progSsao0Texture2});
}

void runRoadEndScene()
{
    runRoad({5, 400.0f, 500.0f, 0.0f, &progRoadendTerrain, false, &progSsao0Texture3});
}
