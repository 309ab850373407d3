// Lighting sets and the parts of a scene's set-up that every scene shares: the song time, the
// fixed-function light, fog and shading state, and the camera.
#pragma once

#include <cstdint>

// One scene's fixed-function lighting and fog; scene k uses sceneLights[k].
struct sceneLight {
    float lightModelAmbient[4];
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float position[4]; // w = 1: a positional light; x is animated in scenes 0, 3, 4, 5 and 7
    float fogDensity;
    float fogColor[4];
};
extern sceneLight sceneLights[8];

// Reads the music position once and returns the block's song time.
float readSongTime();

// Steps G1 to G7 of a scene's set-up: lighting, light 0 and fog switched as scene k asks,
// then its whole lighting set loaded, smooth shading and the fog's mode, colour and density.
void applySceneLighting(int scene);

// Multiplies the view of the camera of the scene the timeline holds now (a query of its own)
// onto the modelview matrix.
void placeSceneCamera();
