// Generates the track: Rail01 (the two rails of one 10 m segment) and Rail01Carriage01 (its bed:
// sleepers, ballast and a concrete deck), with the bed's texture atlas.
//
// Model units are 5 mm (the show draws a segment at scale 0.005, one every 10 units), Z up, the
// track along Y from -1000 to 1000 so that segments join without a gap. The top of the rails is
// Z = 0, where the train's wheels stand; the rails' running edges are the standard gauge apart.
#include "image.h"
#include "mesh.h"
#include "paint.h"
#include "shapes.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using gen::Color;
using gen::Vec2;
using gen::Vec3;

const std::string folder = "data/models/DemoModels/CityMap/Vehicles/SpeedTrain";
const std::string atlasPath = folder + "/track_atlas.png";

constexpr float halfLength = 1000;      // a segment is 2000 units (10 m)
constexpr float gauge = 287;            // 1435 mm between the heads' inner faces
constexpr float headHalfWidth = 7.2f;   // 72 mm rail head
constexpr float railCentre = gauge / 2 + headHalfWidth;
constexpr float railHeight = 34.4f;     // 172 mm rail
constexpr float padThickness = 2.0f;
constexpr float sleeperTop = -railHeight - padThickness;
// A sleeper is 200 mm deep, but only its top 40 mm stand out of the ballast: the box ends just
// below the ballast's surface, which saves filling hidden pixels on every segment.
constexpr float sleeperBottom = sleeperTop - 11;
constexpr float ballastTop = sleeperTop - 8;
constexpr float sleeperHalfLength = 260;          // 2.6 m monoblock sleeper
constexpr float sleeperHalfWidth = 28;
constexpr int sleepersPerSegment = 16;            // 625 mm apart

// The atlas: ballast and concrete columns that repeat along the track (v), and the sleepers'
// top and side pictures.
constexpr int atlasWidth = 512, atlasHeight = 256;
constexpr float ballastColumn[2] = {0, 320};
constexpr float concreteColumn[2] = {320, 384};
constexpr float sleeperTopColumn[2] = {384, 448};
constexpr float sleeperSideColumn[2] = {448, 512};
constexpr float trackRepeat = 500; // units along the track per texture height

float atlasU(const float column[2], float t) { return (column[0] + (column[1] - column[0]) * t) / atlasWidth; }

// ---- the rails

// One rail's cross-section (x from the rail's centre, z), counter-clockwise seen from -Y, with
// the material of each edge: the polished running surface on the head's crown.
void addRail(shapes::Builder& b, float centreX)
{
    const std::vector<Vec2> profile = {
        {-15, -34.4f}, {15, -34.4f}, {15, -32.2f}, {4, -29.5f},   {1.7f, -27},  {1.7f, -14},  {7.2f, -10},
        {7.2f, -2.2f}, {5.8f, -0.5f}, {2.5f, 0},   {-2.5f, 0},    {-5.8f, -0.5f}, {-7.2f, -2.2f}, {-7.2f, -10},
        {-1.7f, -14},  {-1.7f, -27},  {-4, -29.5f}, {-15, -32.2f},
    };
    std::vector<std::string> materials(profile.size(), "rail_web");
    for (size_t i = 7; i <= 12; ++i)
        materials[i] = "rail_head";
    std::vector<Vec2> placed = profile;
    for (Vec2& p : placed)
        p.u += centreX;
    b.extrudeY(placed, -halfLength, halfLength, 50, 0, false, materials);
}

void writeRails(const std::string& root)
{
    shapes::Builder b;
    b.material("rail_web");
    addRail(b, -railCentre);
    addRail(b, railCentre);
    gen::Mesh mesh;
    b.emit(mesh);

    const gen::Material head =
        shapes::makeMaterial("rail_head", {0.55f, 0.55f, 0.57f}, {0.78f, 0.78f, 0.8f}, {0.95f, 0.95f, 0.95f}, 96);
    const gen::Material web =
        shapes::makeMaterial("rail_web", {0.26f, 0.2f, 0.16f}, {0.36f, 0.26f, 0.19f}, {0.12f, 0.1f, 0.08f}, 40);
    gen::writeModel(root, folder, "Rail01", mesh, {head, web}, "two rails of one 10 m track segment");
}

// ---- the bed

void addSleepers(shapes::Builder& b)
{
    const float spacing = 2 * halfLength / sleepersPerSegment;
    for (int i = 0; i < sleepersPerSegment; ++i) {
        const float y = -halfLength + spacing * (i + 0.5f);
        // A slight taper: narrower on top, as cast concrete sleepers are.
        const float top = sleeperHalfWidth - 4, bottom = sleeperHalfWidth;
        const float x0 = -sleeperHalfLength, x1 = sleeperHalfLength, zt = sleeperTop, zb = sleeperBottom;
        const float tu0 = atlasU(sleeperTopColumn, 0.05f), tu1 = atlasU(sleeperTopColumn, 0.95f);
        // Top: the sleeper's length runs down the atlas column.
        b.quad({x0, y - top, zt}, {x1, y - top, zt}, {x1, y + top, zt}, {x0, y + top, zt}, {tu0, 0}, {tu0, 1},
               {tu1, 1}, {tu1, 0});
        const float su0 = atlasU(sleeperSideColumn, 0.1f), su1 = atlasU(sleeperSideColumn, 0.9f);
        // The two long sides (toward -Y and +Y), the concrete picture, then the two ends.
        b.quad({x0, y - bottom, zb}, {x1, y - bottom, zb}, {x1, y - top, zt}, {x0, y - top, zt}, {su0, 0}, {su0, 1},
               {su1, 1}, {su1, 0});
        b.quad({x1, y + bottom, zb}, {x0, y + bottom, zb}, {x0, y + top, zt}, {x1, y + top, zt}, {su0, 1}, {su0, 0},
               {su1, 0}, {su1, 1});
        b.quad({x1, y - bottom, zb}, {x1, y + bottom, zb}, {x1, y + top, zt}, {x1, y - top, zt}, {su0, 0.0f},
               {su0, 0.1f}, {su1, 0.1f}, {su1, 0.0f});
        b.quad({x0, y + bottom, zb}, {x0, y - bottom, zb}, {x0, y - top, zt}, {x0, y + top, zt}, {su0, 0.0f},
               {su0, 0.1f}, {su1, 0.1f}, {su1, 0.0f});
    }
}

// The bed's cross-section from the left edge over the ballast to the right edge and under the
// deck back, each edge with its atlas column.
void addBed(shapes::Builder& b)
{
    struct Edge {
        Vec2 from;
        int column; // 0: ballast, 1: concrete
    };
    const float deckTop = ballastTop - 66, walkOuter = 490, edge = 505, deckBottom = deckTop - 110;
    const float lip = ballastTop - 30;
    const std::vector<Edge> section = {
        {{-edge, deckBottom}, 1},  {{edge, deckBottom}, 1},  {{edge, lip}, 1},         {{walkOuter, lip}, 1},
        {{walkOuter, deckTop}, 1}, {{420, deckTop}, 0},      {{300, ballastTop}, 0},   {{-300, ballastTop}, 0},
        {{-420, deckTop}, 1},      {{-walkOuter, deckTop}, 1}, {{-walkOuter, lip}, 1}, {{-edge, lip}, 1},
    };
    // Lengths of the runs of each column, so that each run spans its column once.
    const size_t n = section.size();
    std::vector<float> start(n), total(2, 0);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = section[i].from, q = section[(i + 1) % n].from;
        start[i] = total[static_cast<size_t>(section[i].column)];
        total[static_cast<size_t>(section[i].column)] += std::hypot(q.u - p.u, q.v - p.v);
    }
    const float v0 = 0, v1 = 2 * halfLength / trackRepeat;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = section[i].from, q = section[(i + 1) % n].from;
        const int c = section[i].column;
        const float* column = c == 0 ? ballastColumn : concreteColumn;
        const float len = std::hypot(q.u - p.u, q.v - p.v);
        const float ua = atlasU(column, start[i] / total[static_cast<size_t>(c)]);
        const float ub = atlasU(column, (start[i] + len) / total[static_cast<size_t>(c)]);
        // Counter-clockwise seen from -Y: the outward side faces away from the section's inside.
        const Vec3 a{p.u, -halfLength, p.v}, bq{q.u, -halfLength, q.v}, cq{q.u, halfLength, q.v},
            d{p.u, halfLength, p.v};
        b.quad(a, d, cq, bq, {ua, v0}, {ua, v1}, {ub, v1}, {ub, v0});
    }
    // End faces, so the last segment of a track shows a solid bed; where two segments meet the
    // faces lie back to back inside the bed. The section splits into convex pieces: the deck
    // slab, its two upstands and the ballast on top.
    struct Piece {
        Vec2 lo, hi;     // a rectangle, or
        float topHalf;   // for the ballast: half its top width (0: a rectangle)
        int column;
    };
    const Piece pieces[] = {
        {{-edge, deckBottom}, {edge, deckTop}, 0, 1},
        {{-edge, deckTop}, {-walkOuter, lip}, 0, 1},
        {{walkOuter, deckTop}, {edge, lip}, 0, 1},
        {{-420, deckTop}, {420, ballastTop}, 300, 0},
    };
    for (const Piece& piece : pieces) {
        const float* column = piece.column == 0 ? ballastColumn : concreteColumn;
        const float topLo = piece.topHalf > 0 ? -piece.topHalf : piece.lo.u;
        const float topHi = piece.topHalf > 0 ? piece.topHalf : piece.hi.u;
        const auto uv = [&](float x, float z) {
            return Vec2{atlasU(column, 0.5f + 0.5f * x / edge), (z - deckBottom) / trackRepeat};
        };
        for (float y : {-halfLength, halfLength}) {
            const Vec3 p0{piece.lo.u, y, piece.lo.v}, p1{piece.hi.u, y, piece.lo.v}, p2{topHi, y, piece.hi.v},
                p3{topLo, y, piece.hi.v};
            const Vec2 t0 = uv(p0.x, p0.z), t1 = uv(p1.x, p1.z), t2 = uv(p2.x, p2.z), t3 = uv(p3.x, p3.z);
            if (y < 0)
                b.quad(p0, p1, p2, p3, t0, t1, t2, t3); // faces -Y
            else
                b.quad(p1, p0, p3, p2, t1, t0, t3, t2); // faces +Y
        }
    }
}

// ---- the atlas

Color ballastPixel(float x, float y)
{
    // Stones of about 5 cm (5 px), grey with a little warmth, darker in the gaps between them.
    const paint::Cells c = paint::cells(x, y, 5.5f, 0, atlasHeight / 5, 11);
    // NOTE: the cell period must divide the texture height, so the column repeats seamlessly.
    const float gap = shapes::smoothstep(0.0f, 0.35f, c.second - c.nearest);
    // Kept low in contrast: the texture is drawn with nearest filtering and no mipmaps, and far
    // segments would shimmer.
    const float tone = 0.47f + 0.15f * c.id + 0.06f * paint::fractal(x, y, 8, 2, 0, atlasHeight / 8, 3);
    const float warm = 0.04f * (paint::hash(static_cast<int>(c.id * 1e6f), 0, 5) - 0.5f);
    Color stone = paint::rgb(tone * (1.02f + warm), tone * 0.98f, tone * (0.93f - warm));
    // Brake and rail dust stains the ballast brown near the rails.
    const float across = x / (ballastColumn[1] - ballastColumn[0]);
    const float dust = std::exp(-std::pow((std::fabs(across - 0.5f) - 0.17f) / 0.09f, 2.0f));
    stone = gen::mix(stone, paint::rgb(0.36f, 0.26f, 0.19f), 0.45f * dust);
    return paint::scale(stone, 0.68f + 0.32f * gap);
}

Color concretePixel(float x, float y, uint32_t seed)
{
    const float n = paint::fractal(x, y, 16, 4, 0, atlasHeight / 16, seed);
    const float speck = paint::hash(static_cast<int>(x), static_cast<int>(y), seed + 5);
    const float tone = 0.56f + 0.12f * n + 0.04f * speck;
    return paint::rgb(tone, tone * 0.98f, tone * 0.94f);
}

// The sleeper's top: its 2.6 m run down the column (y), 280 mm across (x). Rubber pads and
// clips where the rails sit.
Color sleeperTopPixel(float x, float y)
{
    const float along = y / atlasHeight * 2 * sleeperHalfLength - sleeperHalfLength; // model units
    const float across = (x / (sleeperTopColumn[1] - sleeperTopColumn[0]) - 0.5f) * 2 * (sleeperHalfWidth - 4);
    Color c = concretePixel(x + sleeperTopColumn[0], y, 21);
    for (float rail : {-railCentre, railCentre}) {
        const float d = std::fabs(along - rail);
        if (d < 17 && std::fabs(across) < 20)
            c = paint::rgb(0.08f, 0.08f, 0.09f); // rail pad
        // Spring clips on both sides of the rail foot, a dark steel loop each.
        const float clip = std::fabs(d - 22);
        if (clip < 5 && std::fabs(across) < 11)
            c = std::fabs(across) < 7 && clip < 2.5f ? paint::rgb(0.14f, 0.12f, 0.11f) : paint::rgb(0.3f, 0.27f, 0.24f);
        if (d > 26 && d < 32 && std::fabs(across) < 14)
            c = paint::rgb(0.36f, 0.34f, 0.33f); // cast-in shoulder
    }
    // Worn, darker ends.
    const float end = shapes::smoothstep(sleeperHalfLength - 20, sleeperHalfLength, std::fabs(along));
    return paint::scale(c, 1.0f - 0.2f * end);
}

gen::Image makeAtlas()
{
    gen::Image image(atlasWidth, atlasHeight);
    for (int y = 0; y < atlasHeight; ++y)
        for (int x = 0; x < atlasWidth; ++x) {
            const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            Color c;
            if (fx < ballastColumn[1])
                c = ballastPixel(fx, fy);
            else if (fx < concreteColumn[1])
                c = concretePixel(fx, fy, 17);
            else if (fx < sleeperTopColumn[1])
                c = sleeperTopPixel(fx - sleeperTopColumn[0], fy);
            else
                c = paint::scale(concretePixel(fx, fy, 23), 0.92f);
            image.at(x, y) = c;
        }
    return image;
}

void writeBed(const std::string& root)
{
    shapes::Builder b;
    b.material("track_bed");
    addBed(b);
    addSleepers(b);
    gen::Mesh mesh;
    b.emit(mesh);
    const gen::Material bed =
        shapes::makeMaterial("track_bed", {0.6f, 0.6f, 0.6f}, {0.9f, 0.9f, 0.9f}, {0.05f, 0.05f, 0.05f}, 128, atlasPath);
    gen::writePNG(root, atlasPath, makeAtlas());
    gen::writeModel(root, folder, "Rail01Carriage01", mesh, {bed}, "track bed of one 10 m segment: sleepers, ballast, deck");
}

} // namespace

int main(int argc, char** argv)
{
    const std::string root = argc > 1 ? argv[1] : ".";
    writeRails(root);
    writeBed(root);
    return 0;
}
