/*
 * Turns each stroke's 2D centre line into a closed tube of triangles in a gen::Mesh. sectionsOf
 * walks the line and produces cross-section placements: a swept half turn at each end, one
 * stretched mitre section at each gentle bend and a fan of sections at each sharp one.
 * extrudeStroke places the eight-sided chamfered profile at every section and joins each
 * consecutive pair with two triangles per selected facet, so the mesh's current transform and
 * material apply to all of them.
 */
#include "extrude.h"

#include <cmath>

namespace font {

namespace {

using gen::Vec3;

// Turns sharper than this get a round joint instead of a mitre (a mitre's width grows as 1/cos).
constexpr float maxMitreDegrees = 40.0f;
// Each cap turns in 180 / 45 = 4 steps, giving 5 sections per end.
constexpr float capStepDegrees = 45.0f;

// One placement of the profile: its centre, the direction its width runs along, and a widening
// factor for mitres.
struct Section {
    Vec2 centre;
    Vec2 across; // unit, in the text plane, to the stroke's left
    float stretch = 1; // mitre widening along `across`
};

// A zero-length direction, from repeated points, falls back to +u instead of dividing by zero.
Vec2 unit(Vec2 a)
{
    const float l = std::sqrt(a.u * a.u + a.v * a.v);
    return l > 0 ? Vec2{a.u / l, a.v / l} : Vec2{1, 0};
}
// Rotates 90 degrees counter-clockwise.
Vec2 leftOf(Vec2 d) { return {-d.v, d.u}; }
Vec2 rotated(Vec2 a, float degrees)
{
    const float r = degrees * gen::pi / 180.0f, c = std::cos(r), s = std::sin(r);
    return {a.u * c - a.v * s, a.u * s + a.v * c};
}

std::vector<Section> sectionsOf(const std::vector<Vec2>& points)
{
    std::vector<Vec2> dirs;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        dirs.push_back(unit({points[i + 1].u - points[i].u, points[i + 1].v - points[i].v}));
    // A stroke of one point has no segments, so +v is used as its direction and the two caps form
    // a round dot.
    if (dirs.empty())
        dirs.push_back({0, 1});

    std::vector<Section> out;
    // Start: half a turn around the first point closes the tube's start.
    const int capSteps = static_cast<int>(180.0f / capStepDegrees);
    // The profile spans both sides of its centre, so turning its across vector through 180 degrees
    // about the point sweeps a full round end.
    for (int k = 0; k <= capSteps; ++k)
        out.push_back({points.front(), rotated(leftOf(dirs.front()), -180.0f + capStepDegrees * k), 1});
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const Vec2 a = dirs[i - 1], b = dirs[i];
        // Signed turn in degrees from atan2 of the cross and dot products; positive is
        // counter-clockwise.
        const float turn = std::atan2(a.u * b.v - a.v * b.u, a.u * b.u + a.v * b.v) * 180.0f / gen::pi;
        if (std::fabs(turn) <= maxMitreDegrees) {
            const Vec2 n = unit({leftOf(a).u + leftOf(b).u, leftOf(a).v + leftOf(b).v});
            // The bisector section is widened by 1/cos(turn/2) so both sides' edges keep the full
            // width; e.g. a 40-degree turn stretches by about 1.064.
            out.push_back({points[i], n, 1.0f / std::cos(turn * 0.5f * gen::pi / 180.0f)});
        } else {
            // E.g. a 90-degree turn gives ceil(2.25) = 3 steps: sections at 0, 30, 60 and 90
            // degrees, the last along leftOf(b).
            const int steps = static_cast<int>(std::ceil(std::fabs(turn) / maxMitreDegrees));
            for (int k = 0; k <= steps; ++k)
                out.push_back({points[i], rotated(leftOf(a), turn * k / steps), 1});
        }
    }
    for (int k = 0; k <= capSteps; ++k)
        out.push_back({points.size() > 1 ? points.back() : points.front(),
                       rotated(leftOf(dirs.back()), capStepDegrees * k), 1});
    return out;
}

} // namespace

void extrudeStroke(gen::Mesh& mesh, const Stroke& stroke, const TubeStyle& style, unsigned facets)
{
    // Half width, half depth and chamfer; with chamfer 0 the bevel facets have zero width and emit
    // drops their triangles.
    const float a = style.width * 0.5f, b = style.depth * 0.5f, c = style.chamfer;
    // The chamfered rectangle, counter-clockwise in (across, z), and the outward normal of the
    // facet from corner k to corner k + 1.
    const Vec2 corners[8] = {{a, -b + c}, {a, b - c}, {a - c, b}, {-a + c, b},
                             {-a, b - c}, {-a, -b + c}, {-a + c, -b}, {a - c, -b}};
    const float h = std::sqrt(0.5f);
    const Vec2 facetNormals[8] = {{1, 0}, {h, h}, {0, 1}, {-h, h}, {-1, 0}, {-h, -h}, {0, -1}, {h, -h}};

    const std::vector<Section> sections = sectionsOf(stroke.points);
    const auto position = [&](const Section& s, int k) {
        const float u = corners[k].u * s.stretch;
        // Only the across offset is stretched at a mitre; z stays the profile's own coordinate.
        return Vec3{s.centre.u + s.across.u * u, s.centre.v + s.across.v * u, corners[k].v};
    };
    const auto normal = [&](const Section& s, int f) {
        return gen::normalize(
            Vec3{s.across.u * facetNormals[f].u, s.across.v * facetNormals[f].u, facetNormals[f].v});
    };
    for (size_t i = 0; i + 1 < sections.size(); ++i) {
        const Section& s0 = sections[i];
        const Section& s1 = sections[i + 1];
        for (int f = 0; f < 8; ++f) {
            // Facet 2 lies on z = +b (front) and facet 6 on z = -b (back); the other six are sides
            // and bevels.
            const unsigned kind = f == 2 ? facetFront : f == 6 ? facetBack : facetSides;
            if (!(facets & kind))
                continue;
            const int g = (f + 1) % 8;
            const Vec3 p00 = position(s0, f), p01 = position(s0, g), p11 = position(s1, g), p10 = position(s1, f);
            const Vec3 n0 = normal(s0, f), n1 = normal(s1, f);
            // Wind each triangle counter-clockwise seen from the side its normal points to.
            const auto emit = [&](Vec3 p, Vec3 q, Vec3 r, Vec3 np, Vec3 nq, Vec3 nr) {
                const Vec3 geometric = gen::cross(q - p, r - p);
                // Skips triangles of near-zero area, such as collapsed bevels or facets between
                // sections that coincide.
                if (gen::length(geometric) < 1e-9f)
                    return;
                // Swaps two corners when the geometric normal opposes the summed corner normals.
                if (gen::dot(geometric, np + nq + nr) >= 0)
                    mesh.triangle(p, q, r, np, nq, nr);
                else
                    mesh.triangle(p, r, q, np, nr, nq);
            };
            emit(p00, p01, p11, n0, n0, n1);
            emit(p00, p11, p10, n0, n1, n1);
        }
    }
}

void extrudeStrokes(gen::Mesh& mesh, const std::vector<Stroke>& strokes, const TubeStyle& style, unsigned facets)
{
    for (const Stroke& s : strokes)
        extrudeStroke(mesh, s, style, facets);
}

} // namespace font
