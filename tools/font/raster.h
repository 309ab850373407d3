// Stroke lettering rasterised into images: a distance field of the centre lines, from which the
// title and closing images draw anti-aliased letters, glows and shadows.
#pragma once

#include "stroke_font.h"

#include <vector>

namespace font {

// Distance in pixels from each pixel centre to the nearest centre line, up to maxDistance.
// Strokes are in pixel coordinates (x right, y down).
class DistanceField {
public:
    DistanceField(const std::vector<Stroke>& strokes, int width, int height, float maxDistance);
    float at(int x, int y) const { return values[static_cast<size_t>(y) * w + x]; }
    // Anti-aliased coverage of strokes of the given half width at a pixel.
    float coverage(int x, int y, float halfWidth) const;

private:
    int w, h;
    std::vector<float> values;
};

// Strokes laid out in em units (y up) mapped to pixels: x' = originX + x * scale, y' = baseline - y * scale.
std::vector<Stroke> toPixels(std::vector<Stroke> strokes, float scale, float originX, float baseline);

} // namespace font
