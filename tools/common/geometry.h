// Small vector and matrix types for the data generators.
#pragma once

#include <cmath>

namespace gen {

// Texture coordinates; both start at zero.
struct Vec2 {
    float u = 0, v = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return a * s; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// Returns the unit vector along a; a zero-length input gives +z instead of dividing by zero, e.g.
// normalize({0,0,0}) is {0,0,1}.
inline Vec3 normalize(Vec3 a)
{
    const float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{0, 0, 1};
}
// t = 0 gives a and t = 1 gives b; t outside 0..1 extrapolates along the same line.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

constexpr float pi = 3.14159265358979323846f;

// An affine transform: a 3x3 linear part (rows) and a translation.
struct Transform {
    // The linear part starts as the identity and t as zero, so a default Transform leaves every
    // point where it is.
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 t;

    // Points get the translation; linear() alone is for directions, which must not move.
    Vec3 point(Vec3 p) const { return linear(p) + t; }
    Vec3 linear(Vec3 p) const
    {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z, m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
    // Normals go through the inverse transpose, so non-uniform scales keep them perpendicular.
    Vec3 normal(Vec3 n) const
    {
        // The c values are the cofactors of m, so the sums below multiply the cofactor matrix by
        // n.
        const float c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
        const float c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
        const float c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
        const float c10 = m[0][2] * m[2][1] - m[0][1] * m[2][2];
        const float c11 = m[0][0] * m[2][2] - m[0][2] * m[2][0];
        const float c12 = m[0][1] * m[2][0] - m[0][0] * m[2][1];
        const float c20 = m[0][1] * m[1][2] - m[0][2] * m[1][1];
        const float c21 = m[0][2] * m[1][0] - m[0][0] * m[1][2];
        const float c22 = m[0][0] * m[1][1] - m[0][1] * m[1][0];
        // The cofactor matrix is the inverse transpose times the determinant; only the direction counts.
        Vec3 r{c00 * n.x + c01 * n.y + c02 * n.z, c10 * n.x + c11 * n.y + c12 * n.z,
               c20 * n.x + c21 * n.y + c22 * n.z};
        const float det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
        // Dividing by a negative determinant would reverse the direction, so the sign is applied
        // here instead; e.g. scale({-1,1,1}) has det -1 and turns normal (1,0,0) into (-1,0,0),
        // matching the mirrored surface.
        return normalize(det < 0 ? -r : r);
    }

    // Expansion along row 0, the same value as det inside normal(); a negative result means the
    // transform mirrors.
    float determinant() const
    {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    }

    // this * other: other is applied first.
    Transform operator*(const Transform& o) const
    {
        Transform r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        // The translation is point(o.t) because (this*o)(p) = M(O p + o.t) + t; e.g.
        // translate({1,0,0}) * scale({2,2,2}) maps (1,0,0) to (3,0,0).
        r.t = point(o.t);
        return r;
    }

    static Transform translate(Vec3 d)
    {
        Transform r;
        r.t = d;
        return r;
    }
    static Transform scale(Vec3 s)
    {
        Transform r;
        r.m[0][0] = s.x;
        r.m[1][1] = s.y;
        r.m[2][2] = s.z;
        return r;
    }
    // Rotation by degrees about a unit axis, right-handed.
    static Transform rotate(float degrees, Vec3 axis)
    {
        // The axis is normalised first, so its length doesn't scale the result; a zero axis
        // becomes +z through normalize.
        const Vec3 a = normalize(axis);
        // Rodrigues' rotation with k = 1 - cos; e.g. rotate(90, {0,0,1}) gives m[0][0] = 0 and
        // m[1][0] = 1, mapping (1,0,0) to (0,1,0).
        const float r = degrees * pi / 180.0f, c = std::cos(r), s = std::sin(r), k = 1 - c;
        Transform t;
        t.m[0][0] = a.x * a.x * k + c;
        t.m[0][1] = a.x * a.y * k - a.z * s;
        t.m[0][2] = a.x * a.z * k + a.y * s;
        t.m[1][0] = a.y * a.x * k + a.z * s;
        t.m[1][1] = a.y * a.y * k + c;
        t.m[1][2] = a.y * a.z * k - a.x * s;
        t.m[2][0] = a.z * a.x * k - a.y * s;
        t.m[2][1] = a.z * a.y * k + a.x * s;
        t.m[2][2] = a.z * a.z * k + c;
        return t;
    }
};

} // namespace gen
