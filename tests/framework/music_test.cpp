/*
 * Tests the music module in two ways. In-process tests work on the shared scene table qrb_scenes
 * and check scene lookup, scene start times, error lines, track opening and a manual clock.
 * Whole-process tests run the music probe with a list of command words ("init", "register",
 * "play", "time", "sleep", ...) and compare its standard output and exit status. Every table test
 * resets the global table through setTable first, because each lookup reads whatever the table
 * holds. Each process run selects the dummy SDL audio driver, and the manual-clock test puts the
 * audio output back when it is done.
 */
#include "qrb.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// Zeroes every entry of the global table, then writes the lengths from index 0, so no length from
// an earlier case survives. The lengths may number at most the table's entries.
void setTable(const std::vector<uint32_t>& lengths)
{
    for (qrb_scene& scene : qrb_scenes)
        scene = {0, 0.0f};
    for (size_t i = 0; i < lengths.size(); ++i)
        qrb_scenes[i].length = lengths[i];
}

// One table layout and the scene expected at each listed music position.
struct LookupCase {
    const char* name;
    std::vector<uint32_t> lengths; // entries from index 0; 0 leaves one empty
    std::vector<std::pair<uint32_t, int>> positions; // position, scene
};

// The expected scene is the first entry whose running end lies past the position. With {100, 200},
// 99 gives 0, 100 gives 1, 299 gives 1, and 300 or beyond gives 2. In the gap case the empty entry
// 1 stops the walk, so 500 still gives 1. In the show's table the running ends are 13000, 39700,
// 51000, 73500, 83500, 85500, 94200 and 194200, so 85499 gives 5 and 194200 gives 8.
TEST(SceneTimeline, PositionSelectsTheScene)
{
    // Every entry is 10 ms, so the full table ends at 640 ms: 639 gives 63, and 640 or beyond
    // gives 64.
    const std::vector<uint32_t> full(qrb_sceneCapacity, 10);
    const LookupCase cases[] = {
        {"nothing registered", {}, {{0, 0}, {1, 0}, {100000, 0}, {UINT32_MAX, 0}}},
        {"two scenes", {100, 200}, {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {301, 2}, {UINT32_MAX, 2}}},
        {"a gap hides what lies behind it", {100, 0, 400}, {{0, 0}, {99, 0}, {100, 1}, {500, 1}, {UINT32_MAX, 1}}},
        {"the show's eight scenes", {13000, 26700, 11300, 22500, 10000, 2000, 8700, 100000},
         {{12999, 0}, {13000, 1}, {39699, 1}, {39700, 2}, {85499, 5}, {85500, 6}, {126900, 7}, {194199, 7}, {194200, 8}}},
        {"a full table", full, {{0, 0}, {639, 63}, {640, 64}, {UINT32_MAX, 64}}},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        setTable(c.lengths);
        for (const auto& [position, scene] : c.positions)
            EXPECT_EQ(qrb_music_sceneAt(position), scene) << "at " << position << " ms";
    }
}

// The start of a scene is the sum of all lengths before it, capped at the table's total. Any index
// past the table, including -1 passed as 4294967295, gives the sum of every entry: 700 for {100,
// 200, 400}, and 64 × 10 = 640 for the full table. Unlike the lookup, an empty entry does not stop
// the sum: {100, 0, 400} at scene 3 gives 500.
TEST(SceneTimeline, StartSceneSumsTheLengthsBeforeIt)
{
    const struct {
        const char* name;
        std::vector<uint32_t> lengths;
        uint32_t scene;
        uint32_t start;
    } cases[] = {
        {"scene 0", {100, 200, 400}, 0, 0},
        {"scene 2", {100, 200, 400}, 2, 300},
        {"past the registered scenes", {100, 200, 400}, 5, 700},
        {"scene 64", {100, 200, 400}, 64, 700},
        {"scene 1000", {100, 200, 400}, 1000, 700},
        {"scene -1 read as unsigned", {100, 200, 400}, 4294967295u, 700},
        {"full table, scene 63", std::vector<uint32_t>(qrb_sceneCapacity, 10), 63, 630},
        {"full table, scene 65", std::vector<uint32_t>(qrb_sceneCapacity, 10), 65, 640},
        {"full table, scene -2", std::vector<uint32_t>(qrb_sceneCapacity, 10), 4294967294u, 640},
        {"empty entries add nothing", {100, 0, 400}, 3, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setTable(c.lengths);
        EXPECT_EQ(qrb_music_sceneStart(c.scene), c.start);
    }
}

// The line holds the error code's number in parentheses, then its text, then a newline.
TEST(MusicErrors, LineCarriesCodeAndText)
{
    EXPECT_EQ(qrb_music_errorMessage(qrb_audio_errNotMP3), "FMOD error! (4) The file holds no MP3 stream.\n");
    EXPECT_EQ(qrb_music_errorMessage(qrb_audio_errTrackEnded), "FMOD error! (10) The track has played to its end.\n");
}

TEST(MusicOpen, RefusesWhatIsNoMP3)
{
    // Selects SDL's dummy audio driver, as the process runs do.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TempDir dir;
    // 4096 bytes from a fixed-seed linear congruential step, each byte taken from the top of the
    // state, so the noise is the same on every run.
    std::string noise(4096, '\0');
    uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    const struct {
        const char* name;
        std::string path;
        int result;
    } cases[] = {
        {"missing", dir.file("missing.mp3"), qrb_audio_errFileOpen},
        {"a folder", dir.path(), qrb_audio_errNotMP3},
        {"empty", dir.write("empty.mp3", ""), qrb_audio_errNotMP3},
        {"text", dir.write("text.mp3", "resolution=1280x720@60\nfullscreen=0\n"), qrb_audio_errNotMP3},
        {"random bytes", dir.write("noise.mp3", noise), qrb_audio_errNotMP3},
        {"an mp3", QRB_FIXTURE_DIR "/tone.mp3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A nonzero entry before each open shows that opening empties the table, whether it
        // succeeds or fails.
        qrb_scenes[3].length = 77;
        const qrb_music_outcome outcome = qrb_music_open(c.path.c_str());
        EXPECT_EQ(outcome.result, c.result);
        // A failure returns the same line as qrb_music_errorMessage for its code, and a success
        // returns an empty output.
        EXPECT_EQ(outcome.output, c.result ? qrb_music_errorMessage(c.result) : "");
        EXPECT_EQ(qrb_scenes[3].length, 0u) << "the table is emptied first";
    }
}

// A global, so that the non-capturing clock lambda can read the value each case sets.
uint64_t manualClockNs = 0;

// The seam a test or tool uses to render at chosen music positions: no device, its own clock.
TEST(MusicManualClock, PositionIsWhatTheProgramSets)
{
    // Ends any audio an earlier test started before the output is replaced.
    qrb_audio_quit();
    // Zero-initialised: only the clock is supplied.
    qrb_audio_output manual{};
    manual.nowNs = [](void*) { return manualClockNs; };
    qrb_audio_setOutput(&manual);
    ASSERT_EQ(qrb_music_open(QRB_FIXTURE_DIR "/tone.mp3").result, 0);
    // Set after the open, because opening empties the table.
    setTable({1000, 1000});
    const struct {
        uint32_t startTime;
        uint64_t clockMs;
        uint32_t time;
        // Time is the start time plus the clock's gain since play. For example, start 1500 plus
        // 500 ms gives 2000, which is past the first 1000 + 1000 ms of scenes, so the scene is 2.
        int scene;
    } cases[] = {
        {0, 0, 0, 0}, {0, 999, 999, 0}, {0, 1000, 1000, 1}, {0, 1999, 1999, 1}, {0, 2000, 2000, 2},
        {1500, 0, 1500, 1}, {1500, 499, 1999, 1}, {1500, 500, 2000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.startTime << ", clock " << c.clockMs);
        manualClockNs = 123456789; // any moment: only the time since play counts
        // Scene 0 makes the time argument decide the start, as the process test "a time without a
        // scene seeks silently" also shows.
        ASSERT_EQ(qrb_music_start(0, c.startTime, 0).result, 0);
        // Milliseconds to nanoseconds.
        manualClockNs += c.clockMs * 1000000;
        EXPECT_EQ(qrb_music_getTime(), c.time);
        EXPECT_EQ(qrb_music_getScene(), c.scene);
    }
    // The output record is a local of this test, so the music module must let go of it before the
    // test returns.
    qrb_audio_quit();
    qrb_audio_setOutput(nullptr);
}

// ---- whole processes

ChildResult runProbe(const std::vector<std::string>& args)
{
    // The probe program first, then the command words.
    std::vector<std::string> argv{QRB_PROGRAM_MUSIC_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    options.env.push_back("SDL_AUDIODRIVER=dummy");
    return runChild(argv, options);
}

const std::string tone = QRB_FIXTURE_DIR "/tone.mp3";   // 3095 ms
const std::string sweep = QRB_FIXTURE_DIR "/sweep.mp3"; // 1250 ms

TEST(MusicProcess, RegistrationPrintsTheTimelineSoFar)
{
    // After each registration the probe lists the table up to its first empty entry. After "2 400"
    // entry 1 is still empty, so only SCENE0 shows; after "1 200" all three show.
    const ChildResult r = runProbe({"register", "0", "100", "register", "2", "400", "register", "1", "200"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "register scene -------\nSCENE0.length = 100ms\n"
                     "register scene -------\nSCENE0.length = 100ms\n"
                     "register scene -------\nSCENE0.length = 100ms\nSCENE1.length = 200ms\nSCENE2.length = 400ms\n"
                     "end\n");
}

TEST(MusicProcess, RegistrationOutsideTheTableEndsTheRun)
{
    // Each index outside 0 to 63 ends the run with 255 right after its message, so no "end" line
    // follows.
    for (const char* index : {"64", "-1", "1000"}) {
        SCOPED_TRACE(index);
        const ChildResult r = runProbe({"register", "0", "100", "register", index, "5"});
        EXPECT_EQ(r.exitCode, 255);
        EXPECT_EQ(r.out, std::string("register scene -------\nSCENE0.length = 100ms\nregister scene ") + index +
                             ": index outside 0 to 63\n");
    }
}

// Every failure ends the run with 255 and prints the error line last, with no "end". Scene 1
// starts at 4000 ms, past the 3095 ms tone, so the seek fails. The sweep is started muted at 1100
// of its 1250 ms and waited on until the end.
TEST(MusicProcess, FailuresTakeTheMusicErrorPath)
{
    TempDir dir;
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"missing track", {"init", dir.file("nothing.mp3")}, "FMOD error! (3) The file cannot be opened.\n"},
        {"text as track", {"init", dir.write("t.mp3", "hello\n")}, "FMOD error! (4) The file holds no MP3 stream.\n"},
        {"time before play", {"init", tone, "time"}, "FMOD error! (8) The stream is not playing.\n"},
        {"start time past the end", {"init", tone, "play", "0", "5000", "0"},
         "FMOD error! (9) The position lies past the end of the track.\n"},
        {"start scene past the end", {"init", tone, "register", "0", "4000", "play", "1", "0", "0"},
         "register scene -------\nSCENE0.length = 4000ms\ngetting scene 1\nnao setting time 4000\n"
         "FMOD error! (9) The position lies past the end of the track.\n"},
        {"played to its end", {"init", sweep, "play", "0", "1100", "1", "until-end"},
         "FMOD error! (10) The track has played to its end.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildResult r = runProbe(c.args);
        EXPECT_FALSE(r.signaled) << r.err;
        EXPECT_EQ(r.exitCode, 255) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(MusicProcess, PlaySeeksToTheStartSceneOrTime)
{
    // Scenes of 1000, 1000 and 500 ms: starts at 0, 1000 and 2000, total 2500.
    const std::vector<std::string> scenes{"init", tone, "register", "0", "1000", "register", "1", "1000",
                                          "register", "2", "500"};
    const std::string listing = "register scene -------\nSCENE0.length = 1000ms\n"
                                "register scene -------\nSCENE0.length = 1000ms\nSCENE1.length = 1000ms\n"
                                "register scene -------\nSCENE0.length = 1000ms\nSCENE1.length = 1000ms\n"
                                "SCENE2.length = 500ms\n";
    // Each start lies at least 500 ms before the end of its scene (and of the 3095 ms track).
    const struct {
        const char* name;
        std::vector<std::string> play; // scene, time, mute
        std::string messages;
        uint32_t start; // where the position is right after play
        // The scene expected at that position.
        int scene;
    } cases[] = {
        {"from the start", {"0", "0", "0"}, "", 0, 0},
        {"scene 2", {"2", "0", "0"}, "getting scene 2\nnao setting time 2000\ndone!\n", 2000, 2},
        {"scene past the registered ones", {"5", "0", "0"}, "getting scene 5\nnao setting time 2500\ndone!\n", 2500, 3},
        {"scene 100", {"100", "0", "0"}, "getting scene 100\nnao setting time 2500\ndone!\n", 2500, 3},
        {"scene -1", {"-1", "0", "0"}, "getting scene -1\nnao setting time 2500\ndone!\n", 2500, 3},
        {"the scene wins over the time", {"1", "2900", "0"}, "getting scene 1\nnao setting time 1000\ndone!\n", 1000, 1},
        {"a time without a scene seeks silently", {"0", "1500", "0"}, "", 1500, 1},
        {"muted", {"2", "0", "1"}, "getting scene 2\nnao setting time 2000\ndone!\n", 2000, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = scenes;
        args.push_back("play");
        args.insert(args.end(), c.play.begin(), c.play.end());
        // Position and scene are read straight after play.
        args.insert(args.end(), {"time", "scene"});
        const ChildResult r = runProbe(args);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        std::smatch m;
        // The listing and messages are escaped to match literally; only the time and scene numbers
        // are captured.
        const std::regex expected(std::regex_replace(listing + c.messages, std::regex("[.*+?()\\[\\]\\-!]"), "\\$&") +
                                  "time=([0-9]+)\nscene=([0-9]+)\nend\n");
        ASSERT_TRUE(std::regex_match(r.out, m, expected)) << r.out;
        const uint32_t time = static_cast<uint32_t>(std::stoul(m[1]));
        EXPECT_GE(time, c.start);
        // The window of 400 ms covers the delay between play and the first "time" read.
        EXPECT_LT(time, c.start + 400);
        EXPECT_EQ(std::stoi(m[2]), c.scene);
    }
}

// Muted or not, the position must gain at least the 300 ms slept; 1500 ms is a loose upper bound.
TEST(MusicProcess, MutedPositionRunsOn)
{
    for (const char* mute : {"0", "1"}) {
        SCOPED_TRACE(mute);
        const ChildResult r = runProbe({"init", tone, "play", "0", "0", mute, "time", "sleep", "300", "time"});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(r.out, m, std::regex("time=([0-9]+)\ntime=([0-9]+)\nend\n"))) << r.out;
        const long gained = std::stol(m[2]) - std::stol(m[1]);
        EXPECT_GE(gained, 300);
        EXPECT_LT(gained, 1500);
    }
}

TEST(MusicProcess, NoDeviceSaysSoOnceOnStandardError)
{
    // Both the dummy driver and a driver that does not exist count as no output device here, and
    // the music still runs: a time is printed and the run ends with "end".
    for (const char* driver : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        ChildOptions options;
        options.env.push_back(std::string("SDL_AUDIODRIVER=") + driver);
        const ChildResult r = runChild({QRB_PROGRAM_MUSIC_PROBE, "init", tone, "play", "0", "0", "0", "time"}, options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(std::regex_match(r.out, std::regex("time=[0-9]+\nend\n"))) << r.out;
        const std::regex line("audio: no output device \\([^\n]+\\): the music position runs silently in real time\n");
        // Counts the matches of the notice in standard error, which must be exactly one.
        EXPECT_EQ(std::distance(std::sregex_iterator(r.err.begin(), r.err.end(), line), std::sregex_iterator()), 1)
            << r.err;
    }
}

} // namespace
