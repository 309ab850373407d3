// Runs one camera operation in its own process, for tests of messages and exit codes.
//   load FILE          loads FILE into a camera and prints what it holds
//   load-limited FILE  the same with the heap limited to about 1 GiB
//   null TRACK         starts the music from TRACK and places a null camera
#include "qrb.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define PROBE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROBE_ASAN 1
#endif
#endif

namespace {

qrb_camera camera{}; // global: what the loader keeps stays reachable until exit

// AddressSanitizer reserves more address space than any limit would allow; under it the test
// limits allocations through ASAN_OPTIONS instead.
void limitHeap()
{
#ifndef PROBE_ASAN
    const rlimit limit{rlim_t{1} << 30, rlim_t{1} << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "load") == 0 || std::strcmp(argv[1], "load-limited") == 0)) {
        if (std::strcmp(argv[1], "load-limited") == 0)
            limitHeap();
        errno = 0;
        const int result = qrb_camera_loadFromFile(&camera, argv[2]);
        std::printf("result %d capacity %u count %u\n", result, camera.keyCapacity, camera.keyCount);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "null") == 0) {
        qrb_music_init(argv[2]);
        qrb_music_play();
        qrb_use_camera(nullptr);
        std::printf("returned\n");
        return 0;
    }
    std::fprintf(stderr, "usage: camera_probe load|load-limited FILE | null TRACK\n");
    return 2;
}
