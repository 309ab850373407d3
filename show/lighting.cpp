// Lighting sets and the shared steps of the scene set-ups.
//
// NOTE: the modelview is still the identity when the light is loaded (the camera comes last),
// so OpenGL keeps light 0's position in eye coordinates: it moves with the viewer.
#include "lighting.h"

#include "render.h"
#include "timing.h"

#include "qrb.h"

// clang-format off
sceneLight sceneLights[8] = {
    // 0: intro
    {{0.01f, 0.01f, 0.01f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.5f, 0.5f, 0.4f, 1}, {0.6f, 0.5f, 0.5f, 1},
     {0, 200, 0, 1}, 0.004f, {0, 0, 0, 1}},
    // 1: tower
    {{0.01f, 0.01f, 0.01f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.01f, 0.01f, 0.01f, 1},
     {0, 20, 0, 1}, 0.004f, {0, 0, 0, 1}},
    // 2: tunnel
    {{0.01f, 0.01f, 0.01f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1},
     {0, 20, 0, 1}, 0.004f, {0, 0, 0, 1}},
    // 3, 4, 5: road and road end, in white fog
    {{0.01f, 0.01f, 0.01f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.4f, 0.4f, 0.1f, 1},
     {0, 200, 0, 1}, 0.004f, {1, 1, 1, 1}},
    {{0.01f, 0.01f, 0.01f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.4f, 0.4f, 0.1f, 1},
     {0, 200, 0, 1}, 0.004f, {1, 1, 1, 1}},
    {{0.01f, 0.01f, 0.01f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.4f, 0.4f, 0.1f, 1},
     {0, 200, 0, 1}, 0.004f, {1, 1, 1, 1}},
    // 6: ending; a specular colour above 1
    {{0.01f, 0.01f, 0.01f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.5f, 0.5f, 0.5f, 1}, {2, 2, 2, 1},
     {0, 100, 0, 1}, 0.004f, {0, 0, 0, 1}},
    // 7: greetings; its colours have alpha 0
    {{0.01f, 0.01f, 0.01f, 0}, {0.1f, 0.1f, 0.1f, 0}, {0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 0},
     {0, 100, 0, 1}, 0.009f, {0, 0, 0, 1}},
};
// clang-format on

namespace {

struct SceneSwitches {
    bool lighting, light0, fog;
};
constexpr SceneSwitches sceneSwitches[8] = {
    {true, true, false},  {true, true, false},  {false, false, false}, {true, true, true},
    {true, true, true},   {true, true, true},   {false, true, false},  {true, true, false},
};

void setEnabled(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace

float readSongTime()
{
    return songTime(qrb_music_getTime());
}

void applySceneLighting(int scene)
{
    const SceneSwitches& on = sceneSwitches[scene];
    const sceneLight& set = sceneLights[scene];
    setEnabled(GL_LIGHTING, on.lighting);
    setEnabled(GL_LIGHT0, on.light0);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, set.lightModelAmbient);
    glLightfv(GL_LIGHT0, GL_AMBIENT, set.ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, set.diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, set.specular);
    glLightfv(GL_LIGHT0, GL_POSITION, set.position);
    glShadeModel(GL_SMOOTH);
    setEnabled(GL_FOG, on.fog);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, set.fogColor);
    glFogf(GL_FOG_DENSITY, set.fogDensity);
    glHint(GL_FOG_HINT, GL_NICEST);
}

void placeSceneCamera()
{
    // The index can lie past the scene that was tested when the position has just moved on.
    const int scene = qrb_music_getScene();
    if (scene >= 0 && scene < cameraCount)
        qrb_use_camera(&cameras[scene]);
}
