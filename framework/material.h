// MTL materials: one named material of a Wavefront MTL library becomes one qrb_material record.
//
// The library is read anew from its first line for every request. Lines are not split into
// keys and values: each key is a case-sensitive substring test on the whole line, and a value
// is converted with a scanf format from where its key stands. Map paths are used as written,
// relative to the working folder. Map files become textures through a replaceable loader
// (qrb_texture_loadPNG by default), so the reader also runs without OpenGL.
#pragma once

#include "texture.h"

#include <cstdint>
#include <string>
#include <string_view>

// One material of a model: its colours and values, its map textures and where its faces begin.
struct qrb_material {
    uint32_t diffuseTexture; // texture of the last "map_Kd" line read
    uint32_t bumpTexture;    // texture of the last "map_bump" or "bump" line read; not drawn
    int32_t textureFlags;    // +1 per diffuse map line, +2 per bump map line of the last read
    float Ka[3];             // ambient colour
    float Kd[3];             // diffuse colour
    float Ks[3];             // specular colour
    float Ni;                // optical density; not drawn
    float Ns;                // specular exponent, the shininess in drawing
    float d;                 // dissolve; not drawn
    int32_t illum;           // illumination model; not drawn
    int32_t firstFace;       // faces of the model read before the material line
};

// What a reader decided: the text that its loading function prints (standard output), and
// whether the process ends there and with which code.
struct qrb_load_outcome {
    std::string output;
    bool exits = false;
    int exitCode = 0;
};

// The outcome of a failed load: message printed, exit code -1.
qrb_load_outcome qrb_load_failure(std::string message);

// Loads one map file into tex; must fill tex->textureName or end the process.
using qrb_material_mapLoader = void (*)(const char* path, qrb_texture* tex);

// Replaces the map loader (nullptr restores qrb_texture_loadPNG); returns the one before.
qrb_material_mapLoader qrb_material_setMapLoader(qrb_material_mapLoader loader);

// Reads material name from library text already in memory (libraryPath only names it in
// messages). Map files are loaded through the map loader as they are met.
qrb_load_outcome qrb_material_parseMTL(const char* libraryPath, std::string_view text, const char* name,
                                       int32_t firstFace, qrb_material* material);

// Opens the library at libraryPath and reads material name from it (qrb_material_parseMTL).
qrb_load_outcome qrb_material_read(qrb_material* material, const char* libraryPath, const char* name,
                                   int32_t firstFace);

// Fills material from the library, or prints the reader's message and ends the process (-1).
void qrb_object_loadMaterial(qrb_material* material, const char* libraryPath, const char* name,
                             int32_t firstFace);
