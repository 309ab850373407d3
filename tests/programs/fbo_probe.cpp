// Creates and draws render targets as the arguments say, for tests of messages and exit codes:
//   count N            create a 16x16 target with N colour textures
//   size W H           create a W x H target with one colour texture
//   drawFbo N          draw N textures of a target with two, full screen
//   drawFboLetterbox N the same, letterboxed
// Prints "done" when nothing ended the process.
#include "qrb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Kept for the whole run, as the show keeps its targets.
qrb_fbo fbo{};

void openContext()
{
    qrb_window_open(64, 64, false);
    qrb_settings.width = 64;
    qrb_settings.height = 64;
    qrb_gl_init();
}

uint32_t argumentCount(const char* text)
{
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: fbo_probe count N | size W H | drawFbo N | drawFboLetterbox N\n");
        return 2;
    }
    openContext();
    const char* mode = argv[1];
    if (std::strcmp(mode, "count") == 0) {
        qrb_fbo_create(16, 16, argumentCount(argv[2]), &fbo);
    } else if (std::strcmp(mode, "size") == 0 && argc >= 4) {
        qrb_fbo_create(std::atoi(argv[2]), std::atoi(argv[3]), 1, &fbo);
    } else if (std::strcmp(mode, "drawFbo") == 0) {
        qrb_fbo_create(16, 16, 2, &fbo);
        qrb_quad_drawFbo(&fbo, argumentCount(argv[2]));
    } else if (std::strcmp(mode, "drawFboLetterbox") == 0) {
        qrb_fbo_create(16, 16, 2, &fbo);
        qrb_quad_drawFboLetterbox(&fbo, argumentCount(argv[2]));
    } else {
        std::fprintf(stderr, "fbo_probe: unknown mode %s\n", mode);
        return 2;
    }
    std::printf("done\n");
    return 0;
}
