// The asset list: every file the show reads, by its literal path, in load order. A file that
// no scene draws is loaded all the same, so the set of files the show needs is this list.
#include "assets.h"

// Five extra render targets, each made by createTarget partway through loadAssets and kept until
// the process ends.
qrb_fbo fboA, fboB, fboC, fboD, fboE;

// Program handles, set only by loadAssets. Identical file pairs are loaded more than once
// (road_terrain twice, ssao0_texture three times, lighting and hdr twice each), so each of these
// names holds a program of its own rather than a shared one.
int32_t progTerrainScene0, progBlurX, progCompose, progFun, progBlurY, progLighting,
    progLightingCompose, progPower, progBlurXLow, progBlurYLow, progHdr, progOutline,
    progTowerShader, progTrain, progRoadTerrain1, progSsao0Texture1, progRoadTerrain2,
    progSsao0Texture2, progRoadendTerrain, progSsao0Texture3, progLighting2, progHdr2,
    progHdrScene7, progWorm, progSsao, progSsaoCompose;

qrb_object objTrain, objRail, objCarriage, objStar, objLogo, objTower, objScraper;
// Slot i is loaded from greetingModelPaths[i] by the loop near the end of loadAssets.
qrb_object objGreet[greetingCount];

// texNightsky1, 2 and 3 all come from the same nightsky.png, loaded three times into three
// separate textures.
qrb_texture texRockyGrass, texRockyMiddle, texRockySnow, texIntro0, texIntro1, texEnding0,
    texEnding1, texNightsky1, texNightsky2, texNightsky3;

// Terrain vertex, normal and texture-coordinate arrays, each terrainArraySize floats, written once
// in loadAssets.
float terrainVertices[terrainArraySize];
float terrainNormals[terrainArraySize];
float terrainTexCoords[terrainArraySize];

namespace {

// Width and height come from qrb_getValue(1) and (2), truncated to int; the count 2 is passed
// where the scene target passes 3.
void createTarget(qrb_fbo* fbo)
{
    // Asked anew for each target: the size from "config", not the size the window got.
    qrb_fbo_create(static_cast<int>(qrb_getValue(1)), static_cast<int>(qrb_getValue(2)), 2, fbo);
}

// Entry i fills objGreet[i], so the order here fixes which model is G1 to G7.
constexpr const char* greetingModelPaths[greetingCount] = {
    "data/models/ggreetmodels/greet1.obj", "data/models/ggreetmodels/greet2.obj",
    "data/models/ggreetmodels/greet3.obj", "data/models/ggreetmodels/greet4.obj",
    "data/models/ggreetmodels/greet5.obj", "data/models/ggreetmodels/greet6.obj",
    "data/models/ggreetmodels/greet7.obj",
};

} // namespace

// Runs once, from the load block, after the scene target exists and before the scenes are
// registered and the music starts. Shaders, models, textures and targets are interleaved rather
// than grouped; since the first missing file ends the process, this order also decides which
// failure is reported.
void loadAssets()
{
    progTerrainScene0 = loadShader("data/shaders/terrain_scene0.vert", "data/shaders/terrain_scene0.frag");
    progBlurX = loadShader("data/shaders/blur.vert", "data/shaders/blurx.frag");
    progCompose = loadShader("data/shaders/blur.vert", "data/shaders/compose.frag");
    progFun = loadShader("data/shaders/blur.vert", "data/shaders/fun.frag");
    progBlurY = loadShader("data/shaders/blur.vert", "data/shaders/blury.frag");
    progLighting = loadShader("data/shaders/lighting.vert", "data/shaders/lighting.frag");
    progLightingCompose = loadShader("data/shaders/blur.vert", "data/shaders/lightingCompose.frag");
    progPower = loadShader("data/shaders/blur.vert", "data/shaders/power.frag");

    qrb_object_loadFromOBJ("data/models/DemoModels/CityMap/Vehicles/SpeedTrain/Train01.obj", &objTrain);
    qrb_object_loadFromOBJ("data/models/DemoModels/CityMap/Vehicles/SpeedTrain/Rail01.obj", &objRail);
    qrb_object_loadFromOBJ("data/models/DemoModels/CityMap/Vehicles/SpeedTrain/Rail01Carriage01.obj", &objCarriage);
    qrb_texture_loadPNG("data/textures/rocky-grass.png", &texRockyGrass);
    qrb_texture_loadPNG("data/textures/rocky-middle.png", &texRockyMiddle);
    qrb_texture_loadPNG("data/textures/rocky-snow.png", &texRockySnow);
    // 200 x 200 cells of 10 units: 80000 vertices at three floats each is the 240000 of
    // terrainArraySize.
    qrb_grid_generate(terrainVertices, terrainNormals, terrainTexCoords, 200, 200, 10);
    qrb_object_loadFromOBJ("data/models/star.obj", &objStar);
    qrb_object_loadFromOBJ("data/models/logo.obj", &objLogo);

    progBlurXLow = loadShader("data/shaders/blur.vert", "data/shaders/blurxLow.frag");
    progBlurYLow = loadShader("data/shaders/blur.vert", "data/shaders/bluryLow.frag");
    progHdr = loadShader("data/shaders/blur.vert", "data/shaders/hdr.frag");
    qrb_texture_loadPNG("data/textures/intro/futura0.png", &texIntro0);
    qrb_texture_loadPNG("data/textures/intro/futura1.png", &texIntro1);

    // The five targets are made here, after the intro assets and before the tower's; each reads
    // the configured size anew.
    createTarget(&fboA);
    createTarget(&fboB);
    createTarget(&fboC);
    createTarget(&fboD);
    createTarget(&fboE);

    qrb_object_loadFromOBJ("data/models/DemoModels/RigedModel/TowerModel02.obj", &objTower);
    progOutline = loadShader("data/shaders/outline.vert", "data/shaders/outline.frag");
    progTowerShader = loadShader("data/shaders/wormshader.vert", "data/shaders/towerShader.frag");
    progTrain = loadShader("data/shaders/train.vert", "data/shaders/train.frag");
    qrb_texture_loadPNG("data/textures/nightsky.png", &texNightsky1);
    progRoadTerrain1 = loadShader("data/shaders/road_terrain.vert", "data/shaders/road_terrain.frag");
    progSsao0Texture1 = loadShader("data/shaders/ssao0_texture.vert", "data/shaders/ssao0_texture.frag");
    qrb_texture_loadPNG("data/textures/nightsky.png", &texNightsky2);
    // A second compile of the road shaders, used by scene 4; scene 3 uses the first pair.
    progRoadTerrain2 = loadShader("data/shaders/road_terrain.vert", "data/shaders/road_terrain.frag");
    progSsao0Texture2 = loadShader("data/shaders/ssao0_texture.vert", "data/shaders/ssao0_texture.frag");
    qrb_texture_loadPNG("data/textures/nightsky.png", &texNightsky3);
    progRoadendTerrain = loadShader("data/shaders/roadend_terrain.vert", "data/shaders/roadend_terrain.frag");
    progSsao0Texture3 = loadShader("data/shaders/ssao0_texture.vert", "data/shaders/ssao0_texture.frag");
    progLighting2 = loadShader("data/shaders/lighting.vert", "data/shaders/lighting.frag");
    progHdr2 = loadShader("data/shaders/blur.vert", "data/shaders/hdr.frag");
    qrb_texture_loadPNG("data/textures/ending/0.png", &texEnding0);
    qrb_texture_loadPNG("data/textures/ending/1.png", &texEnding1);

    // One greeting model per slot, in table order.
    for (int i = 0; i < greetingCount; ++i)
        qrb_object_loadFromOBJ(greetingModelPaths[i], &objGreet[i]);
    progHdrScene7 = loadShader("data/shaders/blur.vert", "data/shaders/hdrscene7.frag");
    qrb_object_loadFromOBJ("data/models/DemoModels/StudentScraper/singleAppLvl01.obj", &objScraper);
    progWorm = loadShader("data/shaders/wormshader.vert", "data/shaders/wormshader.frag");
    progSsao = loadShader("data/shaders/ssao.vert", "data/shaders/ssao.frag");
    progSsaoCompose = loadShader("data/shaders/ssao.vert", "data/shaders/ssao_compose.frag");
}
