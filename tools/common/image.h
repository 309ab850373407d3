// RGBA images for the data generators, written as PNG through libgd.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1; // 0..1
};

inline Color mix(Color a, Color b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Pixels in rows from the top (the first row of the PNG file), as the texture loader reads them.
class Image {
public:
    Image(int width, int height, Color fill = {});
    int width() const { return w; }
    int height() const { return h; }
    Color& at(int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; }
    const Color& at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
    // Alpha-blends c over the pixel (coordinates outside the image are ignored).
    void blend(int x, int y, Color c);

private:
    int w, h;
    std::vector<Color> pixels;
};

// The PNG bytes of an image (true colour with alpha; libgd keeps 7 bits of alpha).
std::string pngBytes(const Image& image);

// Writes root/relativePath as PNG; ends the generator on failure.
void writePNG(const std::string& root, const std::string& relativePath, const Image& image);

} // namespace gen
