// PNG bytes to RGBA: qrb_texture_decodePNG on arbitrary bytes, without OpenGL. Either an image
// within the size limit comes back whole, or the one-line refusal with exit code -1.
#include "texture.h"

#include <gd.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>

namespace {

// Small enough that libgd's allocations for any declared size stay quick.
constexpr uint32_t fuzzMaxSize = 1024;

// libgd reports every damaged input on the standard error; silence keeps the runs fast.
void quiet(int, const char*, va_list) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gdSetErrorMethod(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qrb_texture_image image = qrb_texture_decodePNG("fuzz.png", data, size, fuzzMaxSize);
    if (image.pixels) {
        if (image.width == 0 || image.height == 0 || image.width > fuzzMaxSize ||
            image.height > fuzzMaxSize || !image.message.empty() || image.exitCode != 0)
            __builtin_trap();
        // Every byte of the buffer is written: read them all (uninitialised or short buffers
        // show up under the sanitizers).
        const size_t count = size_t{image.width} * image.height * 4;
        unsigned sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += image.pixels[i];
        volatile unsigned sink = sum;
        (void)sink;
    } else {
        const char prefix[] = "[! fuzz.png] ";
        if (image.exitCode != -1 || image.message.compare(0, sizeof prefix - 1, prefix) != 0 ||
            image.message.back() != '\n' || image.message.find('\n') != image.message.size() - 1)
            __builtin_trap();
    }
    return 0;
}
