// Object records: loading a model into a record and drawing it in the record's transform.
#include "object.h"

#include "model.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int32_t typeParts = 1;
constexpr int32_t typeModel = 3;
// Bit 3 of editAxes: when set, the pending editDelta rotates about the chosen axes instead of
// moving along one of them.
constexpr uint8_t rotateMode = 8;
constexpr float axisHalfLength = 1000.0f;

// Prints the message, then ends the process with exitCode; both callers pass 0, so these failures
// exit as a success.
void dieWith(const char* message, int exitCode)
{
    std::fputs(message, stdout);
    std::fflush(stdout);
    std::exit(exitCode);
}

// Each of the three axis lines runs from -1000 to 1000 and is green when its bit in editAxes is
// set, grey otherwise; it is drawn in the current matrix, so it follows the object's transform.
void drawEditAxes(uint8_t editAxes)
{
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        if (editAxes & (1u << axis))
            glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        else
            glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
        float from[3] = {0.0f, 0.0f, 0.0f};
        float to[3] = {0.0f, 0.0f, 0.0f};
        from[axis] = -axisHalfLength;
        to[axis] = axisHalfLength;
        glVertex3fv(from);
        glVertex3fv(to);
    }
    glEnd();
}

void sendPartMaterial(const qrb_object_partMaterial& material, bool selected)
{
    GLfloat ambient[4] = {material.ambient[0], material.ambient[1], material.ambient[2], 1.0f};
    // A selected part gets full red ambient, and its green and blue are raised by a fifth, e.g.
    // 0.5 becomes 0.6.
    if (selected) {
        ambient[0] = 1.0f;
        ambient[1] = static_cast<GLfloat>(material.ambient[1] * 1.2);
        ambient[2] = static_cast<GLfloat>(material.ambient[2] * 1.2);
    }
    const GLfloat diffuse[4] = {material.diffuse[0], material.diffuse[1], material.diffuse[2], 1.0f};
    const GLfloat specular[4] = {material.specular[0], material.specular[1], material.specular[2], 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    // GL_SHININESS takes a single value, so only shininess[0] counts.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
}

// Part meshes held in the record; with materials (and textures when flags bit 0 is set) unless
// the object is drawn in its flat colour.
void drawParts(const qrb_object& object, bool withMaterials)
{
    const bool textured = withMaterials && (object.flags & 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (textured)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (uint32_t i = 0; i < object.partCount; ++i) {
        // The flat-colour path skips these calls, so the glColor3ub set by qrb_object_render stays
        // current.
        if (withMaterials) {
            if (object.selected)
                glColor4f(1.0f, 0.5f, 0.5f, 1.0f);
            else
                glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            sendPartMaterial(object.partMaterials[i], object.selected != 0);
        }
        if (textured) {
            glActiveTexture(GL_TEXTURE0);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, object.partTextures[i].textureName);
            glTexCoordPointer(2, GL_FLOAT, 0, object.partTexCoords[i]);
        }
        glVertexPointer(3, GL_FLOAT, 0, object.partVertices[i]);
        glNormalPointer(GL_FLOAT, 0, object.partNormals[i]);
        // Parts are unindexed triangle lists: 12 triangles draw 36 vertices, with the product
        // taken in 64 bits before narrowing to GLsizei.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * int64_t{object.partTriangleCounts[i]}));
    }
    // Client arrays and texturing are switched off again so that later draws do not read this
    // object's pointers.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (textured) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_TEXTURE_2D);
    }
}

} // namespace

void qrb_object_loadFromOBJ(const char* filename, qrb_object* object)
{
    if (!object)
        dieWith("qrb_object_loadFromOBJ(filename,object) error. object pointer was null. is really bad.\n", 0);
    std::printf("loading %s\n", filename);
    // Only type and model are written; the caller's other fields, transform included, keep their
    // values.
    object->type = typeModel;
    object->model = qrb_model_loadOBJ(filename);
}

void qrb_object_renderOBJ(const qrb_object* object) { qrb_model_draw(object->model); }

void qrb_object_renderAnimatedOBJ(const qrb_object* object, float progress)
{
    if (object->type != typeModel)
        dieWith("qrb_object_renderAnimatedOBJ was passed a non object. is fucking really bad. g\xc3\xb6r om hora\n", 0);
    qrb_model_drawAnimated(object->model, progress);
}

void qrb_object_render(const qrb_object* object)
{
    float rotation[3] = {object->rotation[0], object->rotation[1], object->rotation[2]};
    float position[3] = {object->position[0], object->position[1], object->position[2]};
    // While selected, editDelta is shown without being stored: in rotate mode it is added to every
    // chosen axis, in move mode only to the lowest chosen one (editAxes 6 moves along y alone).
    if (object->selected) {
        if (object->editAxes & rotateMode) {
            for (int axis = 0; axis < 3; ++axis)
                if (object->editAxes & (1u << axis))
                    rotation[axis] += object->editDelta;
        } else {
            for (int axis = 0; axis < 3; ++axis)
                if (object->editAxes & (1u << axis)) {
                    position[axis] += object->editDelta;
                    break;
                }
        }
    }

    glPushMatrix();
    // Rotations come before the translation, so the position is taken in the rotated frame and the
    // object turns about the origin, not about its position.
    glRotatef(rotation[0], 1.0f, 0.0f, 0.0f);
    glRotatef(rotation[1], 0.0f, 1.0f, 0.0f);
    glRotatef(rotation[2], 0.0f, 0.0f, 1.0f);
    glTranslatef(position[0], position[1], position[2]);
    // In flat colour the edit axes are never drawn; a type other than 1 or 3 draws nothing on
    // either path.
    if (!object->flatColor) {
        if (object->selected)
            drawEditAxes(object->editAxes);
        if (object->type == typeModel)
            qrb_object_renderOBJ(object);
        else if (object->type == typeParts)
            drawParts(*object, true);
    } else {
        glColor3ub(object->color[0], object->color[1], object->color[2]);
        if (object->type == typeModel)
            qrb_object_renderOBJ(object);
        else if (object->type == typeParts)
            drawParts(*object, false);
    }
    // The pop restores the caller's matrix, so renders of several objects do not accumulate.
    glPopMatrix();
}
