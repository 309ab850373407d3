// The render procedure: the show's frame loop, its load block and the state it keeps.
//
// The framework calls renderProc once; it never returns. Its first pass loads everything and
// starts the music; every pass clears, binds the scene target and runs the block of each scene
// that the music position selects, asking the timeline anew before each of the eight blocks.
// A block presents its frame, which is where the window's input is seen.
#pragma once

#include "qrb.h"

#include <cstdint>

constexpr int sceneCount = 8;
constexpr int cameraCount = 64;

// Scene lengths in milliseconds, scene k at index k.
constexpr uint32_t sceneLengthsMs[sceneCount] = {13000, 26700, 11300, 22500, 10000, 2000, 8700, 100000};

// The render procedure's state, kept for the whole run.
extern int32_t passCount;           // passes begun; the pass that finds it 0 loads
extern float fade;                  // the fade level every scene sets before it uses it
extern qrb_fbo sceneFbo;            // the scene target: three colour textures
extern qrb_camera cameras[cameraCount]; // camera k places scene k

// Presents a block's frame: qrb_swapBuffers by default. Tools and tests that read frames back
// put their own in its place (it must present or capture, and may do both).
using PresentFn = void (*)();
extern PresentFn presentFrame;

// Escape pressed ends the process with code 0; every other key and action does nothing.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

// Runs one pass of the frame loop (the load block first, in the first pass).
void renderPass();

// Hides the cursor, installs the key handler and runs passes for ever.
[[noreturn]] void renderProc();
