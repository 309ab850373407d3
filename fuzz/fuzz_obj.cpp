// The OBJ reader with its MTL library, both from the fuzzer's bytes and without OpenGL: the
// input is the model text, optionally followed by "\n---mtl---\n" and the library text that
// every material line reads. Map files become made-up texture names.
#include "qrb.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::string_view separator = "\n---mtl---\n";
std::string_view library;
GLuint texturesMade = 0;

void makeUpTexture(const char*, qrb_texture* tex) { tex->textureName = ++texturesMade; }

qrb_load_outcome readFromInput(qrb_material* material, const char* libraryPath, const char* name, int32_t firstFace)
{
    return qrb_material_parseMTL(libraryPath, library, name, firstFace, material);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qrb_material_setMapLoader(makeUpTexture);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find(separator);
    const std::string_view obj = input.substr(0, split);
    library = split == std::string_view::npos ? std::string_view() : input.substr(split + separator.size());
    qrb_model model{};
    qrb_model_parseOBJ("models/fuzz.obj", obj, &model, readFromInput);
    qrb_model_free(&model);
    return 0;
}
