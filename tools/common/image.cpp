/*
 * Holds RGBA float images in a flat row-major vector and turns them into PNG bytes through libgd.
 * blend composites a colour over one pixel with straight (not premultiplied) alpha. pngBytes
 * copies every pixel into a true-colour libgd image, quantising each channel, and writePNG hands
 * those bytes to writeFile.
 */
#include "image.h"

#include "mesh.h"

#include <gd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gen {

namespace {

// Maps 0..1 to 0..255 with rounding, clamping out-of-range values first; e.g. 0.5 gives
// lround(127.5) = 128.
int channel(float value)
{
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

// The pixel count is formed in size_t, so a large width*height product doesn't overflow int.
Image::Image(int width, int height, Color fill)
    : w(width), h(height), pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill)
{
}

void Image::blend(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return;
    Color& d = at(x, y);
    // The over operator: the result alpha is the source's plus what of the destination shows
    // through it; e.g. c.a 0.5 over d.a 1 gives 1.
    const float outA = c.a + d.a * (1 - c.a);
    if (outA <= 0) {
        d = {};
        return;
    }
    d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / outA;
    d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / outA;
    d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / outA;
    d.a = outA;
}

std::string pngBytes(const Image& image)
{
    gdImagePtr gd = gdImageCreateTrueColor(image.width(), image.height());
    if (!gd) {
        std::fprintf(stderr, "generator: out of memory for a %dx%d image\n", image.width(), image.height());
        std::exit(1);
    }
    // With blending off, gdImageSetPixel stores each alpha as given instead of mixing it with the
    // initial black, and saveAlpha keeps that channel in the PNG.
    gdImageAlphaBlending(gd, 0);
    gdImageSaveAlpha(gd, 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Color& c = image.at(x, y);
            // libgd alpha runs 0 (opaque) .. 127 (transparent)
            const int alpha = 127 - (channel(c.a) >> 1);
            gdImageSetPixel(gd, x, y, gdTrueColorAlpha(channel(c.r), channel(c.g), channel(c.b), alpha));
        }
    int size = 0;
    // 9 is libgd's highest zlib compression level; the buffer is copied into a string and then
    // released with gdFree.
    void* data = gdImagePngPtrEx(gd, &size, 9);
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(size));
    gdFree(data);
    gdImageDestroy(gd);
    return bytes;
}

void writePNG(const std::string& root, const std::string& relativePath, const Image& image)
{
    writeFile(root, relativePath, pngBytes(image));
}

} // namespace gen
