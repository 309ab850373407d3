// The show as a whole process: the real executable, run from the repository root (or from a
// scratch copy of its files) under the test's X display, with SDL's silent audio driver. What
// is checked is what a user sees from outside: how the run ends (by itself, by a key, by a
// missing file), with which code, and what it printed on the standard output.
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Generous: a run is a few seconds, but the machine may be busy with the other tests.
constexpr double runLimitSeconds = 30.0;

const char* const stdbufPath = "/usr/bin/stdbuf";

ChildOptions showOptions(const std::string& workDir = QRB_SOURCE_DIR)
{
    ChildOptions options;
    options.workDir = workDir;
    options.env.push_back("SDL_AUDIODRIVER=dummy");
    options.timeoutSeconds = runLimitSeconds;
    return options;
}

bool haveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The lines the framework prints on the standard output during a run of the show.
bool isFrameworkLine(const std::string& line)
{
    static const std::regex patterns[] = {
        std::regex(R"(starting from \d+ms \(\d+\.\d{6} seconds\))"),
        std::regex(R"(Using glew \d+\.\d+\.\d+)"),
        std::regex(R"(OpenGL version: .+)"),
        std::regex(R"(loading data/[\w/.-]+\.obj)"),
        std::regex(R"(done loading data/[\w/.-]+\.obj)"),
        std::regex(R"(register scene -------)"),
        std::regex(R"(SCENE\d\.length = \d+ms)"),
    };
    for (const std::regex& pattern : patterns)
        if (std::regex_match(line, pattern))
            return true;
    return false;
}

// The timeline as the load block registers it, printed whole by the last registration.
const std::vector<std::string> timelineLines = {
    "register scene -------",   "SCENE0.length = 13000ms", "SCENE1.length = 26700ms",
    "SCENE2.length = 11300ms",  "SCENE3.length = 22500ms", "SCENE4.length = 10000ms",
    "SCENE5.length = 2000ms",   "SCENE6.length = 8700ms",  "SCENE7.length = 100000ms",
};

TEST(ShowRun, EndsByItselfWithCodeZeroAtTheEndOfTheGreetings)
{
    ASSERT_TRUE(haveDisplay()) << "no X display: run the tests through scripts/run-tests";
    // From 126 s the run has 0.9 s of music to play after its load.
    ChildOptions options = showOptions();
    options.timeoutSeconds = 15;
    for (const char* start : {"126900", "126000"}) {
        SCOPED_TRACE(std::string("-t ") + start);
        const ChildResult r = runChild({QRB_PROGRAM_SHOW, "-t", start}, options);
        ASSERT_FALSE(r.timedOut) << r.out;
        EXPECT_FALSE(r.signaled) << "signal " << r.signal << "\n" << r.err;
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // Nothing after the load block's lines: the run ended inside the greetings.
        EXPECT_TRUE(endsWith(r.out, "SCENE7.length = 100000ms\n")) << r.out;
    }
}

// The end test of the greetings comes before the block's first OpenGL call: a run that starts
// past the end presents nothing and leaves the block's lighting and fog untouched; one that
// starts before it presents greetings frames first.
TEST(ShowRun, StartPastTheEndPresentsNothing)
{
    ASSERT_TRUE(haveDisplay()) << "no X display: run the tests through scripts/run-tests";
    const ChildResult atEnd = runChild({QRB_PROGRAM_SHOW_PROBE, "-t", "126900"}, showOptions());
    ASSERT_FALSE(atEnd.timedOut);
    EXPECT_EQ(atEnd.exitCode, 0) << atEnd.out << atEnd.err;
    EXPECT_TRUE(endsWith(atEnd.out, "SCENE7.length = 100000ms\n"
                                    "show_probe: presented 0\n"
                                    "show_probe: lighting 0 fog density 1\n"))
        << atEnd.out;

    const ChildResult before = runChild({QRB_PROGRAM_SHOW_PROBE, "-t", "126000"}, showOptions());
    ASSERT_FALSE(before.timedOut);
    EXPECT_EQ(before.exitCode, 0) << before.out << before.err;
    const std::regex played("show_probe: presented ([0-9]+)\nshow_probe: lighting 0 fog density 0.009\n$");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(before.out, m, played)) << before.out;
    EXPECT_GT(std::stoi(m[1]), 0);
}

TEST(ShowRun, PrintsOnlyTheFrameworksLines)
{
    ASSERT_TRUE(haveDisplay()) << "no X display: run the tests through scripts/run-tests";
    const ChildResult r = runChild({QRB_PROGRAM_SHOW, "-t", "126500"}, showOptions());
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> out = lines(r.out);
    ASSERT_GE(out.size(), timelineLines.size());
    EXPECT_EQ(out.front(), "starting from 126500ms (126.500000 seconds)");
    size_t loading = 0, loaded = 0;
    for (const std::string& line : out) {
        EXPECT_TRUE(isFrameworkLine(line)) << "a line of the show's own: \"" << line << "\"";
        loading += line.rfind("loading ", 0) == 0;
        loaded += line.rfind("done loading ", 0) == 0;
    }
    EXPECT_GT(loading, 0u);
    EXPECT_EQ(loading, loaded);
    const std::vector<std::string> tail(out.end() - static_cast<long>(timelineLines.size()), out.end());
    EXPECT_EQ(tail, timelineLines);
}

// ---- keys

// Sends one key to the show's window through the X server's keyboard path.
ChildResult pressKey(pid_t pid, const char* keysym)
{
    ChildOptions options;
    options.timeoutSeconds = 20;
    return runChild({QRB_PROGRAM_X_KEY_PRESS, std::to_string(pid), keysym, "15"}, options);
}

TEST(ShowKeys, EscapeEndsTheRunWithCodeZeroAndEnterDoesNot)
{
    ASSERT_TRUE(haveDisplay()) << "no X display: run the tests through scripts/run-tests";
    ASSERT_TRUE(fs::exists(stdbufPath))
        << stdbufPath << " (coreutils) is needed to see the show's lines as they come";
    // Line-buffered, so the timeline's last line shows when the load block ends and the frame
    // loop, with its key handler installed, begins. 20 s: the tower, which plays for long.
    // stdbuf works by preloading a library; a sanitizer build wants its runtime first and
    // would refuse to start, so it is told that the order is known.
    ChildOptions options = showOptions();
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    options.env.push_back(std::string("ASAN_OPTIONS=") + (asanOptions ? asanOptions : "")
                          + ":verify_asan_link_order=0");
    RunningChild show({stdbufPath, "-oL", QRB_PROGRAM_SHOW, "-t", "20000"}, options);
    ASSERT_TRUE(show.waitForOutput("SCENE7.length = 100000ms\n", runLimitSeconds))
        << show.result().out << show.result().err;

    const ChildResult enter = pressKey(show.pid(), "Return");
    ASSERT_EQ(enter.exitCode, 0) << enter.err;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(show.running()) << "Enter ended the run with code " << show.result().exitCode;

    const ChildResult escape = pressKey(show.pid(), "Escape");
    ASSERT_EQ(escape.exitCode, 0) << escape.err;
    ASSERT_TRUE(show.waitForExit(10.0)) << "Escape did not end the run";
    EXPECT_FALSE(show.result().signaled) << "signal " << show.result().signal;
    EXPECT_EQ(show.result().exitCode, 0) << show.result().err;
}

// ---- missing files

// A scratch copy of what the show reads ("config" and data/) in dir, made of links to the
// repository's files, without the files named in left (paths from the root).
void linkShowFiles(const TempDir& dir, const std::set<std::string>& left)
{
    const fs::path root = QRB_SOURCE_DIR;
    fs::create_symlink(root / "config", dir.file("config"));
    fs::create_directories(dir.file("data"));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "data")) {
        const fs::path relative = fs::relative(entry.path(), root);
        const fs::path copy = fs::path(dir.path()) / relative;
        if (entry.is_directory())
            fs::create_directories(copy);
        else if (!left.count(relative.generic_string()))
            fs::create_symlink(entry.path(), copy);
    }
}

struct MissingCase {
    const char* name;
    std::set<std::string> removed;
    const char* message; // the last line printed; nullptr: the run is not stopped
};

// The first file missing in load order stops the load with its loader's message and code -1.
const MissingCase missingCases[] = {
    {"shader of an unused program", {"data/shaders/fun.frag"},
     "[!] Couldn't load shaderfile data/shaders/fun.frag\n"},
    {"night sky", {"data/textures/nightsky.png"}, "[! data/textures/nightsky.png] file not found.\n"},
    {"greeting model", {"data/models/ggreetmodels/greet4.obj"},
     "loading data/models/ggreetmodels/greet4.obj\n"
     "[!] Couldn't open data/models/ggreetmodels/greet4.obj\n"},
    {"texture before a later model", {"data/models/ggreetmodels/greet4.obj", "data/textures/nightsky.png"},
     "[! data/textures/nightsky.png] file not found.\n"},
    {"shader before a later texture", {"data/textures/rocky-grass.png", "data/shaders/fun.frag"},
     "[!] Couldn't load shaderfile data/shaders/fun.frag\n"},
    {"last model", {"data/models/DemoModels/StudentScraper/singleAppLvl01.obj"},
     "[!] Couldn't open data/models/DemoModels/StudentScraper/singleAppLvl01.obj\n"},
    // Camera files are optional: a scene without one keeps the default camera.
    {"camera file", {"data/camera/camera3"}, nullptr},
};

void PrintTo(const MissingCase& c, std::ostream* out)
{
    *out << c.name;
}

class ShowMissingFile : public ::testing::TestWithParam<MissingCase> {};

TEST_P(ShowMissingFile, StopsTheLoadWithItsLoadersMessage)
{
    ASSERT_TRUE(haveDisplay()) << "no X display: run the tests through scripts/run-tests";
    const MissingCase& c = GetParam();
    TempDir dir;
    linkShowFiles(dir, c.removed);
    for (const std::string& path : c.removed)
        ASSERT_FALSE(fs::exists(dir.file(path))) << path;

    const ChildResult r = runChild({QRB_PROGRAM_SHOW, "-t", "126000"}, showOptions(dir.path()));
    ASSERT_FALSE(r.timedOut) << r.out;
    EXPECT_FALSE(r.signaled) << "signal " << r.signal << "\n" << r.err;
    if (c.message) {
        EXPECT_EQ(r.exitCode, 255);
        EXPECT_TRUE(endsWith(r.out, c.message)) << r.out;
        EXPECT_EQ(r.out.find("register scene"), std::string::npos) << "the load went on";
    } else {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.find("[!"), std::string::npos) << r.out;
        EXPECT_TRUE(endsWith(r.out, "SCENE7.length = 100000ms\n")) << r.out;
    }
}

std::string caseName(const ::testing::TestParamInfo<MissingCase>& info)
{
    std::string name;
    bool upper = true;
    for (const char* p = info.param.name; *p; ++p) {
        if (*p == ' ') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(LoadOrder, ShowMissingFile, ::testing::ValuesIn(missingCases), caseName);

} // namespace
