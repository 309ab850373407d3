// Small PNG files for the texture tests, written with libgd, and raw PNG chunk surgery.
#pragma once

#include <gd.h>

#include <cstdint>
#include <string>
#include <vector>

// A libgd colour with libgd's 7-bit alpha: 0 opaque .. 127 transparent.
struct FixtureColour {
    int r, g, b, a;
};

// A true-colour PNG whose pixels are given row by row, top row first, with alpha saved.
inline std::string fixtureTrueColourPng(int width, int height, const std::vector<FixtureColour>& pixels)
{
    gdImagePtr im = gdImageCreateTrueColor(width, height);
    gdImageAlphaBlending(im, 0);
    gdImageSaveAlpha(im, 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const FixtureColour& c = pixels[static_cast<size_t>(y * width + x)];
            gdImageSetPixel(im, x, y, gdTrueColorAlpha(c.r, c.g, c.b, c.a));
        }
    int size = 0;
    void* data = gdImagePngPtr(im, &size);
    std::string png(static_cast<const char*>(data), static_cast<size_t>(size));
    gdFree(data);
    gdImageDestroy(im);
    return png;
}

// A palette PNG with the given palette entries; pixels are palette indices, top row first.
inline std::string fixturePalettePng(int width, int height, const std::vector<FixtureColour>& palette,
                                     const std::vector<int>& indices)
{
    gdImagePtr im = gdImageCreate(width, height);
    for (const FixtureColour& c : palette)
        gdImageColorAllocateAlpha(im, c.r, c.g, c.b, c.a);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            gdImageSetPixel(im, x, y, indices[static_cast<size_t>(y * width + x)]);
    int size = 0;
    void* data = gdImagePngPtr(im, &size);
    std::string png(static_cast<const char*>(data), static_cast<size_t>(size));
    gdFree(data);
    gdImageDestroy(im);
    return png;
}

inline uint32_t fixtureCrc32(const unsigned char* data, size_t size)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The same PNG with the IHDR chunk declaring another size (its CRC recomputed), as a hostile
// file would: the image data stay those of the original.
inline std::string fixtureWithDeclaredSize(std::string png, uint32_t width, uint32_t height)
{
    auto put32 = [&png](size_t at, uint32_t v) {
        png[at] = static_cast<char>(v >> 24);
        png[at + 1] = static_cast<char>(v >> 16);
        png[at + 2] = static_cast<char>(v >> 8);
        png[at + 3] = static_cast<char>(v);
    };
    put32(16, width);
    put32(20, height);
    // The CRC covers the chunk type and its 13 data bytes.
    put32(29, fixtureCrc32(reinterpret_cast<const unsigned char*>(png.data()) + 12, 17));
    return png;
}
