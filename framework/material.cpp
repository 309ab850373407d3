// MTL materials: a named material's block and the value lines before it, read into a record.
#include "material.h"

#include "text_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

qrb_material_mapLoader mapLoader = qrb_texture_loadPNG;

// The maps' texture records: a material keeps only the texture's name, but the pixels, like
// every texture's, are kept until the process ends, reachable from here.
// NOTE: never destroyed, so that the pixels stay reachable through the exit.
std::vector<qrb_texture>& mapTextures = *new std::vector<qrb_texture>;

// "map_Kd", "map_bump" or "bump" at key: reads the file name after it and loads it as a texture.
qrb_load_outcome readMap(const char* key, const char* conversion, char* nameBuffer, uint32_t& textureName)
{
    if (std::sscanf(key, conversion, nameBuffer) < 1)
        return qrb_load_failure(qrb_text_format("[!] Couldn't read line into material (obj): \n%s\n", key));
    if (!qrb_text_contains(nameBuffer, ".png") && !qrb_text_contains(nameBuffer, ".PNG"))
        return qrb_load_failure(qrb_text_format("[!] Error loading texture %s, needs to be png (.PNG .png) (obj)", nameBuffer));
    qrb_texture texture{};
    mapLoader(nameBuffer, &texture);
    textureName = texture.textureName;
    if (texture.pixels)
        mapTextures.push_back(texture);
    return {};
}

} // namespace

qrb_load_outcome qrb_load_failure(std::string message)
{
    qrb_load_outcome outcome;
    outcome.output = std::move(message);
    outcome.exits = true;
    outcome.exitCode = -1;
    return outcome;
}

qrb_material_mapLoader qrb_material_setMapLoader(qrb_material_mapLoader loader)
{
    const qrb_material_mapLoader previous = mapLoader;
    mapLoader = loader ? loader : qrb_texture_loadPNG;
    return previous;
}

qrb_load_outcome qrb_material_parseMTL(const char* libraryPath, std::string_view text, const char* name,
                                       int32_t firstFace, qrb_material* material)
{
    material->firstFace = firstFace;
    const size_t size = text.size();
    material->textureFlags = 0;
    if (size == 0)
        return {};
    // One line buffer of the library's size, and a name buffer that no word of a line outgrows.
    qrb_text_heap<char> line(static_cast<char*>(std::malloc(size)));
    qrb_text_heap<char> word(static_cast<char*>(std::malloc(size)));
    if (!line || !word)
        return qrb_load_failure(qrb_text_format("[!] Couldn't allocate data when reading %s (%d bytes)\n", libraryPath,
                              static_cast<int>(size)));

    qrb_text_lineReader reader(text, line.get(), size);
    bool found = false;
    for (qrb_text_lineStatus status; (status = reader.next()) != qrb_text_lineStatus::end;) {
        if (status == qrb_text_lineStatus::empty)
            return qrb_load_failure(qrb_text_format("[!] Error reading %s\n", libraryPath));
        const char* l = line.get();

        // The block starts at the first line that mentions the name anywhere and ends before the
        // next "newmtl" line that does not.
        if (qrb_text_contains(l, name))
            found = true;
        else if (qrb_text_contains(l, "newmtl") && found)
            return {};

        if (found) {
            if (const char* key = std::strstr(l, "map_Kd")) {
                qrb_load_outcome outcome = readMap(key, "map_Kd %s", word.get(), material->diffuseTexture);
                if (outcome.exits)
                    return outcome;
                material->textureFlags += 1;
            }
            // Bump maps, like diffuse maps, are found relative to the working folder.
            if (const char* key = std::strstr(l, "map_bump")) {
                qrb_load_outcome outcome = readMap(key, "map_bump %s", word.get(), material->bumpTexture);
                if (outcome.exits)
                    return outcome;
                material->textureFlags += 2;
            }
            if (qrb_text_contains(l, "bump ") && !qrb_text_contains(l, "_bump ")) {
                qrb_load_outcome outcome =
                    readMap(std::strstr(l, "bump"), "bump %s", word.get(), material->bumpTexture);
                if (outcome.exits)
                    return outcome;
                material->textureFlags += 2;
            }
        }

        // Value keys count on every line up to the block's end, found or not: a block without a
        // key keeps the value that an earlier material gave. Each converts from the first place
        // where its key stands, which need not be where the test matched.
        if (qrb_text_contains(l, "Ns ")) {
            const char* key = std::strstr(l, "Ns");
            if (std::sscanf(key, "Ns %f", &material->Ns) < 1)
                return qrb_load_failure(qrb_text_format("[!] Error loading Ns value from line (obj)\n%s\n", key));
        }
        if (qrb_text_contains(l, "Ni ")) {
            const char* key = std::strstr(l, "Ni");
            if (std::sscanf(key, "Ni %f", &material->Ni) < 1)
                return qrb_load_failure(qrb_text_format("[!] Error loading Ni value from line (obj)\n%s\n", key));
        }
        if (qrb_text_contains(l, "d ") && !qrb_text_contains(l, "Kd")) {
            const char* key = std::strstr(l, "d ");
            if (std::sscanf(key, "d %f", &material->d) < 1)
                return qrb_load_failure(qrb_text_format("[!] Error loading d value from line (obj)\n%s\n", key));
        }
        if (qrb_text_contains(l, "illum ")) {
            const char* key = std::strstr(l, "illum");
            if (std::sscanf(key, "illum %d", &material->illum) < 1)
                return qrb_load_failure(qrb_text_format("[!] Error loading illum value from line (obj)\n%s\n", key));
        }
        if (qrb_text_contains(l, "Ka ")) {
            // Whatever converts sets the leading components; a short line is no failure.
            std::sscanf(std::strstr(l, "Ka"), "Ka %f %f %f", &material->Ka[0], &material->Ka[1], &material->Ka[2]);
        }
        if (qrb_text_contains(l, "Kd ") && !qrb_text_contains(l, "map")) {
            const char* key = std::strstr(l, "Kd");
            if (std::sscanf(key, "Kd %f %f %f", &material->Kd[0], &material->Kd[1], &material->Kd[2]) < 3)
                return qrb_load_failure(qrb_text_format("[!] Error loading Kd value from line (obj)\n%s\n", key));
        }
        if (qrb_text_contains(l, "Ks ")) {
            const char* key = std::strstr(l, "Ks");
            if (std::sscanf(key, "Ks %f %f %f", &material->Ks[0], &material->Ks[1], &material->Ks[2]) < 3)
                return qrb_load_failure(qrb_text_format("[!] Error loading Ks value from line (obj)\n%s\n", key));
        }
    }
    return {};
}

qrb_load_outcome qrb_material_read(qrb_material* material, const char* libraryPath, const char* name,
                                   int32_t firstFace)
{
    material->firstFace = firstFace;
    if (!libraryPath)
        return qrb_load_failure("[!] Couldn't open (null)\n");
    qrb_text_heap<char> bytes;
    size_t size = 0;
    size_t bytesAsked = 0;
    switch (qrb_text_readFile(libraryPath, bytes, size, bytesAsked)) {
    case qrb_text_readResult::ok:
        break;
    case qrb_text_readResult::notOpened:
        return qrb_load_failure(qrb_text_format("[!] Couldn't open %s\n", libraryPath));
    case qrb_text_readResult::outOfMemory:
        return qrb_load_failure(qrb_text_format("[!] Couldn't allocate data when reading %s (%d bytes)\n", libraryPath,
                              static_cast<int>(bytesAsked)));
    case qrb_text_readResult::readError:
        return qrb_load_failure(qrb_text_format("[!] Error reading %s\n", libraryPath));
    }
    return qrb_material_parseMTL(libraryPath, std::string_view(bytes.get(), size), name, firstFace, material);
}

void qrb_object_loadMaterial(qrb_material* material, const char* libraryPath, const char* name,
                             int32_t firstFace)
{
    const qrb_load_outcome outcome = qrb_material_read(material, libraryPath, name, firstFace);
    std::fputs(outcome.output.c_str(), stdout);
    if (outcome.exits) {
        std::fflush(stdout);
        std::exit(outcome.exitCode);
    }
}
