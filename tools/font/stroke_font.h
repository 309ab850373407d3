// A small monoline stroke font of our own: every glyph is a few centre lines (polylines, arcs
// sampled into short segments) in em units, baseline at y = 0 and cap height at y = 1. The same
// strokes are extruded into bevelled solids (extrude.h) and rasterised into images (raster.h), so
// the 3D lettering and the title images share one design.
#pragma once

#include "geometry.h"

#include <string>
#include <vector>

namespace font {

using gen::Vec2;

// One centre line, drawn with round ends and round joins at its width.
struct Stroke {
    std::vector<Vec2> points; // u = x, v = y, em units
    int letter = 0;           // index of the glyph in the laid-out text, from 0
};

// The strokes of a line of text (upper-case letters, digits, space and . , ! - + ' &), laid out from
// x = 0 with the given extra letter spacing; letters without a glyph end the generator.
std::vector<Stroke> layoutText(const std::string& text, float spacing = 0.0f);

// Width of the laid-out centre lines (the first stroke's left edge to the last stroke's right edge,
// not counting the stroke width).
float textWidth(const std::vector<Stroke>& strokes);

// Moves and scales strokes: p' = p * scale + offset.
void placeStrokes(std::vector<Stroke>& strokes, float scale, Vec2 offset);

} // namespace font
