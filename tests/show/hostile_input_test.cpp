// The show as a whole on bad and hostile input: a "config" asking for window sizes the driver
// cannot make render targets of, and each kind of data file the show loads replaced by garbage.
// Every run ends at the file with its loader's message and exit code, or plays to the show's
// end; never a crash, a hang or a sanitizer report.
//
// Each case runs the show in a scratch folder: its own "config", and a data/ whose files are
// links to the repository's except the one replaced. The runs start at 126.5 s, so one that
// plays ends by itself 0.4 s after its load block, on the silent real-time clock (SDL's dummy
// driver).
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr const char* smallConfig = "resolution=320x180@60\nfullscreen=0\naudiofile=data/test.mp3\n";
// The last line the show prints in a run that gets past its load block: the scene table.
constexpr const char* played = "SCENE7.length = 100000ms\n";

std::string randomBytes(uint32_t seed, size_t size)
{
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xffu);
    return bytes;
}

std::string dataFile(const std::string& relative)
{
    return qrb_test_readFile(std::string(QRB_DATA_DIR) + "/" + relative);
}

// The file up to and including the first `count` bytes after `marker` (which must occur).
std::string cutAfter(const std::string& relative, const std::string& marker, size_t count)
{
    const std::string whole = dataFile(relative);
    const size_t at = whole.find(marker);
    return at == std::string::npos ? std::string() : whole.substr(0, at + marker.size() + count);
}

void putU32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xffu));
}

// A camera file: a 20-byte header with the key capacity and count, then the key bytes given.
std::string cameraFile(uint32_t capacity, uint32_t count, const std::string& keyBytes)
{
    std::string out;
    putU32(out, 0);
    putU32(out, capacity);
    putU32(out, count);
    putU32(out, 0);
    putU32(out, 0);
    return out + keyBytes;
}

std::string configOfSize(const char* size)
{
    return std::string("resolution=") + size + "@60\nfullscreen=0\naudiofile=data/test.mp3\n";
}

struct HostileCase {
    const char* name;     // test name
    const char* file;     // what is written in the scratch folder: "config" or a path in data/
    std::string (*content)();
    int exitCode;         // as the parent sees it: exit(-1) reads 255
    const char* outTail;  // how the standard output ends
    const char* errHas;   // a line the standard error holds; "" for no "read error:" line
};

const HostileCase hostileCases[] = {
    // ---- config: sizes past the largest render target end before the window opens
    {"WindowPastEveryRenderTarget", "config", [] { return configOfSize("30000x30000"); }, 0,
     "Unable to create window\n", ""},
    {"WindowOneColumnPastTheLimit", "config", [] { return configOfSize("16385x16"); }, 0,
     "Unable to create window\n", ""},
    {"WindowWidthOf31Bits", "config", [] { return configOfSize("2147483647x1"); }, 0,
     "Unable to create window\n", ""},
    {"WindowAtTheLimit", "config", [] { return configOfSize("16384x16"); }, 0, played, ""},
    {"OnePixelWindow", "config", [] { return configOfSize("1x1"); }, 0, played, ""},

    // ---- shader sources: compile and link are never checked, so the pass draws wrong and plays
    {"FragmentShaderRandomBytes", "data/shaders/hdr.frag", [] { return randomBytes(1, 4096); }, 0, played, ""},
    {"DrawnFragmentShaderEmpty", "data/shaders/hdrscene7.frag", [] { return std::string(); }, 0, played, ""},
    {"VertexShaderCutInHalf", "data/shaders/blur.vert",
     [] { const std::string s = dataFile("shaders/blur.vert"); return s.substr(0, s.size() / 2); }, 0, played, ""},

    // ---- OBJ models
    {"ModelRandomBytes", "data/models/star.obj", [] { return randomBytes(2, 4096); }, 0, played, ""},
    {"ModelCutInsideAFaceLine", "data/models/star.obj", [] { return cutAfter("models/star.obj", "\nf ", 4); }, 255,
     "[!] unable to get faces in data/models/star.obj\n", ""},
    {"ModelFaceNumberPastTheVertices", "data/models/star.obj",
     [] { return std::string("v 0 0 0\nv 1 0 0\nvn 0 0 1\nf 1//1 2//1 99999//1\n"); }, 255,
     "[!] Face number out of range in data/models/star.obj (line 4)\n", ""},
    {"ModelNegativeFaceNumber", "data/models/star.obj",
     [] { return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 -2//1 3//1\n"); }, 255,
     "[!] Face number out of range in data/models/star.obj (line 5)\n", ""},
    {"ModelLibraryIsAFolder", "data/models/star.obj",
     [] { return std::string("mtllib .\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nusemtl a\nf 1//1 2//1 3//1\n"); }, 255,
     "[!] Error reading data/models/.\n", ""},
    // Drawn triangle by triangle in the last scene: one face and none at all.
    {"DrawnGreetingWithOneFace", "data/models/ggreetmodels/greet1.obj",
     [] { return std::string("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n"); }, 0, played, ""},
    {"DrawnGreetingRandomBytes", "data/models/ggreetmodels/greet1.obj", [] { return randomBytes(3, 4096); }, 0,
     played, ""},

    // ---- MTL libraries
    {"MaterialLibraryRandomBytes", "data/models/star.mtl", [] { return randomBytes(4, 4096); }, 0, played, ""},
    {"MaterialLibraryCutInsideAValue", "data/models/star.mtl", [] { return cutAfter("models/star.mtl", "\nKs", 3); },
     255, "[!] Error loading Ks value from line (obj)\nKs 1.\n", ""},
    {"MaterialMapMissing", "data/models/star.mtl",
     [] { return std::string("newmtl star_gold\nmap_Kd data/textures/missing.png\n"); }, 255,
     "[! data/textures/missing.png] file not found.\n", ""},
    {"MaterialMapNotPng", "data/models/star.mtl",
     [] { return std::string("newmtl star_gold\nmap_Kd data/textures/nightsky.jpg\n"); }, 255,
     "[!] Error loading texture data/textures/nightsky.jpg, needs to be png (.PNG .png) (obj)", ""},

    // ---- PNG textures, loaded directly and through a material's map
    {"TextureRandomBytes", "data/textures/nightsky.png", [] { return randomBytes(5, 4096); }, 255,
     "[! data/textures/nightsky.png] PNG image could not be decoded.\n", ""},
    {"TextureCutInHalf", "data/textures/nightsky.png",
     [] { const std::string s = dataFile("textures/nightsky.png"); return s.substr(0, s.size() / 2); }, 255,
     "[! data/textures/nightsky.png] PNG image could not be decoded.\n", ""},
    {"TextureSignatureThenRandomBytes", "data/textures/nightsky.png",
     [] { return dataFile("textures/nightsky.png").substr(0, 33) + randomBytes(6, 3000); }, 255,
     "[! data/textures/nightsky.png] PNG image could not be decoded.\n", ""},
    {"MaterialMapRandomBytes", "data/models/DemoModels/CityMap/Vehicles/SpeedTrain/train_livery.png",
     [] { return randomBytes(7, 4096); }, 255,
     "[! data/models/DemoModels/CityMap/Vehicles/SpeedTrain/train_livery.png] PNG image could not be decoded.\n",
     ""},

    // ---- camera paths: a file shorter than its header and keys ends the run at load time with
    // the C library's line on the standard error and code 0
    {"CameraEmpty", "data/camera/camera0", [] { return std::string(); }, 0, played, "read error:"},
    {"CameraSevenBytes", "data/camera/camera0", [] { return randomBytes(8, 7); }, 0, played, "read error:"},
    {"CameraNineteenBytes", "data/camera/camera0", [] { return randomBytes(9, 19); }, 0, played, "read error:"},
    {"CameraRandomHeader", "data/camera/camera0", [] { return randomBytes(10, 20); }, 0, played, "read error:"},
    {"CameraRandomBytes", "data/camera/camera0", [] { return randomBytes(11, 4096); }, 0, played, "read error:"},
    {"CameraCountPastTheKeys", "data/camera/camera0", [] { return cameraFile(5, 0x7fffffffu, randomBytes(12, 28)); },
     0, played, "read error:"},
    // The path of the last scene, in use at every frame: keys of random floats and times.
    {"DrawnCameraRandomKeys", "data/camera/camera7", [] { return cameraFile(3, 3, randomBytes(13, 3 * 28)); }, 0,
     played, ""},
    {"DrawnCameraWithoutKeys", "data/camera/camera7", [] { return cameraFile(0, 0, ""); }, 0, played, ""},

    // ---- the music track, opened before the window's first frame
    {"MusicRandomBytes", "data/test.mp3", [] { return randomBytes(14, 65536); }, 255,
     "FMOD error! (4) The file holds no MP3 stream.\n", ""},
    {"MusicEmpty", "data/test.mp3", [] { return std::string(); }, 255,
     "FMOD error! (4) The file holds no MP3 stream.\n", ""},
    // The tag still gives the whole length; the silent clock decodes nothing.
    {"MusicCutShort", "data/test.mp3", [] { return dataFile("test.mp3").substr(0, 65536); }, 0, played, ""},
    {"MusicFramesThenRandomBytes", "data/test.mp3",
     [] { return dataFile("test.mp3").substr(0, 4096) + randomBytes(15, 60000); }, 0, played, ""},
};

// The scratch folder: config, and data/ as links to the repository's files but one.
void buildScratchFolder(const TempDir& dir, const HostileCase& c)
{
    const fs::path data(QRB_DATA_DIR);
    fs::create_directories(fs::path(dir.path()) / "data");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data)) {
        const fs::path target = fs::path(dir.path()) / "data" / fs::relative(entry.path(), data);
        if (entry.is_directory())
            fs::create_directories(target);
        else
            fs::create_symlink(entry.path(), target);
    }
    dir.write("config", smallConfig);
    const fs::path replaced = fs::path(dir.path()) / c.file;
    fs::remove(replaced);
    dir.write(c.file, c.content());
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs the show in dir from 126.5 s on the silent clock.
// NOTE: with many test processes connecting to one virtual X server at once, a connection is
// now and then refused and the show ends at once with "Unable to init glfw" (the GL fixture
// retries for the same reason): such a run is tried again. No input of these cases can cause it.
ChildResult runShow(const TempDir& dir)
{
    ChildOptions options;
    options.workDir = dir.path();
    options.env = {"SDL_AUDIODRIVER=dummy"};
    options.timeoutSeconds = 60;
    ChildResult r;
    for (int attempt = 0; attempt < 5; ++attempt) {
        r = runChild({QRB_PROGRAM_SHOW, "-t", "126500"}, options);
        if (!endsWith(r.out, "Unable to init glfw\n"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return r;
}

// Failures name the case, not its bytes.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsWithTheLoadersMessageOrPlays)
{
    const HostileCase& c = GetParam();
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "the show needs an X display: run under xvfb-run (scripts/run-tests)";

    TempDir dir;
    buildScratchFolder(dir, c);
    const ChildResult r = runShow(dir);

    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.signaled) << "signal " << r.signal;
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_EQ(r.err.find(report), std::string::npos) << r.err;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_TRUE(endsWith(r.out, c.outTail)) << "expected the output to end with:\n"
                                            << c.outTail << "got:\n" << r.out;
    if (*c.errHas)
        EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
    else
        EXPECT_EQ(r.err.find("read error:"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Show, HostileInput, ::testing::ValuesIn(hostileCases),
                         [](const ::testing::TestParamInfo<HostileCase>& param) { return param.param.name; });

} // namespace
