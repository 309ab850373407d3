/*
 * Collects triangles into per-material groups and stores every corner in model space, after the
 * current transform. Each primitive (flat, quad, box, beam, cylinder, extrudeY) comes down to
 * triangle. triangle drops near-zero-area triangles and, when a chooser is set, moves each
 * triangle to a material named from its face normal. material and groupFor keep `current` as an
 * index into the groups, which stay in first-use order. emit then writes each non-empty group's
 * triangles to the mesh under its name.
 */
#include "shapes.h"

#include <cmath>

namespace shapes {

// Searches linearly by name and appends an empty group on a miss, so names stay unique; the
// push_back can move the vector, so references taken earlier may no longer be valid.
Builder::Group& Builder::groupFor(const std::string& name)
{
    for (Group& g : materials)
        if (g.name == name)
            return g;
    materials.push_back({name, {}});
    return materials.back();
}

void Builder::material(const std::string& name)
{
    groupFor(name);
    // Names are unique, so exactly one index matches and becomes current.
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].name == name)
            current = i;
}

void Builder::shadeBy(std::function<std::string(const std::string&, Vec3)> f) { chooser = std::move(f); }

void Builder::triangle(const Corner& a, const Corner& b, const Corner& c)
{
    Corner t[3] = {a, b, c};
    for (Corner& k : t) {
        // Normals go through transform.normal, not point, so non-uniform scales keep them
        // perpendicular to the surface.
        k.position = transform.point(k.position);
        k.normal = transform.normal(k.normal);
    }
    // Zero-area triangles add nothing but cost a draw; leave them out.
    const Vec3 n = gen::cross(t[1].position - t[0].position, t[2].position - t[0].position);
    // The cross product's length is twice the area, measured after the transform, so a scale can
    // push a triangle under this threshold.
    if (gen::length(n) < 1e-7f)
        return;
    Group* g = &materials[current];
    if (chooser) {
        // The chooser sees the face normal from the winding, not the corner normals, so smooth
        // shapes still pick one material per triangle.
        const std::string name = chooser(materials[current].name, gen::normalize(n));
        const size_t keep = current;
        g = &groupFor(name);
        current = keep; // groupFor may have grown the list; the index stays valid
    }
    // Corners are stored in threes; emit and triangleCount depend on that.
    g->corners.insert(g->corners.end(), t, t + 3);
}

void Builder::flat(Vec3 a, Vec3 b, Vec3 c, Vec2 ta, Vec2 tb, Vec2 tc)
{
    // With a-b-c counter-clockwise, the right-hand cross product points outward.
    const Vec3 n = gen::normalize(gen::cross(b - a, c - a));
    triangle({a, n, ta}, {b, n, tb}, {c, n, tc});
}

void Builder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ta, Vec2 tb, Vec2 tc, Vec2 td)
{
    // Splits along the a-c diagonal; both halves keep a-b-c-d's winding.
    flat(a, b, c, ta, tb, tc);
    flat(a, c, d, ta, tc, td);
}

void Builder::box(Vec3 lo, Vec3 hi, int faces, float s)
{
    // Index bit 0 picks hi.x, bit 1 picks hi.y (with bit 0 flipped for 2 and 3, going round the
    // face), and the upper four lie at hi.z.
    const Vec3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                       {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    const auto uvXY = [&](Vec3 q) { return Vec2{q.x * s, q.y * s}; };
    const auto uvXZ = [&](Vec3 q) { return Vec2{q.x * s, q.z * s}; };
    const auto uvYZ = [&](Vec3 q) { return Vec2{q.y * s, q.z * s}; };
    // Corner orders wind outward: for minusZ, cross(p3-p0, p2-p0) has z = -dx*dy, which is
    // negative.
    if (faces & minusZ)
        quad(p[0], p[3], p[2], p[1], uvXY(p[0]), uvXY(p[3]), uvXY(p[2]), uvXY(p[1]));
    if (faces & plusZ)
        quad(p[4], p[5], p[6], p[7], uvXY(p[4]), uvXY(p[5]), uvXY(p[6]), uvXY(p[7]));
    if (faces & minusY)
        quad(p[0], p[1], p[5], p[4], uvXZ(p[0]), uvXZ(p[1]), uvXZ(p[5]), uvXZ(p[4]));
    if (faces & plusY)
        quad(p[2], p[3], p[7], p[6], uvXZ(p[2]), uvXZ(p[3]), uvXZ(p[7]), uvXZ(p[6]));
    if (faces & plusX)
        quad(p[1], p[2], p[6], p[5], uvYZ(p[1]), uvYZ(p[2]), uvYZ(p[6]), uvYZ(p[5]));
    if (faces & minusX)
        quad(p[3], p[0], p[4], p[7], uvYZ(p[3]), uvYZ(p[0]), uvYZ(p[4]), uvYZ(p[7]));
}

namespace {

// Two unit vectors perpendicular to d and to each other.
void basis(Vec3 d, Vec3& u, Vec3& v)
{
    // The helper must not be near-parallel to d, or the cross product would shrink toward zero.
    const Vec3 helper = std::fabs(d.z) < 0.9f ? Vec3{0, 0, 1} : Vec3{1, 0, 0};
    u = gen::normalize(gen::cross(helper, d));
    v = gen::cross(d, u);
}

} // namespace

void Builder::beam(Vec3 a, Vec3 b, float w, bool ends)
{
    const Vec3 d = gen::normalize(b - a);
    Vec3 u, v;
    basis(d, u, v);
    const float h = w * 0.5f;
    // Offsets reach the square's corners in order around d, each h along both u and v.
    const Vec3 off[4] = {(u + v) * h, (v - u) * h, (-u - v) * h, (u - v) * h};
    for (int i = 0; i < 4; ++i) {
        const Vec3 o0 = off[i], o1 = off[(i + 1) % 4];
        quad(a + o0, a + o1, b + o1, b + o0);
    }
    if (ends) {
        // Reversed order makes the cap at a face away from b.
        quad(a + off[3], a + off[2], a + off[1], a + off[0]);
        quad(b + off[0], b + off[1], b + off[2], b + off[3]);
    }
}

void Builder::cylinder(Vec3 a, Vec3 b, float ra, float rb, int segments, bool capA, bool capB)
{
    const Vec3 d = b - a, axis = gen::normalize(d);
    const float len = gen::length(d);
    Vec3 u, v;
    basis(axis, u, v);
    // The side's normal leans toward the narrower end of a cone.
    const float slope = (ra - rb) / (len > 0 ? len : 1);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * gen::pi * i / segments, a1 = 2 * gen::pi * (i + 1) / segments;
        const Vec3 r0 = u * std::cos(a0) + v * std::sin(a0), r1 = u * std::cos(a1) + v * std::sin(a1);
        const Vec3 n0 = gen::normalize(r0 + axis * slope), n1 = gen::normalize(r1 + axis * slope);
        const Vec2 t00{float(i) / segments, 0}, t10{float(i + 1) / segments, 0};
        const Vec2 t01{float(i) / segments, 1}, t11{float(i + 1) / segments, 1};
        const Corner c0{a + r0 * ra, n0, t00}, c1{a + r1 * ra, n1, t10};
        const Corner c2{b + r1 * rb, n1, t11}, c3{b + r0 * rb, n0, t01};
        // A zero radius makes that triangle degenerate, so the cone's tip gets one triangle per
        // segment.
        if (ra > 0)
            triangle(c0, c1, c2);
        if (rb > 0)
            triangle(c0, c2, c3);
        // Caps are fans from the axis point; the corner order at a is reversed so the cap faces
        // away from b.
        if (capA && ra > 0)
            flat(a, a + r1 * ra, a + r0 * ra);
        if (capB && rb > 0)
            flat(b, b + r0 * rb, b + r1 * rb);
    }
}

void Builder::extrudeY(const std::vector<Vec2>& profile, float y0, float y1, float creaseDegrees, float s, bool caps,
                       const std::vector<std::string>& edgeMaterials)
{
    // edgeMaterials switches the material; restoring it afterwards keeps the caps and later shapes
    // on the caller's material.
    const std::string keep = currentMaterial();
    const size_t n = profile.size();
    // For 30 degrees, creaseCos is about 0.866: normals closer than 30 degrees get averaged.
    const float creaseCos = std::cos(creaseDegrees * gen::pi / 180.0f);
    // Edge i runs from point i to point i + 1; its outward normal, for a profile running
    // counter-clockwise seen from -Y, is (dz, -dx) in (x, z).
    std::vector<Vec3> edgeNormal(n);
    std::vector<float> along(n + 1, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = profile[i], q = profile[(i + 1) % n];
        edgeNormal[i] = gen::normalize(Vec3{q.v - p.v, 0, -(q.u - p.u)});
        // along[n] is the whole perimeter, closing edge included, so u runs continuously around
        // the profile.
        along[i + 1] = along[i] + std::hypot(q.u - p.u, q.v - p.v);
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t prev = (i + n - 1) % n, next = (i + 1) % n;
        // Corner normals: averaged with a neighbouring edge when the angle there is small.
        Vec3 na = edgeNormal[i], nb = edgeNormal[i];
        if (gen::dot(edgeNormal[prev], edgeNormal[i]) > creaseCos)
            na = gen::normalize(edgeNormal[prev] + edgeNormal[i]);
        if (gen::dot(edgeNormal[next], edgeNormal[i]) > creaseCos)
            nb = gen::normalize(edgeNormal[next] + edgeNormal[i]);
        const Vec2 p = profile[i], q = profile[next];
        // Edges past the list's end keep whatever material was set last.
        if (i < edgeMaterials.size())
            material(edgeMaterials[i]);
        const Corner a{{p.u, y0, p.v}, na, {along[i] * s, y0 * s}};
        const Corner b{{q.u, y0, q.v}, nb, {along[i + 1] * s, y0 * s}};
        const Corner c{{q.u, y1, q.v}, nb, {along[i + 1] * s, y1 * s}};
        const Corner d{{p.u, y1, p.v}, na, {along[i] * s, y1 * s}};
        triangle(a, c, b);
        triangle(a, d, c);
    }
    material(keep);
    if (caps)
        for (size_t i = 1; i + 1 < n; ++i) {
            const Vec2 p0 = profile[0], p1 = profile[i], p2 = profile[i + 1];
            flat({p0.u, y0, p0.v}, {p1.u, y0, p1.v}, {p2.u, y0, p2.v});
            flat({p0.u, y1, p0.v}, {p2.u, y1, p2.v}, {p1.u, y1, p1.v});
        }
}

size_t Builder::triangleCount() const
{
    size_t count = 0;
    for (const Group& g : materials)
        count += g.corners.size() / 3;
    return count;
}

void Builder::emit(gen::Mesh& mesh) const
{
    for (const Group& g : materials) {
        if (g.corners.empty())
            continue;
        mesh.useMaterial(g.name);
        for (size_t i = 0; i + 2 < g.corners.size(); i += 3) {
            const Corner& a = g.corners[i];
            const Corner& b = g.corners[i + 1];
            const Corner& c = g.corners[i + 2];
            mesh.triangle(a.position, b.position, c.position, a.normal, b.normal, c.normal, a.uv, b.uv, c.uv);
        }
    }
}

} // namespace shapes
