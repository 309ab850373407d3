// Runs the model and object loaders in a child process, for tests of what they print and how
// the process ends. No window is opened: the files it loads name no maps.
//   load PATH...          qrb_model_loadOBJ on each path, then prints "count N"
//   load-times N PATH     qrb_model_loadOBJ on PATH N times
//   limit MB PATH         caps the address space at MB above its current size, then loads PATH
//   object PATH           qrb_object_loadFromOBJ into a record whose other fields are set
//   object-null           qrb_object_loadFromOBJ with a null record
//   animated-zeroed       qrb_object_renderAnimatedOBJ on a zeroed record
//   material LIB NAME     qrb_object_loadMaterial, then prints "flags N"
#include "qrb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

// The process's current virtual size in bytes, from /proc/self/status.
unsigned long long virtualSize()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    unsigned long long kilobytes = 0;
    char line[256];
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmSize: %llu kB", &kilobytes) == 1)
            break;
    if (status)
        std::fclose(status);
    return kilobytes * 1024;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const char* mode = argv[1];
    if (std::strcmp(mode, "load") == 0) {
        for (int i = 2; i < argc; ++i)
            qrb_model_loadOBJ(argv[i]);
        std::printf("count %d\n", modelCount);
    } else if (std::strcmp(mode, "load-times") == 0 && argc == 4) {
        const int times = std::atoi(argv[2]);
        for (int i = 0; i < times; ++i)
            qrb_model_loadOBJ(argv[3]);
        std::printf("count %d\n", modelCount);
    } else if (std::strcmp(mode, "limit") == 0 && argc == 4) {
        const rlim_t limit = virtualSize() + std::strtoull(argv[2], nullptr, 10) * 1024 * 1024;
        const rlimit cap{limit, limit};
        if (setrlimit(RLIMIT_AS, &cap) != 0)
            return 3;
        qrb_model_loadOBJ(argv[3]);
    } else if (std::strcmp(mode, "object") == 0 && argc == 3) {
        qrb_object object{};
        object.partCount = 7;
        object.flags = 1;
        object.position[1] = 2.5f;
        object.color[2] = 9;
        qrb_object_loadFromOBJ(argv[2], &object);
        std::printf("type %d model %d partCount %u flags %u position %g color %u\n", object.type, object.model,
                    object.partCount, object.flags, static_cast<double>(object.position[1]), object.color[2]);
    } else if (std::strcmp(mode, "object-null") == 0) {
        qrb_object_loadFromOBJ("data/models/star.obj", nullptr);
    } else if (std::strcmp(mode, "animated-zeroed") == 0) {
        const qrb_object object{};
        qrb_object_renderAnimatedOBJ(&object, 0.5f);
    } else if (std::strcmp(mode, "material") == 0 && argc == 4) {
        qrb_material material{};
        qrb_object_loadMaterial(&material, argv[2], argv[3], 0);
        std::printf("flags %d\n", material.textureFlags);
    } else {
        return 2;
    }
    return 0;
}
