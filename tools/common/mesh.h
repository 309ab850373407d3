// Triangle meshes with materials, written as the OBJ/MTL subset the framework's loaders read.
//
// The readers classify lines by substring tests, so the writer keeps to a safe form: triangles
// only, every corner with a normal ("f v//n", or "f v/t/n" when any material has a diffuse map),
// no comments inside data, material names of [a-z0-9_] that contain no "vt"/"vn" and are not
// contained in any other line of the library. Numbers are printed with fixed precision, so a
// generator's output is byte-for-byte reproducible.
#pragma once

#include "geometry.h"

#include <string>
#include <vector>

namespace gen {

struct Material {
    std::string name;
    Vec3 ambient{0.2f, 0.2f, 0.2f};
    Vec3 diffuse{0.8f, 0.8f, 0.8f};
    Vec3 specular{0.0f, 0.0f, 0.0f};
    float shininess = 16.0f; // 0..128
    float opticalDensity = 1.0f;
    float dissolve = 1.0f;
    int illum = 2;
    std::string diffuseMap; // a path relative to the working folder, e.g. "data/models/x.png"
};

// A material of the fixed pipeline's colours; map is a PNG path from the working folder or "".
Material makeMaterial(const std::string& name, Vec3 ambient, Vec3 diffuse, Vec3 specular, float shininess,
                      const std::string& map = "");

class Mesh {
public:
    // Later triangles use this material (declared with addMaterial, or by the caller's library).
    void useMaterial(const std::string& name);
    // Applied to every corner added from now on (positions, and normals by the inverse transpose).
    void setTransform(const Transform& t) { transform = t; }
    const Transform& currentTransform() const { return transform; }

    // A triangle with one normal from its winding (counter-clockwise seen from the front).
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ta = {}, Vec2 tb = {}, Vec2 tc = {});
    // A triangle with a normal per corner.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 na, Vec3 nb, Vec3 nc, Vec2 ta = {}, Vec2 tb = {},
                  Vec2 tc = {});
    // A flat quad a-b-c-d (counter-clockwise), as two triangles.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta = {0, 0}, Vec2 tb = {1, 0}, Vec2 tc = {1, 1},
              Vec2 td = {0, 1});
    // An axis-aligned box from lo to hi (in the current transform), six outward faces.
    void box(Vec3 lo, Vec3 hi);

    size_t triangleCount() const { return corners.size() / 3; }

    // The OBJ text. textured: faces carry texture coordinates (form v/t/n), else v//n.
    std::string objText(const std::string& libraryName, bool textured,
                        const std::string& header = "") const;

private:
    struct Corner {
        Vec3 position, normal;
        Vec2 uv;
        int material;
    };
    std::vector<Corner> corners;
    std::vector<std::string> materialNames;
    int currentMaterial = -1;
    Transform transform;
};

// The MTL text of a library; every material gives every value key, so none inherits another's.
// Ends the generator with a message when a name breaks the readers' substring rules.
std::string mtlText(const std::vector<Material>& materials);

// True when any material has a diffuse map (its model is then written with texture coordinates).
bool anyTextured(const std::vector<Material>& materials);

// Writes text (or bytes) to root/relativePath, creating folders; ends the generator on failure.
void writeFile(const std::string& root, const std::string& relativePath, const std::string& bytes);

// Writes root/data/models/<name>.obj and .mtl from a mesh and its library.
void writeModel(const std::string& root, const std::string& folder, const std::string& name, const Mesh& mesh,
                const std::vector<Material>& materials, const std::string& header = "");

} // namespace gen
