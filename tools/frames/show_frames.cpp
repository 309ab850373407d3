// show_frames: renders frames of the show at chosen song times through the show's own code
// and data, with a fixed clock and no audio, and writes them as PNG files.
//
//   show_frames [--size WxH] OUT_DIR TIME_MS...          one PNG per time: OUT_DIR/frame_<ms>.png
//   (times in ascending order: the music clock only runs forward)
//   show_frames [--size WxH] --sheet OUT.png COLUMNS SHRINK TIME_MS...   one contact sheet
//
// Every frame is rendered as a run from the start reaches it: one frame inside each earlier
// scene first, so it inherits the state that scene leaves. Run from the repository root (it
// reads "config" and data/ there); --size renders at another size through a scratch folder
// with its own "config". It needs an X display (xvfb-run -a when there is none).
#include "offline_show.h"

#include "qrb.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Request {
    std::string outDir;
    std::string sheetPath;
    int columns = 4;
    int shrink = 4;
    std::vector<uint32_t> timesMs;
};
Request request;

const char* const usage =
    "usage: show_frames [--size WxH] OUT_DIR TIME_MS...\n"
    "       show_frames [--size WxH] --sheet OUT.png COLUMNS SHRINK TIME_MS...\n";

bool parseTime(const char* text, uint32_t& ms)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (!*text || *end || value > UINT32_MAX)
        return false;
    ms = static_cast<uint32_t>(value);
    return true;
}

std::string scratchFolder;

// The scratch folder holds only its "config" and the link to the data: removed at exit.
void removeScratchFolder()
{
    std::remove((scratchFolder + "/config").c_str());
    std::remove((scratchFolder + "/data").c_str());
    rmdir(scratchFolder.c_str());
}

// A scratch folder with its own "config" and the repository's data, for another window size.
bool enterScratchFolder(int width, int height)
{
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return false;
    char folder[] = "/tmp/show_frames.XXXXXX";
    if (!mkdtemp(folder))
        return false;
    const std::string dir = folder;
    scratchFolder = dir;
    std::atexit(removeScratchFolder);
    std::FILE* config = std::fopen((dir + "/config").c_str(), "w");
    if (!config)
        return false;
    std::fprintf(config, "resolution=%dx%d@60\nfullscreen=0\naudiofile=data/test.mp3\n", width, height);
    std::fclose(config);
    if (symlink((std::string(cwd) + "/data").c_str(), (dir + "/data").c_str()) != 0)
        return false;
    return chdir(dir.c_str()) == 0;
}

void renderRequest()
{
    std::vector<OfflineFrame> frames;
    for (uint32_t ms : request.timesMs) {
        OfflineFrame frame = offlineShow_renderAsPlayed(ms);
        if (frame.presented == 0) {
            std::fprintf(stderr, "show_frames: nothing is shown at %u ms\n", ms);
            std::exit(1);
        }
        if (request.sheetPath.empty()) {
            const std::string path = request.outDir + "/frame_" + std::to_string(ms) + ".png";
            if (!offlineShow_writePNG(frame, path)) {
                std::fprintf(stderr, "show_frames: cannot write %s\n", path.c_str());
                std::exit(1);
            }
            std::fprintf(stderr, "%s\n", path.c_str());
        } else {
            frames.push_back(std::move(frame));
        }
    }
    if (!request.sheetPath.empty()) {
        const OfflineFrame sheet = offlineShow_contactSheet(frames, request.columns, request.shrink);
        if (!offlineShow_writePNG(sheet, request.sheetPath)) {
            std::fprintf(stderr, "show_frames: cannot write %s\n", request.sheetPath.c_str());
            std::exit(1);
        }
        std::fprintf(stderr, "%s\n", request.sheetPath.c_str());
    }
    std::exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    int i = 1;
    int width = 0, height = 0;
    if (i + 1 < argc && std::strcmp(argv[i], "--size") == 0) {
        if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
            std::fputs(usage, stderr);
            return 2;
        }
        i += 2;
    }
    if (i < argc && std::strcmp(argv[i], "--sheet") == 0) {
        if (i + 3 >= argc) {
            std::fputs(usage, stderr);
            return 2;
        }
        request.sheetPath = argv[i + 1];
        request.columns = std::atoi(argv[i + 2]);
        request.shrink = std::atoi(argv[i + 3]);
        i += 4;
        if (request.columns <= 0 || request.shrink <= 0) {
            std::fputs(usage, stderr);
            return 2;
        }
    } else if (i < argc) {
        request.outDir = argv[i++];
    }
    for (; i < argc; ++i) {
        uint32_t ms = 0;
        if (!parseTime(argv[i], ms)) {
            std::fputs(usage, stderr);
            return 2;
        }
        // The music clock only runs forward: an earlier time would render the later one again.
        if (!request.timesMs.empty() && ms < request.timesMs.back()) {
            std::fputs("show_frames: times must not decrease\n", stderr);
            return 2;
        }
        request.timesMs.push_back(ms);
    }
    if (request.timesMs.empty() || (request.outDir.empty() && request.sheetPath.empty())) {
        std::fputs(usage, stderr);
        return 2;
    }
    // Output paths are taken from where the tool was started, before it moves to a scratch folder.
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd)) {
        for (std::string* path : {&request.outDir, &request.sheetPath})
            if (!path->empty() && (*path)[0] != '/')
                *path = std::string(cwd) + "/" + *path;
    }
    if (width > 0 && !enterScratchFolder(width, height)) {
        std::fputs("show_frames: cannot make a scratch folder for --size\n", stderr);
        return 1;
    }

    offlineShow_installClock();
    char name[] = "show_frames";
    char* entryArgv[] = {name, nullptr};
    qrb_run(1, entryArgv, renderRequest);
    return 0;
}
