// Building blocks for the train, rail, tower and building generators: a triangle collector that
// groups triangles by material (the model file then has one material range per material), a
// transform stack, and the primitive shapes those models are made of.
//
// Coordinates are model units, Z up. Triangles wind counter-clockwise seen from outside.
#pragma once

#include "geometry.h"
#include "mesh.h"

#include <functional>
#include <string>
#include <vector>

namespace shapes {

using gen::Transform;
using gen::Vec2;
using gen::Vec3;

struct Corner {
    Vec3 position, normal;
    Vec2 uv;
};

// Triangles kept per material, written out material by material in first-use order.
class Builder {
public:
    // Later triangles go to this material.
    void material(const std::string& name);
    const std::string& currentMaterial() const { return materials[current].name; }

    // Chooses the material of each later triangle from its normal (in model space), e.g. to bake
    // a fixed key light into ambient colours; an empty function turns it off.
    void shadeBy(std::function<std::string(const std::string& material, Vec3 normal)> chooser);

    // Transform applied to every later corner; push/pop keep a stack.
    void push() { stack.push_back(transform); }
    void pop()
    {
        transform = stack.back();
        stack.pop_back();
    }
    void apply(const Transform& t) { transform = transform * t; }
    void translate(Vec3 d) { apply(Transform::translate(d)); }
    void rotate(float degrees, Vec3 axis) { apply(Transform::rotate(degrees, axis)); }
    void scale(Vec3 s) { apply(Transform::scale(s)); }

    // One triangle with corner normals and texture coordinates (in local space).
    void triangle(const Corner& a, const Corner& b, const Corner& c);
    // A flat triangle or quad (a-b-c-d counter-clockwise), normal from the winding.
    void flat(Vec3 a, Vec3 b, Vec3 c, Vec2 ta = {}, Vec2 tb = {}, Vec2 tc = {});
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta = {0, 0}, Vec2 tb = {1, 0}, Vec2 tc = {1, 1},
              Vec2 td = {0, 1});

    // Faces of an axis-aligned box; the mask leaves out faces nobody sees.
    enum Face { minusX = 1, plusX = 2, minusY = 4, plusY = 8, minusZ = 16, plusZ = 32, allFaces = 63 };
    // Texture coordinates are the face's two in-plane coordinates times uvScale.
    void box(Vec3 lo, Vec3 hi, int faces = allFaces, float uvScale = 0.0f);
    // A square beam of width w from a to b (for lattice members), without end faces.
    void beam(Vec3 a, Vec3 b, float w, bool ends = false);
    // A cylinder (or cone: two radii) from a to b with smooth sides and optional flat caps.
    void cylinder(Vec3 a, Vec3 b, float ra, float rb, int segments, bool capA, bool capB);

    // A closed profile in the XZ plane extruded along Y from y0 to y1 with smooth normals where
    // neighbouring edges meet at less than creaseDegrees; u runs along the profile's length and
    // v along Y, both times uvScale. The profile runs counter-clockwise seen from -Y (its
    // points are (x, z) pairs); caps close a convex profile at both ends.
    // edgeMaterials, when given, names the material of each edge (from point i to i + 1).
    void extrudeY(const std::vector<Vec2>& profile, float y0, float y1, float creaseDegrees, float uvScale = 0.0f,
                  bool caps = false, const std::vector<std::string>& edgeMaterials = {});

    size_t triangleCount() const;

    // Adds every triangle to the mesh, grouped by material.
    void emit(gen::Mesh& mesh) const;

private:
    struct Group {
        std::string name;
        std::vector<Corner> corners; // model space
    };
    Group& groupFor(const std::string& name);
    std::vector<Group> materials;
    size_t current = 0;
    std::function<std::string(const std::string&, Vec3)> chooser;
    Transform transform;
    std::vector<Transform> stack;
};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float smoothstep(float a, float b, float x)
{
    const float t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

} // namespace shapes

namespace shapes {

// NOTE: while the show draws, colour-material tracking makes the current colour (white) the
// specular colour, so Ks only counts where tracking is off; matte materials therefore keep a
// high shininess (gen::makeMaterial), which keeps that white highlight small.
using gen::makeMaterial;

} // namespace shapes
