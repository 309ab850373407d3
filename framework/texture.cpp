// PNG textures: file bytes, libgd decode, RGBA8 conversion, OpenGL upload.
#include "texture.h"

#include <gd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr int textureExitCode = -1;
constexpr unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, then the IHDR chunk's length and type, then its width and height (big-endian).
constexpr size_t ihdrSizeEnd = 8 + 4 + 4 + 4 + 4;

std::string fileMessage(const char* path, const char* what)
{
    std::string text = "[! ";
    text += path ? path : "(null)";
    text += "] ";
    text += what;
    text += "\n";
    return text;
}

qrb_texture_image refuse(const char* path, const std::string& what)
{
    qrb_texture_image image;
    image.message = fileMessage(path, what.c_str());
    image.exitCode = textureExitCode;
    return image;
}

uint32_t readBigEndian32(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Walks the chunks up to IEND. A chunk that declares more bytes than the data hold makes the
// file undecodable anyway (libgd refuses every cut-off file), but libpng first allocates and
// clears up to a gigabyte to skip it: such files are refused here.
bool chunksFitInData(const unsigned char* bytes, size_t size)
{
    constexpr size_t chunkFrame = 4 + 4 + 4; // length, type, CRC
    size_t at = sizeof pngSignature;
    while (size - at >= chunkFrame) {
        const uint32_t length = readBigEndian32(bytes + at);
        if (length > size - at - chunkFrame)
            return false;
        if (std::memcmp(bytes + at + 4, "IEND", 4) == 0)
            return true;
        at += chunkFrame + length;
    }
    return true;
}

struct GdImageDeleter {
    void operator()(gdImagePtr image) const { gdImageDestroy(image); }
};
using GdImage = std::unique_ptr<gdImage, GdImageDeleter>;

// libgd alpha runs 0 (opaque) .. 127 (transparent): invert and scale to 255 .. 0, truncated
unsigned char alphaByte(int gdAlpha)
{
    return static_cast<unsigned char>(((127 - gdAlpha) * 255) / 127);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Every failure of the loader ends the process with the texture module's code.
[[noreturn]] void printAndExit(const std::string& message)
{
    std::fputs(message.c_str(), stdout);
    std::exit(textureExitCode);
}

enum class ReadResult { ok, notFound, readError, tooLarge, outOfMemory };

// Reads the whole file in binary mode. Reading until the end (rather than trusting the
// position of a seek to the end) also copes with files whose size cannot be sought.
ReadResult readWholeFile(const char* path, std::vector<unsigned char>& bytes)
{
    std::unique_ptr<FILE, FileCloser> file(path ? std::fopen(path, "rb") : nullptr);
    if (!file)
        return ReadResult::notFound;
    try {
        unsigned char chunk[65536];
        for (;;) {
            const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
            bytes.insert(bytes.end(), chunk, chunk + got);
            // libgd takes the byte count as an int
            if (bytes.size() > static_cast<size_t>(INT_MAX))
                return ReadResult::tooLarge;
            if (got < sizeof chunk)
                break;
        }
    } catch (const std::bad_alloc&) {
        return ReadResult::outOfMemory;
    }
    return std::ferror(file.get()) ? ReadResult::readError : ReadResult::ok;
}

// Every loaded texture's pixels, kept until the process ends. The list itself is never
// destroyed, so the buffers stay reachable (and out of leak reports) even when the caller's
// record is gone, as the material loader's is.
std::vector<unsigned char*>& keptPixels()
{
    static auto* kept = new std::vector<unsigned char*>();
    return *kept;
}

} // namespace

qrb_texture_image qrb_texture_decodePNG(const char* path, const unsigned char* bytes, size_t size,
                                        uint32_t maxSize)
{
    // libpng insists on the signature and on IHDR as the first chunk, so anything else would be
    // refused by libgd too. Reading the size here keeps a tiny file that declares a huge image
    // from making libgd allocate for it.
    if (!bytes || size < ihdrSizeEnd || std::memcmp(bytes, pngSignature, sizeof pngSignature) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return refuse(path, "PNG image could not be decoded.");
    const uint32_t declaredWidth = readBigEndian32(bytes + 16);
    const uint32_t declaredHeight = readBigEndian32(bytes + 20);
    if (declaredWidth > maxSize || declaredHeight > maxSize)
        return refuse(path, "image of " + std::to_string(declaredWidth) + "x" +
                                std::to_string(declaredHeight) +
                                " is larger than the maximum texture size " +
                                std::to_string(maxSize) + ".");
    if (size > static_cast<size_t>(INT_MAX) || !chunksFitInData(bytes, size))
        return refuse(path, "PNG image could not be decoded.");

    // NOTE: libgd prints its own "GD Warning" lines on the standard error when it fails.
    GdImage decoded(gdImageCreateFromPngPtr(static_cast<int>(size),
                                            const_cast<unsigned char*>(bytes)));
    if (!decoded)
        return refuse(path, "PNG image could not be decoded.");
    gdImagePtr im = decoded.get();
    const int sx = gdImageSX(im);
    const int sy = gdImageSY(im);
    if (sx <= 0 || sy <= 0 || static_cast<uint32_t>(sx) > maxSize ||
        static_cast<uint32_t>(sy) > maxSize)
        return refuse(path, "PNG image could not be decoded.");

    qrb_texture_image image;
    image.width = static_cast<uint32_t>(sx);
    image.height = static_cast<uint32_t>(sy);
    // Both sides are at most maxSize (a 32-bit value), so the product fits in 64 bits.
    const uint64_t byteCount = uint64_t{image.width} * image.height * 4;
    if (byteCount > SIZE_MAX)
        return refuse(path, "out of memory.");
    image.pixels.reset(new (std::nothrow) unsigned char[static_cast<size_t>(byteCount)]);
    if (!image.pixels)
        return refuse(path, "out of memory.");

    const bool trueColor = gdImageTrueColor(im);
    unsigned char* out = image.pixels.get();
    for (int y = 0; y < sy; ++y) {
        for (int x = 0; x < sx; ++x) {
            const int c = gdImageGetPixel(im, x, y);
            int red, green, blue, alpha;
            if (trueColor) {
                red = (c >> 16) & 255;
                green = (c >> 8) & 255;
                blue = c & 255;
                alpha = (c >> 24) & 127;
            } else {
                // A palette image's pixel is an index below 256, the size of libgd's tables.
                const int index = c & (gdMaxColors - 1);
                red = im->red[index];
                green = im->green[index];
                blue = im->blue[index];
                alpha = im->alpha[index] & 127;
            }
            out[0] = static_cast<unsigned char>(red);
            out[1] = static_cast<unsigned char>(green);
            out[2] = static_cast<unsigned char>(blue);
            out[3] = alphaByte(alpha);
            out += 4;
        }
    }
    return image;
}

void qrb_texture_loadPNG(const char* path, qrb_texture* tex)
{
    std::vector<unsigned char> bytes;
    switch (readWholeFile(path, bytes)) {
    case ReadResult::ok:
        break;
    case ReadResult::notFound:
        printAndExit(fileMessage(path, "file not found."));
    case ReadResult::readError:
        printAndExit(fileMessage(path, "file could not be read."));
    case ReadResult::tooLarge:
        printAndExit(fileMessage(path, "file is too large."));
    case ReadResult::outOfMemory:
        printAndExit(fileMessage(path, "out of memory."));
    }

    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    qrb_texture_image image =
        qrb_texture_decodePNG(path, bytes.data(), bytes.size(),
                              maxTextureSize > 0 ? static_cast<uint32_t>(maxTextureSize) : 0);
    if (!image.pixels)
        printAndExit(image.message);
    std::vector<unsigned char>().swap(bytes);

    try {
        keptPixels().push_back(image.pixels.get());
    } catch (const std::bad_alloc&) {
        printAndExit(fileMessage(path, "out of memory."));
    }
    tex->width = image.width;
    tex->height = image.height;
    tex->pixels = image.pixels.release();

    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(tex->width),
                 static_cast<GLsizei>(tex->height), 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->pixels);
    tex->textureName = name;
}
