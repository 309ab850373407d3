// Object records: what to draw (a model of the model table, or part meshes held in the record),
// with a transform and display state.
//
// The show's objects are all of type 3 with a zero transform; the record's part meshes and
// editing fields are drawn when set but nothing in the framework fills them. The caller owns
// the record; a loaded record refers to a model slot that lives until the process ends.
#pragma once

#include "texture.h"

#include <cstdint>

// Colours of one part: ambient, diffuse, specular and shininess (the first value counts).
struct qrb_object_partMaterial {
    float ambient[3];
    float diffuse[3];
    float specular[3];
    float shininess[3];
};

struct qrb_object {
    uint32_t* partTriangleCounts;          // type 1: triangles of each part
    uint32_t partCount;                    // type 1
    int32_t type;                          // 1: part meshes; 3: a model of the model table
    int32_t model;                         // type 3: model table index
    float** partVertices;                  // type 1: x, y, z per vertex, three per triangle
    float** partNormals;                   // type 1: x, y, z per vertex
    qrb_object_partMaterial* partMaterials; // type 1: one per part
    float** partTexCoords;                 // type 1: s, t per vertex
    qrb_texture* partTextures;             // type 1: one per part
    uint8_t flags;                         // bit 0: the parts are textured
    float position[3];                     // translation, applied in the rotated frame
    float rotation[3];                     // degrees about x, then y, then z
    uint8_t color[3];                      // the flat colour
    uint8_t selected;
    uint8_t flatColor;                     // draw in color, without part materials
    uint8_t editAxes;                      // bits 0-2: x, y, z chosen; bit 3: rotate, else move
    float editDelta;                       // the pending edit: degrees or units
};

// Loads the OBJ file (qrb_model_loadOBJ) and makes object an object of type 3 referring to it;
// writes type and model only. A null object prints its message and ends the process with 0.
void qrb_object_loadFromOBJ(const char* filename, qrb_object* object);

// Draws the object in its own transform: rotations about x, y, z, then the translation.
void qrb_object_render(const qrb_object* object);

// Draws the object's model whole in the current matrix, without the record's transform.
void qrb_object_renderOBJ(const qrb_object* object);

// Draws the build-up of the object's model at progress in the current matrix. An object that
// is not of type 3 prints its message and ends the process with 0.
void qrb_object_renderAnimatedOBJ(const qrb_object* object, float progress);
