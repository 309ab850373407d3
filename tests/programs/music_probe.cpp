// Runs the music player's public functions in the order its arguments give, so that tests can
// check what a whole process prints and how it ends:
//   init PATH                  qrb_music_init(PATH)
//   register INDEX LENGTH      qrb_music_registerScene
//   play SCENE TIME MUTE       the settings, then qrb_music_play
//   time                       prints "time=%u" with qrb_music_getTime
//   scene                      prints "scene=%d" with qrb_music_getScene
//   sleep MS                   waits
//   until-end                  asks for the time until the process ends (at most 30 s)
// After the last command it prints "end".
#include "qrb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* command = argv[i];
        auto next = [&]() { return i + 1 < argc ? argv[++i] : ""; };
        if (std::strcmp(command, "init") == 0) {
            qrb_music_init(next());
        } else if (std::strcmp(command, "register") == 0) {
            const int index = std::atoi(next());
            qrb_music_registerScene(index, static_cast<uint32_t>(std::strtoul(next(), nullptr, 10)));
        } else if (std::strcmp(command, "play") == 0) {
            qrb_settings.startScene = static_cast<uint32_t>(std::strtol(next(), nullptr, 10));
            qrb_settings.startTime = static_cast<uint32_t>(std::strtol(next(), nullptr, 10));
            qrb_settings.mute = static_cast<uint32_t>(std::strtol(next(), nullptr, 10));
            qrb_music_play();
        } else if (std::strcmp(command, "time") == 0) {
            std::printf("time=%u\n", qrb_music_getTime());
        } else if (std::strcmp(command, "scene") == 0) {
            std::printf("scene=%d\n", qrb_music_getScene());
        } else if (std::strcmp(command, "sleep") == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(next())));
        } else if (std::strcmp(command, "until-end") == 0) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < limit) {
                qrb_music_getTime();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            std::printf("still playing\n");
        } else {
            std::printf("unknown command %s\n", command);
            return 2;
        }
    }
    std::printf("end\n");
    return 0;
}
