// The MTL reader alone, without OpenGL: the input's first line is the material name asked for,
// the rest is the library. Map files become made-up texture names.
#include "qrb.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

GLuint texturesMade = 0;

void makeUpTexture(const char*, qrb_texture* tex) { tex->textureName = ++texturesMade; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qrb_material_setMapLoader(makeUpTexture);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos)
        return 0;
    // The name comes from a "usemtl %s" conversion: a C string without NUL bytes.
    const std::string_view firstLine = input.substr(0, lineEnd);
    const std::string name(firstLine.substr(0, firstLine.find('\0')));
    qrb_material material{};
    qrb_material_parseMTL("models/fuzz.mtl", input.substr(lineEnd + 1), name.c_str(), 0, &material);
    return 0;
}
