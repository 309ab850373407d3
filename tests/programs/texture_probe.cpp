// Runs the texture loader in a child process, for tests of its messages and exit codes.
//   texture_probe load [--window] path...
//       loads each path with qrb_texture_loadPNG (with --window: in a 64x64 window's context)
//       and prints "loaded <path> <width>x<height>" after each one that returns
//   texture_probe decode <maxSize> <limitMb> path
//       decodes path with qrb_texture_decodePNG after limiting the heap to limitMb more than the
//       process uses now, then prints and exits as the loader does
#include "qrb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PROBE_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROBE_HAS_ASAN 1
#endif
#endif

namespace {

// The loaded records stay reachable until the process ends, as the show's do.
qrb_texture textures[16];

int load(int argc, char** argv)
{
    int first = 2;
    if (argc > 2 && std::strcmp(argv[2], "--window") == 0) {
        qrb_window_open(64, 64, false);
        qrb_settings.width = 64;
        qrb_settings.height = 64;
        qrb_gl_init();
        first = 3;
    }
    for (int i = first; i < argc && i - first < 16; ++i) {
        qrb_texture* tex = &textures[i - first];
        qrb_texture_loadPNG(argv[i], tex);
        std::printf("loaded %s %ux%u\n", argv[i], tex->width, tex->height);
    }
    return 0;
}

// AddressSanitizer reserves far more address space than a limit would allow; under it the
// test limits allocations through ASAN_OPTIONS (max_allocation_size_mb) instead.
void limitHeap(long extraMb)
{
#ifndef PROBE_HAS_ASAN
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                         static_cast<rlim_t>(extraMb) * 1024 * 1024;
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
#else
    (void)extraMb;
#endif
}

int decode(char** argv)
{
    std::ifstream file(argv[4], std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
    limitHeap(std::atol(argv[3]));
    const qrb_texture_image image = qrb_texture_decodePNG(
        argv[4], bytes.data(), bytes.size(), static_cast<uint32_t>(std::atol(argv[2])));
    if (!image.pixels) {
        std::fputs(image.message.c_str(), stdout);
        std::exit(image.exitCode);
    }
    std::printf("decoded %ux%u\n", image.width, image.height);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "load") == 0)
        return load(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "decode") == 0)
        return decode(argv);
    std::fprintf(stderr, "usage: texture_probe load [--window] path... | decode maxSize limitMb path\n");
    return 2;
}
