// MTL materials: a named material's block and the value lines before it, read into a record.
#include "material.h"

#include <cstdarg>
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

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, fmt, args);
    va_end(args);
    return text;
}

qrb_load_outcome failure(std::string message)
{
    qrb_load_outcome outcome;
    outcome.output = std::move(message);
    outcome.exits = true;
    outcome.exitCode = -1;
    return outcome;
}

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Heap = std::unique_ptr<T[], FreeDeleter>;

// Reads the whole stream into bytes (size of them). Returns false on a read error, or when the
// heap refuses a block (then bytesAsked is its size, else 0). The stream's own length is not
// trusted: a folder opens as a stream that ftell calls huge and that fails to read.
bool readWhole(FILE* file, Heap<char>& bytes, size_t& size, size_t& bytesAsked)
{
    constexpr size_t firstBlock = 64 * 1024;
    size = 0;
    bytesAsked = 0;
    size_t capacity = 0;
    for (;;) {
        if (size == capacity) {
            const size_t grown = capacity == 0 ? firstBlock : capacity * 2;
            void* block = std::realloc(bytes.get(), grown);
            if (!block) {
                bytesAsked = grown;
                return false;
            }
            static_cast<void>(bytes.release());
            bytes.reset(static_cast<char*>(block));
            capacity = grown;
        }
        const size_t got = std::fread(bytes.get() + size, 1, capacity - size, file);
        size += got;
        if (got == 0 || size < capacity)
            break;
    }
    return !std::ferror(file);
}

// Hands out the text line by line as fgets(buffer, size, file) does for a file of size bytes:
// at most size - 1 bytes per line, up to and including a line feed.
// NOTE: with size 1, fgets reads nothing and gives an empty line, which the callers refuse.
class LineReader {
public:
    LineReader(std::string_view source, char* lineBuffer, size_t fileSize)
        : text(source), buffer(lineBuffer), size(fileSize)
    {
    }

    // False at the end of the text; otherwise the buffer holds the next line.
    bool next()
    {
        if (size == 1) {
            buffer[0] = '\0';
            return true;
        }
        if (position >= text.size())
            return false;
        size_t length = 0;
        while (length < size - 1 && position < text.size()) {
            const char c = text[position++];
            buffer[length++] = c;
            if (c == '\n')
                break;
        }
        buffer[length] = '\0';
        return true;
    }

private:
    std::string_view text;
    char* buffer;
    size_t size;
    size_t position = 0;
};

bool contains(const char* line, const char* text) { return std::strstr(line, text) != nullptr; }

// "map_Kd", "map_bump" or "bump" at key: reads the file name after it and loads it as a texture.
qrb_load_outcome readMap(const char* key, const char* conversion, char* nameBuffer, uint32_t& textureName)
{
    if (std::sscanf(key, conversion, nameBuffer) < 1)
        return failure(format("[!] Couldn't read line into material (obj): \n%s\n", key));
    if (!contains(nameBuffer, ".png") && !contains(nameBuffer, ".PNG"))
        return failure(format("[!] Error loading texture %s, needs to be png (.PNG .png) (obj)", nameBuffer));
    qrb_texture texture{};
    mapLoader(nameBuffer, &texture);
    textureName = texture.textureName;
    if (texture.pixels)
        mapTextures.push_back(texture);
    return {};
}

} // namespace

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
    Heap<char> line(static_cast<char*>(std::malloc(size)));
    Heap<char> word(static_cast<char*>(std::malloc(size)));
    if (!line || !word)
        return failure(format("[!] Couldn't allocate data when reading %s (%d bytes)\n", libraryPath,
                              static_cast<int>(size)));

    LineReader reader(text, line.get(), size);
    size_t lengthRead = 0;
    bool found = false;
    while (lengthRead < size && reader.next()) {
        const char* l = line.get();
        if (l[0] == '\0')
            return failure(format("[!] Error reading %s\n", libraryPath));
        lengthRead += std::strlen(l);

        // The block starts at the first line that mentions the name anywhere and ends before the
        // next "newmtl" line that does not.
        if (contains(l, name))
            found = true;
        else if (contains(l, "newmtl") && found)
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
            if (contains(l, "bump ") && !contains(l, "_bump ")) {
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
        if (contains(l, "Ns ")) {
            const char* key = std::strstr(l, "Ns");
            if (std::sscanf(key, "Ns %f", &material->Ns) < 1)
                return failure(format("[!] Error loading Ns value from line (obj)\n%s\n", key));
        }
        if (contains(l, "Ni ")) {
            const char* key = std::strstr(l, "Ni");
            if (std::sscanf(key, "Ni %f", &material->Ni) < 1)
                return failure(format("[!] Error loading Ni value from line (obj)\n%s\n", key));
        }
        if (contains(l, "d ") && !contains(l, "Kd")) {
            const char* key = std::strstr(l, "d ");
            if (std::sscanf(key, "d %f", &material->d) < 1)
                return failure(format("[!] Error loading d value from line (obj)\n%s\n", key));
        }
        if (contains(l, "illum ")) {
            const char* key = std::strstr(l, "illum");
            if (std::sscanf(key, "illum %d", &material->illum) < 1)
                return failure(format("[!] Error loading illum value from line (obj)\n%s\n", key));
        }
        if (contains(l, "Ka ")) {
            // Whatever converts sets the leading components; a short line is no failure.
            std::sscanf(std::strstr(l, "Ka"), "Ka %f %f %f", &material->Ka[0], &material->Ka[1], &material->Ka[2]);
        }
        if (contains(l, "Kd ") && !contains(l, "map")) {
            const char* key = std::strstr(l, "Kd");
            if (std::sscanf(key, "Kd %f %f %f", &material->Kd[0], &material->Kd[1], &material->Kd[2]) < 3)
                return failure(format("[!] Error loading Kd value from line (obj)\n%s\n", key));
        }
        if (contains(l, "Ks ")) {
            const char* key = std::strstr(l, "Ks");
            if (std::sscanf(key, "Ks %f %f %f", &material->Ks[0], &material->Ks[1], &material->Ks[2]) < 3)
                return failure(format("[!] Error loading Ks value from line (obj)\n%s\n", key));
        }
    }
    return {};
}

qrb_load_outcome qrb_material_read(qrb_material* material, const char* libraryPath, const char* name,
                                   int32_t firstFace)
{
    material->firstFace = firstFace;
    if (!libraryPath)
        return failure("[!] Couldn't open (null)\n");
    FILE* file = std::fopen(libraryPath, "r");
    if (!file)
        return failure(format("[!] Couldn't open %s\n", libraryPath));
    Heap<char> bytes;
    size_t size = 0;
    size_t bytesAsked = 0;
    const bool read = readWhole(file, bytes, size, bytesAsked);
    std::fclose(file);
    if (!read && bytesAsked != 0)
        return failure(format("[!] Couldn't allocate data when reading %s (%d bytes)\n", libraryPath,
                              static_cast<int>(bytesAsked)));
    if (!read)
        return failure(format("[!] Error reading %s\n", libraryPath));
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
