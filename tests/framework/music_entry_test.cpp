// The framework's start-up opens "data/test.mp3" after the window: a track that cannot be
// played ends the run there, through the music error path.
#include "qrb.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

// Runs the entry probe three times with a fresh working directory holding a config and a data
// folder, and varies only the track: absent, text, or empty. Each run must end with exit status
// 255 and print only the glew and OpenGL lines, then that case's music error line.
TEST(MusicStartUp, UnplayableTrackEndsTheRunWithMinusOne)
{
    // The probe opens a window before it reaches the track, so without a display the run would end
    // before the music path is tested.
    if (!std::getenv("DISPLAY"))
        FAIL() << "no X display: run the tests through scripts/run-tests";
    const struct {
        const char* name;
        const char* track; // nullptr: no file
        const char* line;
    } cases[] = {
        {"no track", nullptr, "FMOD error! (3) The file cannot be opened.\n"},
        {"text", "resolution=1280x720@60\n", "FMOD error! (4) The file holds no MP3 stream.\n"},
        {"empty", "", "FMOD error! (4) The file holds no MP3 stream.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("config", "resolution=320x200@60\n");
        // The data folder exists in every case, so the no-track case fails on the missing file
        // itself.
        std::filesystem::create_directories(dir.file("data"));
        if (c.track)
            dir.write("data/test.mp3", c.track);
        ChildOptions options;
        options.workDir = dir.path();
        options.env.push_back("SDL_AUDIODRIVER=dummy");
        // The dummy SDL audio driver lets the run reach the track without a sound device.
        const ChildResult r = runChild({QRB_PROGRAM_ENTRY_PROBE}, options);
        EXPECT_FALSE(r.signaled) << r.err;
        // A process exit status keeps only the low 8 bits, so the run's -1 reads as 255.
        EXPECT_EQ(r.exitCode, 255) << r.err;
        // The fixed header lines are matched as patterns, since the glew and OpenGL versions vary.
        // The case's error line is escaped, so that "(3)" matches literally rather than as a
        // group.
        const std::regex expected(std::string("Using glew [0-9.]+\nOpenGL version: [^\n]+\n") +
                                  std::regex_replace(c.line, std::regex("[.!()]"), "\\$&"));
        EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
    }
}

} // namespace
