// Generates TowerModel02: a tall lattice television tower with an observation pod, a concrete
// shaft and an antenna mast, standing on a square plinth.
//
// Model units are about 3 m (the show draws the tower at scale 3), Z up, the tower's axis on
// Z, the ground at Z = 0: 53 units high, 16 wide at the foot. The tower's scene lights it
// almost only with ambient light, which shows no form; so every painted part comes in five
// shades, and each face takes the one that a fixed key light from the upper front left would
// give it: the ambient colour (Ka) carries that shading, the diffuse colour (Kd) the plain paint
// for ordinary lighting. Lamps and lit windows have ambient colours above 1, so that they glow
// in the dim scene.
#include "mesh.h"
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using gen::Vec3;

const std::string folder = "data/models/DemoModels/RigedModel";

constexpr float latticeTop = 31, podBottom = 31, podTop = 36.5f, shaftTop = 43, mastTop = 52.5f;
constexpr int shades = 5;

float halfWidth(float z) { return 1.9f + 6.1f * std::exp(-z / 8.5f); }

// The lattice's levels, closer together where the tower narrows.
std::vector<float> levels()
{
    std::vector<float> zs;
    for (float z = 0; z < latticeTop - 0.5f;) {
        zs.push_back(z);
        z += 0.55f * 2 * halfWidth(z) * 0.45f + 0.6f;
    }
    zs.push_back(latticeTop);
    return zs;
}

const Vec3 keyLight = gen::normalize({-0.55f, -0.65f, 0.55f});

int shadeOf(Vec3 n)
{
    const float lit = 0.5f + 0.5f * gen::dot(n, keyLight); // wrapped: back faces are not black
    return std::clamp(static_cast<int>(lit * shades), 0, shades - 1);
}

std::string shadedName(const std::string& paint, int shade) { return paint + "_s" + std::to_string(shade + 1); }

void addLattice(shapes::Builder& b)
{
    const std::vector<float> zs = levels();
    const Vec3 corners[4] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    const auto at = [&](int c, float z) {
        const float w = halfWidth(z);
        return Vec3{corners[c].x * w, corners[c].y * w, z};
    };
    for (size_t l = 0; l + 1 < zs.size(); ++l) {
        const float z0 = zs[l], z1 = zs[l + 1];
        // Aviation marking: bands of orange and white, two levels each.
        b.material((l / 2) % 2 == 0 ? "orange" : "white");
        const float leg = 0.42f - 0.22f * z0 / latticeTop;
        for (int c = 0; c < 4; ++c) {
            b.beam(at(c, z0), at(c, z1), leg);
            const int d = (c + 1) % 4;
            b.beam(at(c, z1), at(d, z1), leg * 0.6f);
            // X bracing on each face, and a K strut to its middle on the lower, wider levels.
            b.beam(at(c, z0), at(d, z1), leg * 0.4f);
            b.beam(at(d, z0), at(c, z1), leg * 0.4f);
            if (halfWidth(z0) > 3.2f) {
                const Vec3 mid = (at(c, z1) + at(d, z1)) * 0.5f;
                b.beam((at(c, z0) + at(d, z0)) * 0.5f, mid, leg * 0.35f);
            }
        }
        // Horizontal diagonal bracing inside every third level keeps the square square.
        if (l % 3 == 1) {
            b.beam(at(0, z1), at(2, z1), leg * 0.35f);
            b.beam(at(1, z1), at(3, z1), leg * 0.35f);
        }
    }
    // The lift and stair core up the middle, and a small platform every few levels.
    b.material("concrete");
    b.cylinder({0, 0, 0}, {0, 0, podBottom + 1}, 0.9f, 0.9f, 12, false, false);
    for (size_t l = 3; l + 1 < zs.size(); l += 4) {
        const float w = halfWidth(zs[l]) * 0.55f;
        b.box({-w, -w, zs[l] - 0.12f}, {w, w, zs[l] + 0.12f});
    }
}

// The first-floor gallery: a square deck around the lattice with a railing and glazed kiosks.
void addGallery(shapes::Builder& b)
{
    const std::vector<float> zs = levels();
    float z = zs[0];
    for (float level : zs)
        if (std::fabs(level - 8) < std::fabs(z - 8))
            z = level;
    const float inner = halfWidth(z) - 0.3f, outer = halfWidth(z) + 1.3f;
    b.material("shell");
    for (int side = 0; side < 4; ++side) {
        b.push();
        b.rotate(90.0f * side, {0, 0, 1});
        b.box({-outer, inner, z - 0.35f}, {outer, outer, z});
        b.box({-outer, outer - 0.05f, z - 0.55f}, {outer, outer + 0.08f, z - 0.35f});
        b.material("white");
        for (int i = 0; i <= 12; ++i) {
            const float x = -outer + 2 * outer * i / 12;
            b.beam({x, outer - 0.1f, z}, {x, outer - 0.1f, z + 0.5f}, 0.05f);
        }
        b.beam({-outer, outer - 0.1f, z + 0.5f}, {outer, outer - 0.1f, z + 0.5f}, 0.07f);
        b.material("glass");
        b.box({-1.2f, inner + 0.1f, z}, {1.2f, inner + 0.9f, z + 0.9f});
        b.material("shell");
        b.box({-1.35f, inner, z + 0.9f}, {1.35f, inner + 1.05f, z + 1.05f});
        b.pop();
    }
}

void addPod(shapes::Builder& b)
{
    // A lens of a pod: an inverted cone from the lattice head, a glazed drum, a gallery and a
    // low roof cone.
    b.material("shell");
    b.cylinder({0, 0, podBottom - 0.8f}, {0, 0, podBottom + 1.6f}, 2.2f, 5.6f, 32, true, false);
    b.cylinder({0, 0, podBottom + 1.6f}, {0, 0, podBottom + 1.9f}, 5.6f, 5.6f, 32, false, false);
    b.material("glass");
    b.cylinder({0, 0, podBottom + 1.9f}, {0, 0, podBottom + 3.5f}, 5.35f, 5.5f, 32, false, false);
    b.material("shell");
    // Mullions over the glass.
    for (int i = 0; i < 32; ++i) {
        const float a = 2 * gen::pi * (i + 0.5f) / 32;
        const Vec3 r{std::cos(a), std::sin(a), 0};
        b.beam(r * 5.42f + Vec3{0, 0, podBottom + 1.9f}, r * 5.56f + Vec3{0, 0, podBottom + 3.5f}, 0.14f);
    }
    b.cylinder({0, 0, podBottom + 3.5f}, {0, 0, podBottom + 3.8f}, 5.9f, 5.9f, 32, true, true);
    b.cylinder({0, 0, podBottom + 3.8f}, {0, 0, podTop}, 5.2f, 2.4f, 32, false, false);
    // The open gallery's railing posts and top rail.
    b.material("white");
    for (int i = 0; i < 48; ++i) {
        const float a = 2 * gen::pi * i / 48;
        const Vec3 r{std::cos(a) * 5.8f, std::sin(a) * 5.8f, podBottom + 3.8f};
        b.beam(r, r + Vec3{0, 0, 0.45f}, 0.06f);
    }
    b.cylinder({0, 0, podBottom + 4.2f}, {0, 0, podBottom + 4.3f}, 5.82f, 5.82f, 32, false, false);
}

void addShaftAndMast(shapes::Builder& b)
{
    // The antenna shaft in red and white bands, with dish antennas and a cable gallery.
    const int bands = 6;
    for (int i = 0; i < bands; ++i) {
        const float z0 = podTop + (shaftTop - podTop) * i / bands, z1 = podTop + (shaftTop - podTop) * (i + 1) / bands;
        const float r0 = 1.3f - 0.35f * i / bands, r1 = 1.3f - 0.35f * (i + 1) / bands;
        b.material(i % 2 == 0 ? "red" : "white");
        b.cylinder({0, 0, z0}, {0, 0, z1}, r0, r1, 16, i == 0, i == bands - 1);
    }
    b.material("white");
    for (int i = 0; i < 4; ++i) {
        const float a = gen::pi / 2 * i + 0.4f, z = podTop + 1.5f + (i % 2) * 1.4f;
        const Vec3 dir{std::cos(a), std::sin(a), 0};
        const Vec3 base = dir * 1.25f + Vec3{0, 0, z};
        b.cylinder(base, base + dir * 0.5f, 0.12f, 0.12f, 6, false, false);
        // A shallow dish: a cone opening outward, and its feed arm.
        b.cylinder(base + dir * 0.5f, base + dir * 0.95f, 0.2f, 1.0f, 20, true, false);
        b.beam(base + dir * 0.9f, base + dir * 1.7f, 0.05f);
    }
    b.material("concrete");
    b.cylinder({0, 0, podTop + 4.2f}, {0, 0, podTop + 4.5f}, 1.9f, 1.9f, 20, true, true);

    // The lattice mast: three legs in a triangle, bracing zigzag, red and white sections.
    const float base = shaftTop, height = mastTop - shaftTop - 0.6f;
    const int sections = 8;
    for (int s = 0; s < sections; ++s) {
        const float z0 = base + height * s / sections, z1 = base + height * (s + 1) / sections;
        const float w0 = 0.75f - 0.4f * s / sections, w1 = 0.75f - 0.4f * (s + 1) / sections;
        b.material(s % 2 == 0 ? "red" : "white");
        for (int k = 0; k < 3; ++k) {
            const float a0 = 2 * gen::pi * k / 3, a1 = 2 * gen::pi * (k + 1) / 3;
            const Vec3 p0{std::cos(a0) * w0, std::sin(a0) * w0, z0}, p1{std::cos(a0) * w1, std::sin(a0) * w1, z1};
            const Vec3 q1{std::cos(a1) * w1, std::sin(a1) * w1, z1};
            b.beam(p0, p1, 0.12f);
            b.beam(p0, q1, 0.06f);
            b.beam(p1, q1, 0.06f);
        }
    }
    b.material("red");
    b.cylinder({0, 0, base + height}, {0, 0, mastTop}, 0.2f, 0.05f, 8, true, false);
}

void addLamps(shapes::Builder& b)
{
    b.material("lamp");
    const auto lamp = [&](Vec3 p, float s) { b.box(p - Vec3{s, s, s}, p + Vec3{s, s, s}); };
    lamp({0, 0, mastTop + 0.15f}, 0.22f);
    for (int k = 0; k < 3; ++k) {
        const float a = 2 * gen::pi * k / 3;
        lamp({std::cos(a) * 0.6f, std::sin(a) * 0.6f, shaftTop + 4.2f}, 0.14f);
    }
    for (int k = 0; k < 8; ++k) {
        const float a = 2 * gen::pi * k / 8;
        lamp({std::cos(a) * 5.9f, std::sin(a) * 5.9f, podBottom + 3.75f}, 0.16f);
    }
    for (float z : {10.0f, 20.0f}) {
        const float w = halfWidth(z);
        for (int c = 0; c < 4; ++c)
            lamp({(c & 1 ? w : -w), (c & 2 ? w : -w), z}, 0.16f);
    }
}

void addBase(shapes::Builder& b)
{
    b.material("concrete");
    const float w = halfWidth(0);
    // Plinth, footings under the legs and a low entrance building.
    b.box({-11, -11, -0.6f}, {11, 11, 0}, shapes::Builder::allFaces & ~shapes::Builder::minusZ);
    for (int c = 0; c < 4; ++c) {
        const float x = c & 1 ? w : -w, y = c & 2 ? w : -w;
        b.box({x - 0.9f, y - 0.9f, 0}, {x + 0.9f, y + 0.9f, 0.8f}, shapes::Builder::allFaces & ~shapes::Builder::minusZ);
    }
    b.box({-2.4f, -2.4f, 0}, {2.4f, 2.4f, 1.6f}, shapes::Builder::allFaces & ~shapes::Builder::minusZ);
    b.material("glass");
    b.box({-2.45f, -1.2f, 0.2f}, {-2.4f, 1.2f, 1.3f});
    b.box({-1.2f, -2.45f, 0.2f}, {1.2f, -2.4f, 1.3f});
}

struct Paint {
    const char* name;
    Vec3 colour;
    Vec3 specular;
    float shininess;
};

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    const Paint paints[] = {
        {"orange", {0.93f, 0.36f, 0.08f}, {0.3f, 0.3f, 0.3f}, 40},
        {"white", {0.86f, 0.87f, 0.88f}, {0.3f, 0.3f, 0.3f}, 40},
        {"red", {0.8f, 0.1f, 0.08f}, {0.3f, 0.3f, 0.3f}, 40},
        {"concrete", {0.6f, 0.59f, 0.56f}, {0.05f, 0.05f, 0.05f}, 110},
        {"shell", {0.75f, 0.77f, 0.8f}, {0.6f, 0.6f, 0.6f}, 60},
    };
    shapes::Builder b;
    // Painted parts take their shade from the face's normal; glass and lamps stay as they are.
    b.shadeBy([](const std::string& material, Vec3 n) {
        if (material == "glass" || material == "lamp")
            return material == "glass" ? std::string("pod_glass") : std::string("beacon");
        return shadedName(material, shadeOf(n));
    });
    b.material("orange");
    addBase(b);
    addLattice(b);
    addGallery(b);
    addPod(b);
    addShaftAndMast(b);
    addLamps(b);
    gen::Mesh mesh;
    b.emit(mesh);

    std::vector<gen::Material> materials;
    for (const Paint& p : paints)
        for (int s = 0; s < shades; ++s) {
            const float light = 0.22f + 0.78f * (static_cast<float>(s) + 0.5f) / shades;
            materials.push_back(shapes::makeMaterial(shadedName(p.name, s), p.colour * light, p.colour, p.specular,
                                                     p.shininess));
        }
    materials.push_back(shapes::makeMaterial("pod_glass", {2.4f, 1.7f, 0.9f}, {0.9f, 0.75f, 0.45f},
                                             {0.9f, 0.9f, 0.9f}, 90));
    materials.push_back(shapes::makeMaterial("beacon", {6.0f, 0.4f, 0.25f}, {1.0f, 0.15f, 0.1f}, {1, 1, 1}, 100));
    gen::writeModel(root, folder, "TowerModel02", mesh, materials, "lattice television tower, Z up, base at Z = 0");
    return 0;
}
