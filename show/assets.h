// The show's assets: render targets, shader programs, objects, textures and the terrain grid,
// all made once by the load block and kept until the process ends.
#pragma once

#include "qrb.h"
#include "timing.h"

// Render targets besides the scene target, each at the size asked for in "config".
extern qrb_fbo fboA, fboB, fboC, fboD, fboE;

// Shader program handles, 0 to 25 in load order.
extern int32_t progTerrainScene0, progBlurX, progCompose, progFun, progBlurY, progLighting,
    progLightingCompose, progPower, progBlurXLow, progBlurYLow, progHdr, progOutline,
    progTowerShader, progTrain, progRoadTerrain1, progSsao0Texture1, progRoadTerrain2,
    progSsao0Texture2, progRoadendTerrain, progSsao0Texture3, progLighting2, progHdr2,
    progHdrScene7, progWorm, progSsao, progSsaoCompose;

// Objects, model table slots 0 to 13 in load order.
extern qrb_object objTrain, objRail, objCarriage, objStar, objLogo, objTower, objScraper;
extern qrb_object objGreet[greetingCount]; // G1 .. G7, one per build-up

// Textures; the three night skies are loaded and never drawn.
extern qrb_texture texRockyGrass, texRockyMiddle, texRockySnow, texIntro0, texIntro1, texEnding0,
    texEnding1, texNightsky1, texNightsky2, texNightsky3;

// The terrain grid: one triangle strip of 80000 vertices (200 x 200 cells of 10 units).
constexpr int terrainArraySize = 240000;
extern float terrainVertices[terrainArraySize];
extern float terrainNormals[terrainArraySize];
extern float terrainTexCoords[terrainArraySize];

// Makes every asset above, in the show's fixed order. The first file that is missing or
// unreadable ends the process with its loader's message.
void loadAssets();
