// The show's picture held to committed reference frames: one frame of each scene, rendered in
// this process through the offline harness at a small window size, against the PNGs in
// tests/fixtures/reference_frames/, which the frame tool writes at the same size (the same
// bytes). `make reference-frames` renders them anew when the look is meant to change.
//
// What may differ is rounding. llvmpipe gives the same bytes run after run on one machine,
// whatever LP_NUM_THREADS or LP_NATIVE_VECTOR_WIDTH say, and so does the sanitizer build; another
// CPU (emulated with GALLIUM_OVERRIDE_CPU_CAPS=sse4.1, =sse2 or =nosse) moves an edge across a
// pixel centre, which changes lines one pixel wide (a whole row along the greetings' building:
// 0.6 % of the frame), and without SSE decorrelates the grain. A changed pass, a wrong uniform,
// a missing model or a moved camera change patches of pixels, or shift the picture's tone one
// way. The limits below hold all of those CPUs, and Mesa's softpipe, another rasterizer.
//
// NOTE: the show loads once and keeps its state for the whole process, and the music clock
// only runs forward: one test renders every frame, in ascending song time.
#include "offline_show_fixture.h"

#include "qrb.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The size of the reference frames; the show's render targets follow the window's size.
constexpr int frameWidth = 320;
constexpr int frameHeight = 180;

// A pixel differs when one of its colour channels is off by more than this many counts.
// Rounding moved pixels off edges by a few counts at most, but the grain without SSE by up to
// 24, on pixels scattered too thinly to make patches.
constexpr int channelTolerance = 16;
// A frame fails when more than this share of its pixels differ together with all eight of
// their neighbours (a patch: lines one pixel wide are left out). Rounding made no such pixel
// in any frame; the smallest planted fault, the intro's star left out, made 0.33 %.
constexpr double patchShareLimit = 0.0005;
// ... or when the pixels within the tolerance are off one way by more than this many counts
// on average, in one channel. Rounding shifted them by at most 0.16; the tower's exposure
// 10 % too high shifted them by 0.52, its picture 10 % darker by 1.7.
constexpr double toneShiftLimit = 0.35;

struct ReferenceFrame {
    const char* name;
    uint32_t ms;
};

// Ascending: the music clock only runs forward.
const ReferenceFrame referenceFrames[] = {
    {"intro: the train passes below the logo and the star", 9900},
    {"tower at night", 30000},
    {"tunnel: the standing train inside the rings", 45000},
    {"road: the train on its track through the white land", 60000},
    {"road: the track alone", 78000},
    {"road end: the train falls off the end of the track", 84000},
    {"ending image", 88000},
    {"greetings: every name on the building", 118000},
};

const std::string referenceDir = QRB_FIXTURE_DIR "/reference_frames";
const std::string outputDir = QRB_TEST_OUTPUT_DIR;

// The frame tool's name for the frame at ms.
std::string frameFileName(uint32_t ms)
{
    return "frame_" + std::to_string(ms) + ".png";
}

// The value with `digits` decimals, for messages.
std::string fixed(double value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

// A PNG as RGBA rows from the top down, as the harness reads frames back; no pixels when the
// file cannot be read.
OfflineFrame readPNG(const std::string& path)
{
    OfflineFrame frame;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return frame;
    std::unique_ptr<gdImage, void (*)(gdImagePtr)> image(gdImageCreateFromPng(file), gdImageDestroy);
    std::fclose(file);
    if (!image)
        return frame;
    frame.width = gdImageSX(image.get());
    frame.height = gdImageSY(image.get());
    frame.rgba.resize(static_cast<size_t>(frame.width) * frame.height * 4);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Answers in true colour for palette images too.
            const int c = gdImageGetTrueColorPixel(image.get(), x, y);
            unsigned char* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            p[0] = static_cast<unsigned char>(gdTrueColorGetRed(c));
            p[1] = static_cast<unsigned char>(gdTrueColorGetGreen(c));
            p[2] = static_cast<unsigned char>(gdTrueColorGetBlue(c));
            p[3] = 255;
        }
    }
    return frame;
}

enum class PixelMatch { same, withinTolerance, differs, inPatch };

struct FrameDifference {
    std::vector<PixelMatch> pixels;
    size_t differing = 0;    // pixels with a channel off by more than channelTolerance
    size_t inPatches = 0;    // of those, the ones whose eight neighbours differ too
    double patchShare = 0;
    double toneShift = 0;    // the mean signed difference of the pixels within the tolerance,
                             // in the channel where it is largest
    double meanDifference = 0; // the mean absolute difference of every colour channel
    int largest = 0;
};

// Two frames of the same size compared, rendered minus reference.
FrameDifference compareFrames(const OfflineFrame& rendered, const OfflineFrame& reference)
{
    const int w = reference.width, h = reference.height;
    const size_t count = static_cast<size_t>(w) * h;
    FrameDifference d;
    d.pixels.assign(count, PixelMatch::same);
    std::array<int64_t, 3> toneSum{};
    size_t tonePixels = 0;
    uint64_t absoluteSum = 0;
    for (size_t i = 0; i < count; ++i) {
        std::array<int, 3> delta{};
        int most = 0;
        for (size_t c = 0; c < 3; ++c) {
            delta[c] = int{rendered.rgba[i * 4 + c]} - int{reference.rgba[i * 4 + c]};
            most = std::max(most, std::abs(delta[c]));
            absoluteSum += static_cast<uint64_t>(std::abs(delta[c]));
        }
        d.largest = std::max(d.largest, most);
        if (most > channelTolerance) {
            d.pixels[i] = PixelMatch::differs;
            ++d.differing;
            continue;
        }
        if (most > 0)
            d.pixels[i] = PixelMatch::withinTolerance;
        for (size_t c = 0; c < 3; ++c)
            toneSum[c] += delta[c];
        ++tonePixels;
    }
    // A differing pixel is in a patch when every neighbour inside the frame differs as well.
    std::vector<PixelMatch> marked = d.pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (d.pixels[static_cast<size_t>(y) * w + x] != PixelMatch::differs)
                continue;
            bool patch = true;
            for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1) && patch; ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); ++nx)
                    if (d.pixels[static_cast<size_t>(ny) * w + nx] != PixelMatch::differs) {
                        patch = false;
                        break;
                    }
            if (patch) {
                marked[static_cast<size_t>(y) * w + x] = PixelMatch::inPatch;
                ++d.inPatches;
            }
        }
    }
    d.pixels = std::move(marked);
    d.patchShare = static_cast<double>(d.inPatches) / static_cast<double>(count);
    for (size_t c = 0; c < 3 && tonePixels > 0; ++c) {
        const double shift = static_cast<double>(toneSum[c]) / static_cast<double>(tonePixels);
        if (std::fabs(shift) > std::fabs(d.toneShift))
            d.toneShift = shift;
    }
    d.meanDifference = static_cast<double>(absoluteSum) / static_cast<double>(count * 3);
    return d;
}

// The reference darkened to grey, with pixels in patches red, other differing pixels yellow
// and pixels changed within the tolerance blue: where a picture changed, and how.
OfflineFrame differenceImage(const FrameDifference& d, const OfflineFrame& reference)
{
    OfflineFrame image = reference;
    for (size_t i = 0; i < d.pixels.size(); ++i) {
        const unsigned char* r = &reference.rgba[i * 4];
        const unsigned char grey = static_cast<unsigned char>((r[0] + r[1] + r[2]) / 12);
        unsigned char* p = &image.rgba[i * 4];
        switch (d.pixels[i]) {
        case PixelMatch::same: p[0] = p[1] = p[2] = grey; break;
        case PixelMatch::withinTolerance: p[0] = grey; p[1] = grey; p[2] = 160; break;
        case PixelMatch::differs: p[0] = 255; p[1] = 255; p[2] = 0; break;
        case PixelMatch::inPatch: p[0] = 255; p[1] = 0; p[2] = 0; break;
        }
    }
    return image;
}

// Writes what a failing frame looked like beside its difference image; says where.
std::string keepFailedFrame(uint32_t ms, const OfflineFrame& rendered, const OfflineFrame& reference,
                            const FrameDifference& d)
{
    std::error_code ignored;
    std::filesystem::create_directories(outputDir, ignored);
    const std::string framePath = outputDir + "/" + frameFileName(ms);
    const std::string diffPath = outputDir + "/frame_" + std::to_string(ms) + ".diff.png";
    std::string said = offlineShow_writePNG(rendered, framePath) ? "rendered: " + framePath
                                                                 : "cannot write " + framePath;
    said += "\n";
    said += offlineShow_writePNG(differenceImage(d, reference), diffPath)
                ? "difference (red: patches, yellow: other differing pixels, blue: within the "
                  "tolerance): " + diffPath
                : "cannot write " + diffPath;
    return said;
}

class ReferenceFrames : public OfflineShowTest {
protected:
    int windowWidth() const override { return frameWidth; }
    int windowHeight() const override { return frameHeight; }
};

TEST(ReferenceFrameFiles, AreTheTablesFramesAndNoOthers)
{
    // A frame rendered for a time the table has not got would never be compared.
    std::set<std::string> expected, found;
    for (const ReferenceFrame& f : referenceFrames)
        expected.insert(frameFileName(f.ms));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(referenceDir, error))
        if (entry.path().extension() == ".png")
            found.insert(entry.path().filename().string());
    ASSERT_FALSE(error) << "cannot list " << referenceDir << ": " << error.message();
    EXPECT_EQ(found, expected) << "in " << referenceDir;
}

TEST_F(ReferenceFrames, ShowRendersTheReferenceFrames)
{
    // The output folder holds the failures of the last run only.
    std::error_code ignored;
    std::filesystem::remove_all(outputDir, ignored);
    qrb_music_init("data/test.mp3");
    for (const ReferenceFrame& f : referenceFrames) {
        SCOPED_TRACE(std::string(f.name) + ", " + std::to_string(f.ms) + " ms");
        const std::string referencePath = referenceDir + "/" + frameFileName(f.ms);
        const OfflineFrame reference = readPNG(referencePath);
        if (reference.width != frameWidth || reference.height != frameHeight) {
            ADD_FAILURE() << "cannot read " << referencePath << " as a " << frameWidth << "x"
                          << frameHeight << " PNG (make reference-frames renders it)";
            continue;
        }

        // As a run from the start reaches it, as the frame tool renders it.
        const OfflineFrame rendered = offlineShow_renderAsPlayed(f.ms);
        ASSERT_EQ(rendered.presented, 1);
        ASSERT_EQ(rendered.width, frameWidth);
        ASSERT_EQ(rendered.height, frameHeight);

        const FrameDifference d = compareFrames(rendered, reference);
        if (d.patchShare > patchShareLimit || std::fabs(d.toneShift) > toneShiftLimit) {
            ADD_FAILURE() << "the frame differs from " << referencePath << ":\n"
                          << "  " << d.inPatches << " pixels in patches off by more than "
                          << channelTolerance << " counts: " << fixed(d.patchShare * 100.0, 3)
                          << " % (at most " << fixed(patchShareLimit * 100.0, 3) << " %)\n"
                          << "  tone shift of the pixels within the tolerance: "
                          << fixed(d.toneShift, 3) << " counts (at most "
                          << fixed(toneShiftLimit, 2) << " either way)\n"
                          << "  " << d.differing << " differing pixels in all, mean difference "
                          << fixed(d.meanDifference, 3) << " counts, largest " << d.largest << "\n"
                          << keepFailedFrame(f.ms, rendered, reference, d)
                          << "\n(when the look is meant to change: make reference-frames)";
        }
    }
}

} // namespace
