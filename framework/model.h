// OBJ models: the model table, the OBJ reader and the drawing of a model's material ranges.
//
// A model file is read twice: a counting pass sizes the arrays and finds the material library,
// a reading pass fills them and reads each named material from the library (material.h). Lines
// are classified by case-sensitive substring tests in a fixed order and read with scanf formats
// from their first character. The indexed triangles become flat per-corner arrays, drawn as
// client-side vertex arrays with glDrawArrays. Models live in the table until the process ends.
#pragma once

#include "material.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A triangle model; the arrays come from the heap. The indexed arrays and the ones read as they
// stand are given back at the end of a load (null afterwards); the face arrays are kept.
struct qrb_model {
    float* vertices;          // x, y, z per vertex line (released)
    float* normals;           // x, y, z per normal line (released)
    float* texCoords;         // u, v per texture-coordinate line (released)
    float* faceVertices;      // 9 per face: the positions of its three corners
    float* faceNormals;       // 9 per face: the normals of its three corners
    float* faceTexCoords;     // 6 per face; filled only when faceFormat is 0
    int32_t* vertexIndices;   // 3 per face (released)
    int32_t* normalIndices;   // 3 per face (released)
    int32_t* texCoordIndices; // 3 per face (released)
    qrb_material* materials;  // one per material line, in file order
    uint32_t materialCount;
    uint32_t vertexCount;
    uint32_t normalCount;
    uint32_t texCoordCount;
    uint32_t faceCount;       // face lines, one triangle each
    int32_t faceFormat;       // 0: v/vt/vn corners with texture coordinates; 1: v//vn corners
    char* mtllibPath;         // model folder + "/" + last library name; null without a library line
};

constexpr int32_t qrb_model_tableSize = 128;

// Models in load order; a model's index is its slot.
extern qrb_model modelTable[qrb_model_tableSize];
extern int32_t modelCount;

// Reads one material for the OBJ reader; qrb_material_read (from the library file) by default.
using qrb_model_materialReader = qrb_load_outcome (*)(qrb_material* material, const char* libraryPath,
                                                      const char* name, int32_t firstFace);

// Reads the OBJ text of the file at path (path names it in messages and gives the library's
// folder) into model, a zeroed record. On success the output is "done loading <path>\n"; on
// failure the record holds no heap memory of this call except materials' textures.
qrb_load_outcome qrb_model_parseOBJ(const char* path, std::string_view text, qrb_model* model,
                                    qrb_model_materialReader readMaterial = qrb_material_read);

// Opens the file at path and reads it with qrb_model_parseOBJ.
qrb_load_outcome qrb_model_readOBJ(const char* path, qrb_model* model,
                                   qrb_model_materialReader readMaterial = qrb_material_read);

// Gives back every array of a record read outside the table (tests, tools) and zeroes it.
void qrb_model_free(qrb_model* model);

// Loads the OBJ file into the next slot of modelTable and returns its index. Prints
// "done loading <path>"; any failure prints its message and ends the process with -1.
int32_t qrb_model_loadOBJ(const char* path);

// Draws every material range of the model with its colours (and diffuse map for faceFormat 0).
// An index that no load returned draws nothing.
void qrb_model_draw(int32_t model);

// Draws the first frac(progress) x faceCount triangles in file order with the first material's
// colours (OpenGL's default material when there is none) and no texture. A negative progress
// draws nothing.
void qrb_model_drawAnimated(int32_t model, float progress);

// The number of triangles qrb_model_drawAnimated draws of faceCount faces at progress.
uint32_t qrb_model_animatedTriangles(uint32_t faceCount, float progress);
