// Stroke lettering as solids: every centre line becomes a tube whose cross-section is a rectangle
// with chamfered edges (the bevel), swept along the line with mitred joints where the line bends
// gently and swept around the point (a round joint) where it turns sharply or ends. The text lies
// in the x-y plane of the mesh's current transform, facing +z, centred on z = 0.
#pragma once

#include "mesh.h"
#include "stroke_font.h"

#include <vector>

namespace font {

struct TubeStyle {
    float width = 0.17f;   // across the stroke, in the text plane
    float depth = 0.22f;   // along z
    float chamfer = 0.045f; // bevel size on the four long edges
};

// Which faces of the tube to emit: the flat front (+z), the flat back (-z), the bevels and sides.
enum Facets : unsigned { facetFront = 1, facetBack = 2, facetSides = 4, facetAll = 7 };

// Appends the tube of one stroke to mesh, triangles in order along the stroke.
void extrudeStroke(gen::Mesh& mesh, const Stroke& stroke, const TubeStyle& style, unsigned facets = facetAll);

// Appends all strokes in order (a letter's triangles all come before the next letter's).
void extrudeStrokes(gen::Mesh& mesh, const std::vector<Stroke>& strokes, const TubeStyle& style,
                    unsigned facets = facetAll);

} // namespace font
