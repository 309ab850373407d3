// The frame loop and the load block.
#include "render.h"

#include "assets.h"
#include "scenes.h"

#include <cstdlib>

int32_t passCount = 0;
float fade = 1.0f;
qrb_fbo sceneFbo;
qrb_camera cameras[cameraCount];
PresentFn presentFrame = qrb_swapBuffers;

namespace {

using SceneBlock = void (*)();
constexpr SceneBlock sceneBlocks[sceneCount] = {
    runIntroScene, runTowerScene, runTunnelScene, runRoadScene3,
    runRoadScene4, runRoadEndScene, runEndingScene, runGreetingsScene,
};

void loadBlock()
{
    qrb_fbo_create(static_cast<int>(qrb_getValue(1)), static_cast<int>(qrb_getValue(2)), 3, &sceneFbo);
    loadAssets();
    for (int k = 0; k < sceneCount; ++k)
        qrb_music_registerScene(k, sceneLengthsMs[k]);
    qrb_camera_loadCameras(cameras, cameraCount);
    // Last: the clock starts only once everything is loaded.
    qrb_music_play();
}

} // namespace

void keyCallback(GLFWwindow* /*window*/, int key, int /*scancode*/, int action, int /*mods*/)
{
    if (action == GLFW_PRESS && key == GLFW_KEY_ESCAPE)
        std::exit(0);
}

void renderPass()
{
    const int32_t n = passCount;
    passCount = n + 1;
    if (n == 0)
        loadBlock();

    qrb_clearScreen();
    sceneFbo.clearColor[0] = sceneFbo.clearColor[1] = sceneFbo.clearColor[2] = 0.0f;
    qrb_fbo_bind(&sceneFbo);

    // Each test asks the timeline anew: when the position crosses into the next scene during a
    // block, the next block runs in the same pass.
    bool presented = false;
    for (int k = 0; k < sceneCount; ++k) {
        if (qrb_music_getScene() != k)
            continue;
        sceneBlocks[k]();
        presentFrame();
        presented = true;
    }
    // Past the last scene nothing is presented; the window's input is still looked at, so
    // Escape and the close button end the run.
    if (!presented)
        qrb_window_pollEvents();
}

void renderProc()
{
    fade = 1.0f;
    passCount = 0;
    glfwSetInputMode(qrb_window_get(), GLFW_CURSOR, GLFW_CURSOR_DISABLED);
    glfwSetKeyCallback(qrb_window_get(), keyCallback);
    for (;;)
        renderPass();
}
