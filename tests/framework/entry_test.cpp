/*
 * Tests the show's startup path with tables of cases: command-line parsing into Settings and a
 * startup record, config-text parsing, config-file reading, the numbered settings getter, and
 * whole runs of a probe program. The in-process parsers return an outcome holding the text they
 * print, whether they exit, and the exit code, so the tests compare text instead of capturing
 * stdout. The argument cases show that options act strictly left to right. Later options overwrite
 * earlier values, and help exits at once. Each process case starts the probe in its own temporary
 * folder, with a chosen config and a copied audio file.
 */
#include "qrb.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// One command-line case. The expected fields are compared after parsing into a zero-initialised
// Settings, so every value an option doesn't set must read 0.
struct ArgumentsCase {
    const char* name;
    std::vector<const char*> args; // after argument 0
    const char* output;
    bool exits;
    uint32_t startTime;
    uint32_t startScene;
    uint32_t mute;
    int debug;
};

// Exact help text. Its example line names argv[0], which the in-process cases pass as "./show";
// the process test rebuilds that line with the probe's path.
const char* const helpScreen =
    " *** qrb-framework v2 ***\n"
    "--help -h\t\tdisplay helpscreen \n"
    "--scene -s\t\tset startscene, default 0 \n"
    "--mute -m\t\trun in mute-mode (still uses the music as timing but volume is set to 0db)\n"
    "--debug -d\t\tdump location of every object in all renderlists\n"
    "--time -t\t\t\tstart from given time (in milliseconds)\n"
    "\n(example) to start in scene2 with mute:\n ./show -s 2 -m\n\n";

TEST(EntryArguments, OptionsActInOrder)
{
    // Debug prints its banner as soon as it is seen, so the help text follows it and the outcome
    // still exits.
    const std::string debugThenHelp = std::string("*** running in debug-mode ***\n") + helpScreen;
    // "-1" becomes 4294967295 as an unsigned value, and its seconds are that over 1000,
    // 4294967.295. "12abc" stops converting at the first non-digit, giving 12. A failed conversion
    // prints its error, then the unchanged time. In "time value is an option", the "-m" that
    // failed as a time still sets mute. Help exits before a later "-t" can report its missing
    // value. Options match whole and case-sensitively; anything else, like "-M" or "--Time", is
    // skipped without output.
    const ArgumentsCase cases[] = {
        {"no options", {}, "", false, 0, 0, 0, 0},
        {"time", {"-t", "5000"}, "starting from 5000ms (5.000000 seconds)\n", false, 5000, 0, 0, 0},
        {"long time", {"--time", "5000"}, "starting from 5000ms (5.000000 seconds)\n", false, 5000, 0, 0, 0},
        {"negative time", {"-t", "-1"}, "starting from -1ms (4294967.295000 seconds)\n", false, 4294967295u, 0, 0, 0},
        {"time with trailing text", {"-t", "12abc"}, "starting from 12ms (0.012000 seconds)\n", false, 12, 0, 0, 0},
        {"time last", {"-t"}, "Invalid argument to --time/-t\n", true, 0, 0, 0, 0},
        {"time not a number", {"-t", "abc"},
         "Invalid argument to --time/-t (conversion)\nstarting from 0ms (0.000000 seconds)\n", false, 0, 0, 0, 0},
        {"time value is an option", {"-t", "-m"},
         "Invalid argument to --time/-t (conversion)\nstarting from 0ms (0.000000 seconds)\n", false, 0, 0, 1, 0},
        {"time twice", {"-t", "1000", "-t", "2000"},
         "starting from 1000ms (1.000000 seconds)\nstarting from 2000ms (2.000000 seconds)\n", false, 2000, 0, 0, 0},
        {"failed conversion keeps the value", {"-t", "1000", "-t", "x"},
         "starting from 1000ms (1.000000 seconds)\nInvalid argument to --time/-t (conversion)\n"
         "starting from 1000ms (1.000000 seconds)\n", false, 1000, 0, 0, 0},
        {"scene and mute", {"-s", "2", "-m"}, "starting from scene 2\n", false, 0, 2, 1, 0},
        {"negative scene", {"--scene", "-1"}, "starting from scene -1\n", false, 0, 4294967295u, 0, 0},
        {"scene last", {"-m", "-s"}, "Invalid argument to --scene/-s\n", true, 0, 0, 1, 0},
        {"scene not a number", {"-s", "two"},
         "Invalid argument to --scene/-s (conversion)\nstarting from scene 0\n", false, 0, 0, 0, 0},
        {"debug twice", {"-d", "--debug"},
         "*** running in debug-mode ***\n*** running in debug-mode ***\n", false, 0, 0, 0, 1},
        {"debug then help", {"-d", "-h"}, debugThenHelp.c_str(), true, 0, 0, 0, 1},
        {"help stops before a bad time", {"-h", "-t"}, helpScreen, true, 0, 0, 0, 0},
        {"near misses are ignored", {"-M", "-mute", "--mute=1", "--Time", "x", "-"}, "", false, 0, 0, 0, 0},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // argv[0] is "./show" so the help example line matches helpScreen as written.
        std::vector<const char*> argv{"./show"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // A trailing null like a real argv; the count passed below leaves it out.
        argv.push_back(nullptr);
        Settings settings{};
        qrb_entry_startup startup;
        const qrb_entry_outcome outcome =
            qrb_entry_parseArguments(static_cast<unsigned int>(argv.size() - 1), argv.data(), settings, startup);
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_EQ(outcome.exits, c.exits);
        // Every case, including those that exit, expects exit code 0.
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(settings.startTime, c.startTime);
        EXPECT_EQ(settings.startScene, c.startScene);
        EXPECT_EQ(settings.mute, c.mute);
        EXPECT_EQ(startup.debug, c.debug);
    }
}

// One config-text case. Refresh rate reads 75 and width and height read 0 when the text doesn't
// set them, as the empty case shows.
struct ConfigCase {
    const char* name;
    const char* text;
    const char* output;
    bool exits;
    int width, height, refreshRate, fullscreen;
    const char* audioFile; // nullptr: none read
};

TEST(EntryConfig, KeysParseAsScanfPatterns)
{
    // A partial match keeps the fields it did fill. "1280x720" without "@" sets both sizes yet
    // fails, and "1x" sets only the width. A space before "=" matches nothing. Spaces before the
    // numbers are accepted. Keys are found anywhere in the text, so "fullscreen" inside the audio
    // path is parsed first and fails. Resolution is reported before fullscreen. The audio value is
    // the rest of the line after one separator character. A bare "audiofile" followed by a newline
    // prints an error but does not exit.
    const ConfigCase cases[] = {
        {"complete", "resolution=1280x720@60\naudiofile=data/test.mp3\nfullscreen=0\n", "", false,
         1280, 720, 60, 0, "data/test.mp3"},
        {"order in the file does not matter", "fullscreen=2\naudiofile=a.mp3\nresolution=800x600@75", "", false,
         800, 600, 75, 2, "a.mp3"},
        {"empty", "", "", false, 0, 0, 75, 0, nullptr},
        {"unrelated text", "hello\nworld\n", "", false, 0, 0, 75, 0, nullptr},
        {"no refresh rate", "resolution=1280x720\n", "Unable to parse resolution in configfile\n", true,
         1280, 720, 75, 0, nullptr},
        {"space before equals", "resolution =1280x720@60\n", "Unable to parse resolution in configfile\n", true,
         0, 0, 75, 0, nullptr},
        {"spaces before numbers", "resolution= 1280x 720@ 60", "", false, 1280, 720, 60, 0, nullptr},
        {"bad resolution wins over bad fullscreen", "fullscreen=x\nresolution=1x\n",
         "Unable to parse resolution in configfile\n", true, 1, 0, 75, 0, nullptr},
        {"fullscreen not a number", "resolution=640x480@60\nfullscreen=yes\n",
         "Unable to parse fullscreen in configfile\n", true, 640, 480, 60, 0, nullptr},
        {"fullscreen inside the audio path", "audiofile=music/fullscreen.mp3\nfullscreen=0\n",
         "Unable to parse fullscreen in configfile\n", true, 0, 0, 75, 0, "music/fullscreen.mp3"},
        {"audiofile without value", "audiofile\nfullscreen=1\n", "Unable to parse audiofile in config\n", false,
         0, 0, 75, 1, nullptr},
        {"audiofile with empty value", "audiofile=\nfullscreen=1\n", "", false, 0, 0, 75, 1, ""},
        {"audiofile at the end of the text", "audiofile", "", false, 0, 0, 75, 0, ""},
        {"audiofile any separator", "audiofile:x y\n", "", false, 0, 0, 75, 0, "x y"},
        {"audiofile without line end", "audiofile=last", "", false, 0, 0, 75, 0, "last"},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        qrb_entry_startup startup;
        const qrb_entry_outcome outcome = qrb_entry_parseConfig(c.text, startup);
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_EQ(outcome.exits, c.exits);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(startup.width, c.width);
        EXPECT_EQ(startup.height, c.height);
        EXPECT_EQ(startup.refreshRate, c.refreshRate);
        EXPECT_EQ(startup.fullscreen, c.fullscreen);
        // hasAudioFile tells a missing key apart from an empty value, which the cases expect as
        // "".
        EXPECT_EQ(startup.hasAudioFile, c.audioFile != nullptr);
        if (c.audioFile) {
            EXPECT_EQ(startup.audioFile, c.audioFile);
        }
    }
}

// Reading turns CRLF line ends into LF and stops at an embedded NUL byte; a missing path or a
// folder makes it return false.
TEST(EntryConfig, FileIsReadAsText)
{
    TempDir dir;
    std::string lf, crlf;
    dir.write("lf", "resolution=1280x720@60\naudiofile=data/test.mp3\nfullscreen=0\n");
    dir.write("crlf", "resolution=1280x720@60\r\naudiofile=data/test.mp3\r\nfullscreen=0\r\n");
    // The explicit length keeps the NUL and the bad fullscreen line after it in the file.
    dir.write("nul", std::string("resolution=1x1@1\n\0fullscreen=x\n", 32));
    ASSERT_TRUE(qrb_entry_readConfigFile(dir.file("lf").c_str(), lf));
    ASSERT_TRUE(qrb_entry_readConfigFile(dir.file("crlf").c_str(), crlf));
    EXPECT_EQ(crlf, lf);

    qrb_entry_startup startup;
    EXPECT_FALSE(qrb_entry_parseConfig(crlf, startup).exits);
    // With CRs stripped on reading, the audio value read to the line end carries no CR.
    EXPECT_EQ(startup.audioFile, "data/test.mp3"); // no CR left in the value

    std::string nul;
    ASSERT_TRUE(qrb_entry_readConfigFile(dir.file("nul").c_str(), nul));
    // Only the text before the NUL comes back, so the unparsable fullscreen line never reaches the
    // parser.
    EXPECT_EQ(nul, "resolution=1x1@1\n");

    std::string missing;
    EXPECT_FALSE(qrb_entry_readConfigFile(dir.file("absent").c_str(), missing));
    std::filesystem::create_directories(dir.file("folder"));
    std::string folder;
    EXPECT_FALSE(qrb_entry_readConfigFile(dir.file("folder").c_str(), folder));
}

TEST(EntrySettings, GetterKeys)
{
    // qrb_settings is global and other tests read it, so it is saved here and restored at the end.
    const Settings saved = qrb_settings;
    // Keys 1 to 5 return these five fields in declaration order; each other key tried (0, 6, -1,
    // 127) returns 0.
    qrb_settings = {11, 22, 1, 5000, 4294967295u};
    const struct {
        char key;
        uint32_t value;
    } cases[] = {{1, 11}, {2, 22}, {3, 1}, {4, 5000}, {5, 4294967295u}, {0, 0}, {6, 0}, {-1, 0}, {127, 0}};
    for (const auto& c : cases) {
        // Cast so the char key prints as a number.
        SCOPED_TRACE(static_cast<int>(c.key));
        EXPECT_EQ(qrb_getValue(c.key), c.value);
    }
    qrb_settings = saved;
}

// Whole-process behaviour: the probe runs qrb_run in a folder with the given config.
struct ProcessCase {
    const char* name;
    std::vector<std::string> args;
    const char* config; // nullptr: no config file; "/": a folder named config
    std::vector<std::string> env;
    const char* stdoutPrefix;
    int exitCode;
};

// Lays out the probe's working folder and runs it. A config of "/" makes a folder called config so
// opening it fails, and data/test.mp3 is copied from the fixture tone on every run.
ChildResult runProbe(const ProcessCase& c, const TempDir& dir)
{
    if (c.config && std::string(c.config) == "/")
        std::filesystem::create_directories(dir.file("config"));
    else if (c.config)
        dir.write("config", c.config);
    std::filesystem::create_directories(dir.file("data"));
    std::filesystem::copy_file(QRB_FIXTURE_DIR "/tone.mp3", dir.file("data/test.mp3"),
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> argv{QRB_PROGRAM_ENTRY_PROBE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildOptions options;
    options.workDir = dir.path();
    options.env = c.env;
    // SDL's dummy audio driver lets the probe run without a sound device.
    options.env.push_back("SDL_AUDIODRIVER=dummy");
    return runChild(argv, options);
}

TEST(EntryProcess, ExitsBeforeTheWindow)
{
    const std::string help = std::string(helpScreen);
    // Keeps the help text up to its example line and rebuilds that line with the probe's path,
    // because the printed example names argv[0].
    const std::string helpWithProgram =
        help.substr(0, help.find(" ./show")) + " " QRB_PROGRAM_ENTRY_PROBE " -s 2 -m\n\n";
    // Help is printed before the config is read, so it works without one. A valid config is read
    // before the bad "-t" is reported. With QRB_PROBE=null in the environment, the probe passes no
    // render procedure: stdout shows the debug banner, the settings read, '(null)' for the absent
    // audio file, and the closing message. Each case exits with code 0.
    const ProcessCase cases[] = {
        {"help without config", {"-h"}, nullptr, {}, helpWithProgram.c_str(), 0},
        {"no config", {}, nullptr, {}, "Unable to open configfile\n", 0},
        {"config is a folder", {}, "/", {}, "Unable to open configfile\n", 0},
        {"bad resolution", {}, "resolution=1x1\n", {}, "Unable to parse resolution in configfile\n", 0},
        {"bad fullscreen", {}, "fullscreen=?\n", {}, "Unable to parse fullscreen in configfile\n", 0},
        {"time last", {"-m", "-t"}, "resolution=64x64@60\n", {}, "Invalid argument to --time/-t\n", 0},
        {"null render procedure", {"-d"}, "resolution=64x48@60\n", {{"QRB_PROBE=null"}},
         "*** running in debug-mode ***\nResolution set to 64x48@60\nUsing audiofile '(null)'\n"
         "Fullscreen = 0\nrenderProcPtr = 0x0\n"
         "No functionpointer given to renderProcPtr. maybe in testmode?\n",
         0},
    };
    for (const ProcessCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ChildResult result = runProbe(c, dir);
        EXPECT_FALSE(result.signaled) << result.err;
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Compared for equality, so the expected text must be the probe's whole stdout.
        EXPECT_EQ(result.out, c.stdoutPrefix);
    }
}

} // namespace
