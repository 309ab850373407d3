// Generates singleAppLvl01: a thirteen-storey student residence with rows of windows, coloured
// spandrel panels, a glazed lobby and stair towers, and plant on the roof. The front facade,
// behind the greeting words, is kept dark and calm so the words read against it.
//
// Model units are metres (the show draws it at scale 1). The greetings scene turns the model
// with glRotatef(90, 0, 0, 1), glTranslatef(3, 4, 0), glRotatef(-90, 1, 0, 0), which takes model
// +X to world up, model -Y toward world +z (the viewer's side) and model -Z to world +x; the
// greeting words, built for the same frame, stand upright in front of a facade at world z = 12.
// So the building is laid out in a frame of its own (Z up, the footprint centred: 14 wide along
// its x, 24 along its y, the roof parapet at z = 44.3, the plant up to z = 51, the entrance in
// the back facade at -x) and then turned into the model frame: its ground at model x = 0, its
// front facade at model y = -12 (world z = 12), centred on model z = 0, where the words are.
#include "mesh.h"
#include "paint.h"
#include "shapes.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using gen::Vec3;
using B = shapes::Builder;

const std::string folder = "data/models/DemoModels/StudentScraper";

constexpr float halfX = 7, halfY = 12;
constexpr float lobbyHeight = 4.6f, storey = 3.3f;
constexpr int upperFloors = 12;
constexpr float roofZ = lobbyHeight + storey * upperFloors; // 44.2
constexpr float finDepth = 0.3f, recess = 0.25f;

// One facade in its own frame: the wall plane is y = 0 with the outside toward -y, x runs
// along the facade from 0 to width, z up. The caller places it with the builder's transform.
struct Facade {
    float width;
    int bays;
    bool stairBand; // the middle bay is a full-height glazed stair
    bool front;     // the facade behind the greeting words: calm, dark, few lit rooms
    uint32_t seed;
};

void window(B& b, float x0, float x1, float z0, float z1, const std::string& glass)
{
    // Reveals from the wall plane back to the glass, then the pane itself.
    b.material("frame");
    b.quad({x0, 0, z0}, {x0, recess, z0}, {x0, recess, z1}, {x0, 0, z1});
    b.quad({x1, recess, z0}, {x1, 0, z0}, {x1, 0, z1}, {x1, recess, z1});
    b.quad({x0, 0, z1}, {x0, recess, z1}, {x1, recess, z1}, {x1, 0, z1});
    b.quad({x0, recess, z0}, {x0, 0, z0}, {x1, 0, z0}, {x1, recess, z0});
    b.material(glass);
    b.quad({x0, recess, z0}, {x1, recess, z0}, {x1, recess, z1}, {x0, recess, z1});
    // A transom bar splits the pane into a fixed light and an opening light.
    b.material("frame");
    const float zt = z0 + (z1 - z0) * 0.72f;
    b.box({x0, recess - 0.06f, zt - 0.04f}, {x1, recess, zt + 0.04f}, B::minusY | B::plusZ | B::minusZ);
}

void facade(B& b, const Facade& f)
{
    const float bay = f.width / f.bays;
    const char* spandrels[] = {"spandrel_clay", "spandrel_ochre", "spandrel_teal"};
    for (int floor = 0; floor < upperFloors; ++floor) {
        const float zf = lobbyHeight + storey * floor;
        for (int i = 0; i < f.bays; ++i) {
            const float x0 = bay * i, x1 = bay * (i + 1);
            const float h = paint::hash(i, floor, f.seed);
            if (f.stairBand && i == f.bays / 2) {
                // The stair: one tall pane per storey, lit on every floor.
                window(b, x0 + 0.15f, x1 - 0.15f, zf + 0.2f, zf + storey - 0.2f, "glass_cool");
                continue;
            }
            // Spandrel below the window; its colour runs in diagonal steps across the facade.
            b.material(f.front ? "spandrel_slate" : spandrels[(i + floor) % 3]);
            b.quad({x0, 0, zf + 0.2f}, {x1, 0, zf + 0.2f}, {x1, 0, zf + 1.05f}, {x0, 0, zf + 1.05f});
            const float lit = f.front ? 0.12f : 0.3f;
            const std::string glass = h < lit ? "glass_warm" : (h < lit + 0.08f ? "glass_cool" : "glass_dark");
            // Wall strips either side of the window.
            b.material("wall");
            b.quad({x0, 0, zf + 1.05f}, {x0 + 0.25f, 0, zf + 1.05f}, {x0 + 0.25f, 0, zf + storey - 0.2f},
                   {x0, 0, zf + storey - 0.2f});
            b.quad({x1 - 0.25f, 0, zf + 1.05f}, {x1, 0, zf + 1.05f}, {x1, 0, zf + storey - 0.2f},
                   {x1 - 0.25f, 0, zf + storey - 0.2f});
            window(b, x0 + 0.25f, x1 - 0.25f, zf + 1.05f, zf + storey - 0.2f, glass);
        }
        // The slab edge: a band that stands out of the wall at every floor.
        b.material("frame");
        b.box({0, -0.18f, zf - 0.2f}, {f.width, 0, zf + 0.2f}, B::minusY | B::plusZ | B::minusZ);
    }
    // Fins between the bays, full height of the upper floors.
    b.material("frame");
    for (int i = 1; i < f.bays; ++i) {
        const float x = bay * i;
        b.box({x - 0.09f, -finDepth, lobbyHeight - 0.2f}, {x + 0.09f, 0, roofZ},
              B::minusX | B::plusX | B::minusY | B::minusZ);
    }
    // The lobby: a glass wall set back behind the columns.
    b.material("lobby_glass");
    b.quad({0, 1.2f, 0}, {f.width, 1.2f, 0}, {f.width, 1.2f, lobbyHeight - 0.2f}, {0, 1.2f, lobbyHeight - 0.2f});
    b.material("frame");
    b.quad({0, 0, lobbyHeight - 0.2f}, {f.width, 0, lobbyHeight - 0.2f}, {f.width, 1.2f, lobbyHeight - 0.2f},
           {0, 1.2f, lobbyHeight - 0.2f});
    for (int i = 0; i <= f.bays; i += 2) {
        const float x = bay * i;
        b.box({x - 0.3f, 0, 0}, {x + 0.3f, 0.6f, lobbyHeight - 0.2f}, B::minusX | B::plusX | B::minusY);
    }
    // Mullions of the lobby glass.
    for (int i = 0; i <= f.bays * 2; ++i) {
        const float x = bay * i / 2;
        b.box({x - 0.04f, 1.12f, 0}, {x + 0.04f, 1.2f, lobbyHeight - 0.2f}, B::minusX | B::plusX | B::minusY);
    }
    b.box({0, 1.1f, 2.9f}, {f.width, 1.2f, 3.0f}, B::minusY | B::plusZ | B::minusZ);
}

// Places a facade on each of the four sides: its frame's -y (outside) turned to the side's normal.
void facades(B& b)
{
    struct Side {
        float angle;
        Vec3 origin;
        float width;
        int bays;
        bool stair;
        bool front;
    };
    const Side sides[] = {
        {0, {-halfX, -halfY, 0}, 2 * halfX, 5, true, false},    // -Y end
        {90, {halfX, -halfY, 0}, 2 * halfY, 10, false, true},   // +X long side, the front
        {180, {halfX, halfY, 0}, 2 * halfX, 5, true, false},    // +Y end
        {270, {-halfX, halfY, 0}, 2 * halfY, 10, false, false}, // -X long side, with the entrance
    };
    uint32_t seed = 40;
    for (const Side& s : sides) {
        b.push();
        b.translate(s.origin);
        b.rotate(s.angle, {0, 0, 1});
        facade(b, {s.width, s.bays, s.stair, s.front, seed++});
        b.pop();
    }
    // Corner columns.
    b.material("frame");
    for (int c = 0; c < 4; ++c) {
        const float x = c & 1 ? halfX : -halfX, y = c & 2 ? halfY : -halfY;
        b.box({x - 0.35f, y - 0.35f, 0}, {x + 0.35f, y + 0.35f, roofZ + 1.1f}, B::allFaces & ~B::minusZ);
    }
}

void entrance(B& b)
{
    // A cantilevered canopy over the doors in the middle of the -X side, on two posts.
    b.material("frame");
    b.box({-halfX - 3.2f, -3.5f, 3.3f}, {-halfX + 0.2f, 3.5f, 3.6f});
    for (float y : {-3.1f, 3.1f})
        b.box({-halfX - 3.0f, y - 0.1f, 0}, {-halfX - 2.8f, y + 0.1f, 3.3f}, B::allFaces & ~B::minusZ);
    b.material("glass_warm");
    b.quad({-halfX + 1.15f, -1.6f, 0}, {-halfX + 1.15f, 1.6f, 0}, {-halfX + 1.15f, 1.6f, 2.6f},
           {-halfX + 1.15f, -1.6f, 2.6f});
    // Steps up to the doors.
    b.material("wall");
    for (int i = 0; i < 3; ++i)
        b.box({-halfX - 2.6f + 0.5f * i, -2.5f, 0}, {-halfX + 1.2f, 2.5f, 0.15f * (i + 1) - 0.45f + 0.3f},
              B::allFaces & ~B::minusZ);
}

void roof(B& b)
{
    b.material("roof");
    b.quad({-halfX, -halfY, roofZ}, {halfX, -halfY, roofZ}, {halfX, halfY, roofZ}, {-halfX, halfY, roofZ});
    // Parapet, inside and out.
    b.material("frame");
    const float p = 0.3f, top = roofZ + 1.1f;
    b.box({-halfX, -halfY, roofZ}, {halfX, -halfY + p, top}, B::allFaces & ~B::minusZ);
    b.box({-halfX, halfY - p, roofZ}, {halfX, halfY, top}, B::allFaces & ~B::minusZ);
    b.box({-halfX, -halfY + p, roofZ}, {-halfX + p, halfY - p, top}, B::allFaces & ~B::minusZ);
    b.box({halfX - p, -halfY + p, roofZ}, {halfX, halfY - p, top}, B::allFaces & ~B::minusZ);
    // Lift and stair overruns, water tanks, plant and a mast.
    b.material("wall");
    b.box({-3, -9, roofZ}, {1.5f, -4, roofZ + 3.4f}, B::allFaces & ~B::minusZ);
    b.box({-2, 5, roofZ}, {3, 9.5f, roofZ + 3.0f}, B::allFaces & ~B::minusZ);
    b.material("metal");
    for (float y : {-1.5f, 1.8f})
        b.cylinder({-3.5f, y, roofZ}, {-3.5f, y, roofZ + 2.6f}, 1.3f, 1.3f, 16, false, true);
    for (int i = 0; i < 3; ++i) {
        const float y = -2.5f + 2.2f * i;
        b.box({2.2f, y - 0.8f, roofZ}, {4.6f, y + 0.8f, roofZ + 1.4f}, B::allFaces & ~B::minusZ);
        b.cylinder({3.4f, y, roofZ + 1.4f}, {3.4f, y, roofZ + 1.6f}, 0.6f, 0.6f, 12, false, true);
    }
    // Louvres round the plant screen on the overrun.
    b.material("frame");
    for (int i = 0; i < 6; ++i)
        b.box({-3.05f, -9.05f, roofZ + 0.6f + 0.45f * i}, {1.55f, -3.95f, roofZ + 0.7f + 0.45f * i},
              B::minusX | B::plusX | B::minusY | B::plusY | B::plusZ);
    b.material("metal");
    b.cylinder({0, 7, roofZ + 3.0f}, {0, 7, roofZ + 6.6f}, 0.12f, 0.06f, 6, false, false);
    b.beam({-0.8f, 7, roofZ + 5.0f}, {0.8f, 7, roofZ + 5.0f}, 0.06f, true);
    b.material("beacon");
    b.box({-0.15f, 6.85f, roofZ + 6.6f}, {0.15f, 7.15f, roofZ + 6.9f});
}

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    shapes::Builder b;
    // Own frame to model frame: up (z) to +X, the front (+x) to -Y, along the front (y) to -Z;
    // then the front at model y = -12.
    gen::Transform toModel;
    toModel.m[0][0] = 0, toModel.m[0][1] = 0, toModel.m[0][2] = 1;
    toModel.m[1][0] = -1, toModel.m[1][1] = 0, toModel.m[1][2] = 0;
    toModel.m[2][0] = 0, toModel.m[2][1] = -1, toModel.m[2][2] = 0;
    toModel.t = {0, -5, 0};
    b.apply(toModel);
    b.material("wall");
    facades(b);
    entrance(b);
    roof(b);
    gen::Mesh mesh;
    b.emit(mesh);

    using shapes::makeMaterial;
    const std::vector<gen::Material> materials = {
        makeMaterial("wall", {0.3f, 0.29f, 0.27f}, {0.7f, 0.68f, 0.64f}, {0.05f, 0.05f, 0.05f}, 100),
        makeMaterial("frame", {0.34f, 0.34f, 0.33f}, {0.82f, 0.82f, 0.8f}, {0.15f, 0.15f, 0.15f}, 60),
        makeMaterial("spandrel_clay", {0.3f, 0.13f, 0.08f}, {0.66f, 0.3f, 0.2f}, {0.2f, 0.2f, 0.2f}, 30),
        makeMaterial("spandrel_ochre", {0.32f, 0.24f, 0.08f}, {0.75f, 0.56f, 0.22f}, {0.2f, 0.2f, 0.2f}, 30),
        makeMaterial("spandrel_teal", {0.08f, 0.2f, 0.2f}, {0.2f, 0.45f, 0.46f}, {0.2f, 0.2f, 0.2f}, 30),
        makeMaterial("spandrel_slate", {0.07f, 0.08f, 0.1f}, {0.2f, 0.22f, 0.26f}, {0.3f, 0.3f, 0.3f}, 40),
        makeMaterial("glass_dark", {0.03f, 0.04f, 0.06f}, {0.08f, 0.1f, 0.14f}, {0.9f, 0.9f, 0.95f}, 100),
        makeMaterial("glass_warm", {1.4f, 1.05f, 0.55f}, {1.0f, 0.8f, 0.45f}, {0.6f, 0.6f, 0.6f}, 80),
        makeMaterial("glass_cool", {0.75f, 0.95f, 1.1f}, {0.7f, 0.85f, 0.95f}, {0.6f, 0.6f, 0.6f}, 80),
        makeMaterial("lobby_glass", {0.9f, 0.75f, 0.5f}, {0.8f, 0.7f, 0.5f}, {0.8f, 0.8f, 0.8f}, 90),
        makeMaterial("roof", {0.1f, 0.1f, 0.1f}, {0.25f, 0.25f, 0.26f}, {0.05f, 0.05f, 0.05f}, 100),
        makeMaterial("metal", {0.25f, 0.26f, 0.27f}, {0.6f, 0.62f, 0.64f}, {0.7f, 0.7f, 0.7f}, 60),
        makeMaterial("beacon", {4.0f, 0.3f, 0.2f}, {1.0f, 0.15f, 0.1f}, {1, 1, 1}, 100),
    };
    gen::writeModel(root, folder, "singleAppLvl01", mesh, materials, "student residence, Z up, ground at Z = 0");
    return 0;
}
