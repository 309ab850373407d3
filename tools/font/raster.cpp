/*
 * Builds a capped distance field from stroke centre lines by testing each segment against every
 * pixel in its padded bounding box, and turns those distances into anti-aliased coverage. toPixels
 * maps em-space strokes into the pixel space the field expects.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace font {

namespace {

float segmentDistance(float px, float py, Vec2 a, Vec2 b)
{
    const float dx = b.u - a.u, dy = b.v - a.v;
    const float len2 = dx * dx + dy * dy;
    // Projects the pixel centre onto the segment and clamps t to 0..1 so the nearest point stays
    // on it; a zero-length segment measures to a.
    float t = len2 > 0 ? ((px - a.u) * dx + (py - a.v) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.u + dx * t - px, ey = a.v + dy * t - py;
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

DistanceField::DistanceField(const std::vector<Stroke>& strokes, int width, int height, float maxDistance)
    : w(width), h(height), values(static_cast<size_t>(width) * static_cast<size_t>(height), maxDistance)
{
    for (const Stroke& s : strokes) {
        if (s.points.empty())
            continue;
        // A stroke of one point is a dot: the segment from the point to itself.
        const size_t segments = std::max<size_t>(1, s.points.size() - 1);
        for (size_t i = 0; i < segments; ++i) {
            const Vec2 a = s.points[i];
            const Vec2 b = s.points[std::min(i + 1, s.points.size() - 1)];
            // Only pixels within maxDistance of the segment's bounding box can fall below the
            // initial cap, so the scan is limited to that box, clipped to the image.
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.u, b.u) - maxDistance)));
            const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(a.u, b.u) + maxDistance)));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.v, b.v) - maxDistance)));
            const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(a.v, b.v) + maxDistance)));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    float& v = values[static_cast<size_t>(y) * w + x];
                    v = std::min(v, segmentDistance(x + 0.5f, y + 0.5f, a, b));
                }
        }
    }
}

float DistanceField::coverage(int x, int y, float halfWidth) const
{
    // A one-pixel ramp centred on the stroke edge: with halfWidth 3, distance 2.5 gives 1, 3 gives
    // 0.5 and 3.5 gives 0.
    return std::clamp(halfWidth - at(x, y) + 0.5f, 0.0f, 1.0f);
}

// Takes strokes by value and returns the mapped copy; y is negated because em space runs up and
// pixel rows run down.
std::vector<Stroke> toPixels(std::vector<Stroke> strokes, float scale, float originX, float baseline)
{
    for (Stroke& s : strokes)
        for (Vec2& p : s.points)
            p = {originX + p.u * scale, baseline - p.v * scale};
    return strokes;
}

} // namespace font
