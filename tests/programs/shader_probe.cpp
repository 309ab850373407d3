// Loads shader programs and sets uniforms as the arguments say, for tests of messages and exit
// codes ("-" stands for a null path):
//   read PATH               qrb_shader_readFile alone, no context, address space capped at 1 TiB
//   load VERT FRAG          one load
//   fill FRAG               loads FRAG alone until the table is full, then once more
//   use H | send H | sendInt H   one load of FRAG (third argument), then the call with handle H
//   count N FRAG            one load, then a float uniform with N components
// Prints each handle it gets, then "done" when nothing ended the process.
#include "qrb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define QRB_PROBE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QRB_PROBE_ASAN 1
#endif
#endif

namespace {

// Kept for the whole run, as a loaded source is.
const char* readText = nullptr;

void openContext()
{
    qrb_window_open(64, 64, false);
    qrb_settings.width = 64;
    qrb_settings.height = 64;
    qrb_gl_init();
}

// A huge allocation must fail whatever the machine's overcommit policy: cap the address space.
// ASan refuses allocations above its own limit (1 TiB) and owns a larger shadow mapping, so it
// is left alone there.
void capAddressSpace()
{
#ifndef QRB_PROBE_ASAN
    constexpr rlim_t addressSpaceBytes = rlim_t(1) << 40;
    const rlimit limit{addressSpaceBytes, addressSpaceBytes};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

const char* pathArgument(const char* text)
{
    return std::strcmp(text, "-") == 0 ? nullptr : text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: shader_probe MODE ARGS...\n");
        return 2;
    }
    const char* mode = argv[1];
    if (std::strcmp(mode, "read") == 0) {
        capAddressSpace();
        readText = qrb_shader_readFile(argv[2]);
        std::printf("read %zu\n", std::strlen(readText));
        std::printf("done\n");
        return 0;
    }
    openContext();
    const float values[5] = {1, 2, 3, 4, 5};
    if (std::strcmp(mode, "load") == 0 && argc >= 4) {
        std::printf("handle %d\n", loadShader(pathArgument(argv[2]), pathArgument(argv[3])));
    } else if (std::strcmp(mode, "fill") == 0) {
        int32_t handle = -1;
        for (int i = 0; i < qrb_shader_tableSize; ++i)
            handle = loadShader(nullptr, argv[2]);
        std::printf("handle %d\n", handle);
        std::fflush(stdout);
        std::printf("handle %d\n", loadShader(nullptr, argv[2]));
    } else if (std::strcmp(mode, "count") == 0 && argc >= 4) {
        const int32_t handle = loadShader(nullptr, argv[3]);
        qrb_shader_use(handle);
        qrb_shader_sendUniformValue(handle, "u4", values,
                                    static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    } else if (argc >= 4) {
        const int32_t handle = loadShader(nullptr, argv[3]);
        const int32_t asked = std::atoi(argv[2]);
        qrb_shader_use(handle);
        if (std::strcmp(mode, "use") == 0)
            qrb_shader_use(asked);
        else if (std::strcmp(mode, "send") == 0)
            qrb_shader_sendUniformValue(asked, "u1", values, 1);
        else if (std::strcmp(mode, "sendInt") == 0)
            qrb_shader_sendUniformInt(asked, "u1", 1);
        else
            return 2;
    } else {
        std::fprintf(stderr, "shader_probe: unknown mode %s\n", mode);
        return 2;
    }
    std::printf("done\n");
    return 0;
}
