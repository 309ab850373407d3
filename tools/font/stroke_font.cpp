/*
 * Lays out text as stroke centre lines from a built-in glyph table drawn in em units, with the
 * baseline at y = 0 and capitals 1 high. Each glyph is a list of polylines made from straight
 * points and sampled elliptic arcs, and glyphs() builds the table once on first use. layoutText
 * places glyphs left to right and tags each stroke with its letter index; textWidth and
 * placeStrokes then measure and position the result for the extrusion and raster code.
 */
#include "stroke_font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace font {

namespace {

// Room between two glyphs' centre lines: one stroke width and a gap.
constexpr float letterGap = 0.36f;
// A space adds only this advance and the next glyph still adds letterGap, so the span between two
// words' facing centre lines is 0.55 + 0.36 + spacing.
constexpr float spaceAdvance = 0.55f;
// Arcs are sampled in steps of at most this many degrees: smooth enough for mitred joints.
constexpr float arcStepDegrees = 15.0f;

// width is how far the glyph's centre lines reach right of x = 0, without stroke thickness; a
// single stem like 'I' has width 0.
struct Glyph {
    float width = 0;
    std::vector<std::vector<Vec2>> strokes;
};

// Builds one centre line from straight pieces and elliptic arcs.
class Path {
public:
    Path& to(float x, float y)
    {
        const Vec2 p{x, y};
        // Consecutive points within 1e-5 are merged, so an arc starting where the previous piece
        // ended doesn't repeat that point and leave a zero-length segment.
        if (points.empty() || std::fabs(points.back().u - x) > 1e-5f || std::fabs(points.back().v - y) > 1e-5f)
            points.push_back(p);
        return *this;
    }
    // Arc of the ellipse around (cx, cy) from angle a0 to a1 in degrees (counter-clockwise when
    // a1 > a0), both ends included.
    Path& arc(float cx, float cy, float rx, float ry, float a0, float a1)
    {
        // At least one step; e.g. 50 to 310 degrees spans 260, giving ceil(17.3) = 18 steps and 19
        // points.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(a1 - a0) / arcStepDegrees)));
        for (int i = 0; i <= steps; ++i) {
            const float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * gen::pi / 180.0f;
            // The first arc point often equals the previous end; in 'B' the arc from 90 degrees
            // starts at (0.34, 1), which to() then drops.
            to(cx + rx * std::cos(a), cy + ry * std::sin(a));
        }
        return *this;
    }
    std::vector<Vec2> points;
};

// Lets a brace list of points become one stroke inside the table's nested initialisers.
std::vector<Vec2> line(std::initializer_list<Vec2> points) { return points; }

const std::map<char, Glyph>& glyphs()
{
    // A static local initialised by a lambda: built on the first call, then shared by every later
    // call.
    static const std::map<char, Glyph> table = [] {
        std::map<char, Glyph> g;
        // Each entry is {width, strokes}; every stroke is a separate centre line and becomes its
        // own tube or chain of distance segments.
        g['A'] = {0.62f, {line({{0, 0}, {0.25f, 1}, {0.37f, 1}, {0.62f, 0}}), line({{0.1f, 0.36f}, {0.52f, 0.36f}})}};
        g['B'] = {0.60f,
                  {line({{0, 0}, {0, 1}}),
                   Path().to(0, 1).to(0.34f, 1).arc(0.34f, 0.76f, 0.22f, 0.24f, 90, -90).to(0, 0.52f).points,
                   Path().to(0, 0.52f).to(0.34f, 0.52f).arc(0.34f, 0.26f, 0.26f, 0.26f, 90, -90).to(0, 0).points}};
        g['C'] = {0.60f, {Path().arc(0.34f, 0.5f, 0.34f, 0.5f, 50, 310).points}};
        g['D'] = {0.62f,
                  {Path().to(0, 0).to(0, 1).to(0.2f, 1).arc(0.2f, 0.5f, 0.42f, 0.5f, 90, -90).to(0, 0).points}};
        g['E'] = {0.52f, {line({{0.52f, 1}, {0, 1}, {0, 0}, {0.52f, 0}}), line({{0, 0.52f}, {0.42f, 0.52f}})}};
        g['F'] = {0.52f, {line({{0.52f, 1}, {0, 1}, {0, 0}}), line({{0, 0.52f}, {0.42f, 0.52f}})}};
        g['G'] = {0.64f, {Path().arc(0.34f, 0.5f, 0.34f, 0.5f, 50, 360).to(0.68f, 0.44f).to(0.38f, 0.44f).points}};
        g['H'] = {0.60f, {line({{0, 0}, {0, 1}}), line({{0.6f, 0}, {0.6f, 1}}), line({{0, 0.52f}, {0.6f, 0.52f}})}};
        g['I'] = {0.0f, {line({{0, 0}, {0, 1}})}};
        g['J'] = {0.50f, {Path().to(0.5f, 1).to(0.5f, 0.27f).arc(0.25f, 0.27f, 0.25f, 0.27f, 0, -180).points}};
        g['K'] = {0.58f, {line({{0, 0}, {0, 1}}), line({{0.56f, 1}, {0, 0.4f}}), line({{0.19f, 0.6f}, {0.6f, 0}})}};
        g['L'] = {0.50f, {line({{0, 1}, {0, 0}, {0.5f, 0}})}};
        g['M'] = {0.74f, {line({{0, 0}, {0, 1}, {0.37f, 0.32f}, {0.74f, 1}, {0.74f, 0}})}};
        g['N'] = {0.60f, {line({{0, 0}, {0, 1}, {0.6f, 0}, {0.6f, 1}})}};
        g['O'] = {0.70f, {Path().arc(0.35f, 0.5f, 0.35f, 0.5f, 90, 450).points}};
        g['P'] = {0.56f, {Path().to(0, 0).to(0, 1).to(0.3f, 1).arc(0.3f, 0.74f, 0.26f, 0.26f, 90, -90).to(0, 0.48f).points}};
        g['Q'] = {0.70f, {Path().arc(0.35f, 0.5f, 0.35f, 0.5f, 90, 450).points, line({{0.44f, 0.22f}, {0.74f, -0.08f}})}};
        g['R'] = {0.58f,
                  {Path().to(0, 0).to(0, 1).to(0.3f, 1).arc(0.3f, 0.74f, 0.26f, 0.26f, 90, -90).to(0, 0.48f).points,
                   line({{0.28f, 0.48f}, {0.58f, 0}})}};
        g['S'] = {0.58f,
                  {Path()
                       .arc(0.29f, 0.75f, 0.27f, 0.25f, 25, 270)
                       .arc(0.29f, 0.25f, 0.29f, 0.25f, 90, -155)
                       .points}};
        g['T'] = {0.60f, {line({{0, 1}, {0.6f, 1}}), line({{0.3f, 1}, {0.3f, 0}})}};
        g['U'] = {0.60f, {Path().to(0, 1).to(0, 0.32f).arc(0.3f, 0.32f, 0.3f, 0.32f, 180, 360).to(0.6f, 1).points}};
        g['V'] = {0.62f, {line({{0, 1}, {0.31f, 0}, {0.62f, 1}})}};
        g['W'] = {0.86f, {line({{0, 1}, {0.2f, 0}, {0.43f, 0.72f}, {0.66f, 0}, {0.86f, 1}})}};
        g['X'] = {0.60f, {line({{0, 1}, {0.6f, 0}}), line({{0, 0}, {0.6f, 1}})}};
        g['Y'] = {0.60f, {line({{0, 1}, {0.3f, 0.5f}, {0.6f, 1}}), line({{0.3f, 0.5f}, {0.3f, 0}})}};
        g['Z'] = {0.56f, {line({{0, 1}, {0.56f, 1}, {0, 0}, {0.56f, 0}})}};
        g['0'] = {0.56f, {Path().arc(0.28f, 0.5f, 0.28f, 0.5f, 90, 450).points, line({{0.1f, 0.2f}, {0.46f, 0.8f}})}};
        g['1'] = {0.30f, {line({{0, 0.8f}, {0.3f, 1}, {0.3f, 0}})}};
        g['2'] = {0.56f, {Path().arc(0.28f, 0.72f, 0.28f, 0.28f, 160, -20).to(0, 0).to(0.58f, 0).points}};
        g['3'] = {0.56f,
                  {Path().arc(0.27f, 0.76f, 0.25f, 0.24f, 150, -90).to(0.2f, 0.52f).points,
                   Path().to(0.27f, 0.52f).arc(0.27f, 0.26f, 0.29f, 0.26f, 90, -150).points}};
        g['4'] = {0.60f, {line({{0.45f, 0}, {0.45f, 1}, {0, 0.3f}, {0.62f, 0.3f}})}};
        g['5'] = {0.56f, {Path().to(0.54f, 1).to(0.06f, 1).to(0.02f, 0.55f).arc(0.28f, 0.32f, 0.29f, 0.32f, 120, -150).points}};
        g['6'] = {0.58f, {Path().arc(0.29f, 0.3f, 0.29f, 0.3f, 180, 540).arc(0.6f, 0.3f, 0.6f, 0.7f, 180, 118).points}};
        g['7'] = {0.56f, {line({{0, 1}, {0.56f, 1}, {0.18f, 0}})}};
        g['8'] = {0.58f,
                  {Path().arc(0.29f, 0.77f, 0.24f, 0.23f, -90, 270).points,
                   Path().arc(0.29f, 0.27f, 0.29f, 0.27f, 90, 450).points}};
        g['9'] = {0.58f, {Path().arc(0.29f, 0.7f, 0.29f, 0.3f, 0, 360).arc(-0.02f, 0.7f, 0.6f, 0.7f, 0, -62).points}};
        // A dot is a stroke of two points 0.001 apart, so it has a direction and its two end caps
        // make it round.
        g['.'] = {0.0f, {line({{0, 0}, {0, 0.001f}})}};
        g[','] = {0.06f, {line({{0.06f, 0.04f}, {0, -0.14f}})}};
        g['!'] = {0.0f, {line({{0, 0.32f}, {0, 1}}), line({{0, 0}, {0, 0.001f}})}};
        g['-'] = {0.40f, {line({{0, 0.46f}, {0.4f, 0.46f}})}};
        g['+'] = {0.50f, {line({{0, 0.46f}, {0.5f, 0.46f}}), line({{0.25f, 0.21f}, {0.25f, 0.71f}})}};
        g['\''] = {0.0f, {line({{0, 0.78f}, {0, 1}})}};
        g['&'] = {0.66f,
                  {Path().to(0.66f, 0).to(0.16f, 0.62f).arc(0.3f, 0.8f, 0.17f, 0.2f, 200, -20).to(0.1f, 0.38f)
                       .arc(0.26f, 0.22f, 0.24f, 0.22f, 140, 270).to(0.3f, 0).arc(0.3f, 0.3f, 0.3f, 0.3f, -90, 0)
                       .points}};
        return g;
    }();
    return table;
}

} // namespace

std::vector<Stroke> layoutText(const std::string& text, float spacing)
{
    std::vector<Stroke> out;
    // x is the pen position in em units; each glyph's points are offset by x, then x moves past
    // its width.
    float x = 0;
    int letter = 0;
    bool first = true;
    for (char c : text) {
        // Spaces advance x without counting as a letter, so letter indices number only drawn
        // glyphs.
        if (c == ' ') {
            x += spaceAdvance;
            continue;
        }
        const auto found = glyphs().find(c);
        if (found == glyphs().end()) {
            std::fprintf(stderr, "generator: the stroke font has no glyph for '%c'\n", c);
            std::exit(1);
        }
        // The gap goes only between glyphs: the first glyph starts at the current x, which
        // includes the advance of any leading spaces.
        if (!first)
            x += letterGap + spacing;
        first = false;
        for (const auto& points : found->second.strokes) {
            Stroke s;
            s.letter = letter;
            for (Vec2 p : points)
                s.points.push_back({p.u + x, p.v});
            out.push_back(s);
        }
        x += found->second.width;
        ++letter;
    }
    return out;
}

// Measures the span of centre-line x values, so stroke thickness is not included; no strokes gives
// 0.
float textWidth(const std::vector<Stroke>& strokes)
{
    if (strokes.empty())
        return 0;
    float lo = 1e30f, hi = -1e30f;
    for (const Stroke& s : strokes)
        for (Vec2 p : s.points) {
            lo = std::min(lo, p.u);
            hi = std::max(hi, p.u);
        }
    return hi - lo;
}

// Scales about the origin and then shifts; unlike toPixels, y is not flipped.
void placeStrokes(std::vector<Stroke>& strokes, float scale, Vec2 offset)
{
    for (Stroke& s : strokes)
        for (Vec2& p : s.points)
            p = {p.u * scale + offset.u, p.v * scale + offset.v};
}

} // namespace font
