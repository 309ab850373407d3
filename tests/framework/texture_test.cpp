// The CPU step of the texture loader: PNG bytes to RGBA8 pixels, and its refusals.
#include "framework/texture_fixtures.h"
#include "qrb.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The default maxSize for decode, and the limit that the refusal messages below quote as 16384.
constexpr uint32_t llvmpipeMaxSize = 16384;
// Both directories are listed at run time, so the image counts asserted later depend on what these
// folders hold.
const std::string pngSuiteDir = QRB_FIXTURE_DIR "/pngsuite";
const std::string crashersDir = QRB_FIXTURE_DIR "/png-crashers";

// The path is passed only so that it appears in the loader's messages; the bytes decoded come from
// the string alone.
qrb_texture_image decode(const std::string& bytes, uint32_t maxSize = llvmpipeMaxSize,
                         const char* path = "fixture.png")
{
    // The size is passed separately from the data, so zero bytes inside the string are decoded
    // like any other byte.
    return qrb_texture_decodePNG(path, reinterpret_cast<const unsigned char*>(bytes.data()),
                                 bytes.size(), maxSize);
}

// Copies width x height x 4 bytes out of the image, or returns an empty vector when there are no
// pixels. Widening to size_t first keeps the whole product in size_t rather than in the uint32_t
// type of the sides.
std::vector<unsigned char> pixelBytes(const qrb_texture_image& image)
{
    if (!image.pixels)
        return {};
    return {image.pixels.get(), image.pixels.get() + size_t{image.width} * image.height * 4};
}

// The exact text of every content refusal, trailing newline included; tests compare it byte for
// byte.
std::string undecodable(const std::string& path)
{
    return "[! " + path + "] PNG image could not be decoded.\n";
}

// Returns bare file names whose extension, dot included, equals the given one. They are sorted
// because directory_iterator yields entries in no set order.
std::vector<std::string> filesIn(const std::string& dir, const std::string& extension)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == extension)
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The reference files are JSON arrays of integers: one value per channel, RGBA, top row first.
std::vector<int> readReference(const std::string& path)
{
    // Every run of digits becomes one value through strtol, and any other character is stepped
    // over. So "[0, 255]" yields 0 then 255, whatever the brackets, commas and spacing.
    const std::string text = qrb_test_readFile(path);
    std::vector<int> values;
    const char* p = text.c_str();
    while (*p) {
        if (*p >= '0' && *p <= '9') {
            char* end = nullptr;
            values.push_back(static_cast<int>(std::strtol(p, &end, 10)));
            p = end;
        } else {
            ++p;
        }
    }
    return values;
}

// An 8-bit reference alpha as libgd sees it (7 bits kept: g = 127 - (a >> 1)), scaled back.
int sevenBitAlpha(int alpha)
{
    // For example, alpha 253 becomes 127 - 126 = 1. The low bit of the 8-bit value is lost here.
    const int gdAlpha = 127 - (alpha >> 1);
    // Continuing the example, (127 - 1) * 255 / 127 = 252 after integer division. Alpha 255 maps
    // back to 255, and alpha 0 maps back to 0.
    return ((127 - gdAlpha) * 255) / 127;
}

// The loader turns libgd alpha g into (127 - g) * 255 / 127, rounded down. For example, 64 gives
// 63 * 255 / 127 = 126, and 1 gives 252.
TEST(TextureDecode, AlphaIsRescaledFromSevenBits)
{
    // libgd alpha -> alpha byte, as listed for the loader
    const struct {
        int gdAlpha;
        int alphaByte;
    } cases[] = {{0, 255}, {1, 252}, {64, 126}, {126, 2}, {127, 0}};
    // One row with one pixel per case, every pixel the same colour, so only the alpha channel
    // varies between them.
    std::vector<FixtureColour> row;
    for (const auto& c : cases)
        row.push_back({10, 20, 30, c.gdAlpha});
    const qrb_texture_image image = decode(fixtureTrueColourPng(static_cast<int>(row.size()), 1, row));
    // ASSERT stops the test before the bytes are indexed when decoding failed.
    ASSERT_TRUE(image.pixels) << image.message;
    EXPECT_TRUE(image.message.empty());
    EXPECT_EQ(image.exitCode, 0);
    const auto bytes = pixelBytes(image);
    // Pixel i starts at byte i * 4, in R, G, B, A order.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("libgd alpha " + std::to_string(cases[i].gdAlpha));
        EXPECT_EQ(bytes[i * 4 + 0], 10);
        EXPECT_EQ(bytes[i * 4 + 1], 20);
        EXPECT_EQ(bytes[i * 4 + 2], 30);
        EXPECT_EQ(bytes[i * 4 + 3], cases[i].alphaByte);
    }
}

// The fourth fixture value is a libgd alpha: 32 becomes 190, and 96 becomes 62. In the palette
// cases, the index list picks entries, so {2, 0, 1} puts entry 2 first.
TEST(TextureDecode, LayoutAndChannels)
{
    const struct {
        const char* name;
        std::string png;
        uint32_t width, height;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"2x1 red then blue", fixtureTrueColourPng(2, 1, {{255, 0, 0, 0}, {0, 0, 255, 0}}), 2, 1,
         {255, 0, 0, 255, 0, 0, 255, 255}},
        {"1x2 top row first", fixtureTrueColourPng(1, 2, {{0, 255, 0, 0}, {40, 50, 60, 127}}), 1, 2,
         {0, 255, 0, 255, 40, 50, 60, 0}},
        {"2x2 four corners",
         fixtureTrueColourPng(2, 2, {{255, 0, 0, 0}, {0, 255, 0, 32}, {0, 0, 255, 96}, {255, 255, 255, 127}}),
         2, 2, {255, 0, 0, 255, 0, 255, 0, 190, 0, 0, 255, 62, 255, 255, 255, 0}},
        {"palette entries with alpha",
         fixturePalettePng(3, 1, {{200, 100, 50, 0}, {1, 2, 3, 64}, {9, 8, 7, 127}}, {2, 0, 1}), 3, 1,
         {9, 8, 7, 0, 200, 100, 50, 255, 1, 2, 3, 126}},
        {"opaque palette", fixturePalettePng(2, 1, {{17, 34, 51, 0}, {255, 255, 0, 0}}, {1, 0}), 2, 1,
         {255, 255, 0, 255, 17, 34, 51, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These are decoded with the default limit, far above every size used here.
        const qrb_texture_image image = decode(c.png);
        ASSERT_TRUE(image.pixels) << image.message;
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // Comparing whole vectors checks the row order and the channel order together, and also
        // the total length.
        EXPECT_EQ(pixelBytes(image), c.bytes);
    }
}

TEST(TextureDecode, RefusesWhatIsNotAPng)
{
    // The valid two-pixel file that every damaged case below starts from.
    const std::string png = fixtureTrueColourPng(2, 1, {{255, 0, 0, 0}, {0, 0, 255, 0}});
    std::string badSignature = png;
    // Byte 1 lies inside the eight-byte signature.
    badSignature[1] = 'p';
    std::string otherFirstChunk = png;
    // The signature takes 8 bytes and the chunk length 4, so byte 12 is the first letter of the
    // first chunk's type.
    otherFirstChunk[12] = 'i';
    std::string chunkPastTheEnd = png; // the chunk after IHDR declares 2^31 - 1 bytes
    // Offset 33 is 8 signature bytes plus the 25 bytes of IHDR (length 4, type 4, data 13, CRC 4).
    // That places it on the length field of the next chunk.
    chunkPastTheEnd.replace(33, 4, "\x7f\xff\xff\xff");
    std::string badData = png;
    badData[png.size() - 20] ^= 0x55; // inside the IDAT chunk: its CRC no longer matches
    // A real image file in another format, made with libgd. Its buffer is released with gdFree and
    // the image with gdImageDestroy once the bytes are copied into the string.
    gdImagePtr jpegImage = gdImageCreateTrueColor(4, 4);
    int jpegSize = 0;
    void* jpegData = gdImageJpegPtr(jpegImage, &jpegSize, 90);
    const std::string jpeg(static_cast<const char*>(jpegData), static_cast<size_t>(jpegSize));
    gdFree(jpegData);
    gdImageDestroy(jpegImage);

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, world\n"},
        {"a JPEG", jpeg},
        {"signature only", png.substr(0, 8)},
        {"bad signature", badSignature},
        {"first chunk not IHDR", otherFirstChunk},
        {"damaged image data", badData},
        {"chunk longer than the file", chunkPastTheEnd},
        {"declares width 0", fixtureWithDeclaredSize(png, 0, 1)},
        {"declares height 0", fixtureWithDeclaredSize(png, 2, 0)},
        {"declares more rows than it has", fixtureWithDeclaredSize(png, 2, 5)},
    };
    // Every case uses the same path, so each must give exactly the same message and an exit code
    // of -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qrb_texture_image image = decode(c.bytes, llvmpipeMaxSize, "data/broken.png");
        EXPECT_FALSE(image.pixels);
        EXPECT_EQ(image.message, undecodable("data/broken.png"));
        EXPECT_EQ(image.exitCode, -1);
    }
    // A null pointer with length 0; only the message is checked for this call.
    const qrb_texture_image none = qrb_texture_decodePNG("none.png", nullptr, 0, llvmpipeMaxSize);
    EXPECT_EQ(none.message, undecodable("none.png"));
}

TEST(TextureDecode, RefusesSidesAboveTheMaximumFromTheHeader)
{
    const std::string tiny = fixtureTrueColourPng(1, 1, {{1, 2, 3, 0}});
    // The helper rewrites the declared sides. With the sides left as they were, its output must
    // equal the input exactly.
    ASSERT_EQ(fixtureWithDeclaredSize(tiny, 1, 1), tiny); // the CRC surgery is sound
    // The header claims 30000x17000 while the data holds one pixel. The refusal must therefore
    // come from the header, and the message reports the declared sides.
    const std::string huge = fixtureWithDeclaredSize(tiny, 30000, 17000);
    const std::string eightSquare = fixtureTrueColourPng(8, 8, std::vector<FixtureColour>(64, {5, 6, 7, 0}));
    const std::string nineWide = fixtureTrueColourPng(9, 1, std::vector<FixtureColour>(9, {5, 6, 7, 0}));
    const std::string nineHigh = fixtureTrueColourPng(1, 9, std::vector<FixtureColour>(9, {5, 6, 7, 0}));

    const struct {
        const char* name;
        std::string png;
        // Each case sets its own limit, so small images can probe the boundary.
        uint32_t maxSize;
        const char* message; // null: decodes
    } cases[] = {
        {"30000x17000 in a tiny file", huge, llvmpipeMaxSize,
         "[! big.png] image of 30000x17000 is larger than the maximum texture size 16384.\n"},
        {"side of 2^32-1", fixtureWithDeclaredSize(tiny, 0xffffffffu, 1), llvmpipeMaxSize,
         "[! big.png] image of 4294967295x1 is larger than the maximum texture size 16384.\n"},
        {"one past the maximum", fixtureWithDeclaredSize(tiny, 1, 16385), llvmpipeMaxSize,
         "[! big.png] image of 1x16385 is larger than the maximum texture size 16384.\n"},
        {"exactly the maximum", eightSquare, 8, nullptr},
        {"too wide", nineWide, 8, "[! big.png] image of 9x1 is larger than the maximum texture size 8.\n"},
        {"too high", nineHigh, 8, "[! big.png] image of 1x9 is larger than the maximum texture size 8.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qrb_texture_image image = decode(c.png, c.maxSize, "big.png");
        if (c.message) {
            EXPECT_FALSE(image.pixels);
            EXPECT_EQ(image.message, c.message);
            EXPECT_EQ(image.exitCode, -1);
        } else {
            // Only the width is checked, since the "exactly the maximum" case is the only one that
            // decodes.
            EXPECT_TRUE(image.pixels) << image.message;
            EXPECT_EQ(image.width, 8u);
        }
    }
}

// Every prefix of a valid file ends cleanly: decoded whole, or refused with the message.
TEST(TextureDecode, EveryPrefixEndsCleanly)
{
    const std::vector<std::string> files = {
        fixtureTrueColourPng(2, 2, {{255, 0, 0, 0}, {0, 255, 0, 32}, {0, 0, 255, 96}, {255, 255, 255, 127}}),
        fixturePalettePng(3, 1, {{200, 100, 50, 0}, {1, 2, 3, 64}, {9, 8, 7, 127}}, {2, 0, 1}),
        qrb_test_readFile(pngSuiteDir + "/png/basn6a08.png"),
        qrb_test_readFile(pngSuiteDir + "/png/basi3p02.png"),
    };
    for (const std::string& file : files) {
        ASSERT_FALSE(file.empty());
        // The whole file must decode; its pixels are what any decoded prefix is compared with.
        const auto whole = pixelBytes(decode(file));
        ASSERT_FALSE(whole.empty());
        // Lengths run from 0, the empty input, up to one byte short of the full file.
        for (size_t length = 0; length < file.size(); ++length) {
            const qrb_texture_image image = decode(file.substr(0, length), llvmpipeMaxSize, "cut.png");
            if (image.pixels) {
                // libpng may finish an image whose trailing chunks are cut off
                EXPECT_EQ(pixelBytes(image), whole) << "prefix of " << length << " bytes";
            } else {
                EXPECT_EQ(image.message, undecodable("cut.png")) << "prefix of " << length << " bytes";
            }
        }
    }
}

// Where libgd's own decoding differs from PngSuite's reference pixels.
enum class LibgdDifference {
    // The _to8 reference rounds 16-bit samples; libgd keeps the high byte (off by one in places).
    sixteenBitRounding,
    // libgd ignores the tRNS chunk of grey and true-colour images: every pixel comes back opaque.
    transparencyIgnored,
};

struct PinnedImage {
    const char* name;
    LibgdDifference difference;
    // Pinning the exact count makes any change, up or down, fail the test.
    int differingBytes; // against the reference with 7-bit alpha
};

const PinnedImage pinnedImages[] = {
    {"basi0g16", LibgdDifference::sixteenBitRounding, 1548},
    {"basn0g16", LibgdDifference::sixteenBitRounding, 1548},
    {"oi1n0g16", LibgdDifference::sixteenBitRounding, 1548},
    {"oi2n0g16", LibgdDifference::sixteenBitRounding, 1548},
    {"oi4n0g16", LibgdDifference::sixteenBitRounding, 1548},
    {"oi9n0g16", LibgdDifference::sixteenBitRounding, 1548},
    {"tbbn0g04", LibgdDifference::transparencyIgnored, 464},
    {"tbbn2c16", LibgdDifference::transparencyIgnored, 453},
    {"tbgn2c16", LibgdDifference::transparencyIgnored, 453},
    {"tbrn2c08", LibgdDifference::transparencyIgnored, 453},
    {"tbwn0g16", LibgdDifference::transparencyIgnored, 453},
};

TEST(TextureDecode, PngSuiteMatchesItsReference)
{
    // Counts the images compared, so that an emptied or changed folder cannot pass unnoticed.
    int checked = 0;
    for (const std::string& file : filesIn(pngSuiteDir + "/png", ".png")) {
        // Names starting with 'x' are the corrupt images; the refusal test below handles them.
        if (file[0] == 'x')
            continue;
        // Drops the four characters of ".png".
        const std::string name = file.substr(0, file.size() - 4);
        SCOPED_TRACE(name);
        const qrb_texture_image image =
            decode(qrb_test_readFile(pngSuiteDir + "/png/" + file), llvmpipeMaxSize, file.c_str());
        ASSERT_TRUE(image.pixels) << image.message;
        const auto got = pixelBytes(image);

        // The 8-bit reference, or the 16-bit one reduced to its high byte as libgd does (four
        // images with 16-bit alpha have no 8-bit reference).
        const std::string to8 = pngSuiteDir + "/json/" + name + "_to8.json";
        std::vector<int> reference = readReference(fs::exists(to8) ? to8 : pngSuiteDir + "/json/" + name + ".json");
        // The plain reference is always read as well. It supplies the 16-bit samples for the
        // checks of pinned images.
        const std::vector<int> sixteen = readReference(pngSuiteDir + "/json/" + name + ".json");
        // Any sample above 255 marks the image as 16-bit.
        const bool isSixteenBit = *std::max_element(sixteen.begin(), sixteen.end()) > 255;
        // Without an _to8 file, a 16-bit reference is cut to its high byte: 0x12ab becomes 0x12.
        if (!fs::exists(to8) && isSixteenBit)
            for (int& v : reference)
                v >>= 8;
        // The sizes are asserted before the loops below index both vectors by the same position.
        ASSERT_EQ(reference.size(), got.size());
        // Each alpha byte in the reference goes through the same 7-bit round trip as the decoder's
        // output.
        for (size_t i = 3; i < reference.size(); i += 4)
            reference[i] = sevenBitAlpha(reference[i]);

        const PinnedImage* pinned = nullptr;
        // A linear search by name; when no entry matches, pinned stays null and the image must
        // match exactly.
        for (const PinnedImage& p : pinnedImages)
            if (name == p.name)
                pinned = &p;
        int differing = 0;
        for (size_t i = 0; i < got.size(); ++i)
            differing += got[i] != reference[i];
        if (!pinned) {
            EXPECT_EQ(differing, 0);
        } else {
            EXPECT_EQ(differing, pinned->differingBytes);
            for (size_t i = 0; i < got.size(); ++i) {
                const bool alpha = i % 4 == 3;
                if (pinned->difference == LibgdDifference::sixteenBitRounding) {
                    // exactly the high byte of the 16-bit sample, within one of the rounded one
                    const int high = alpha ? sevenBitAlpha(sixteen[i] >> 8) : sixteen[i] >> 8;
                    EXPECT_EQ(got[i], high) << "byte " << i;
                    EXPECT_LE(std::abs(got[i] - reference[i]), 1) << "byte " << i;
                } else {
                    // The decoder discards the image's transparency: alpha must be 255, and the
                    // colour bytes must still match the reference.
                    EXPECT_EQ(got[i], alpha ? 255 : reference[i]) << "byte " << i;
                }
            }
        }
        ++checked;
    }
    // The count must match exactly, so images that are missing or added fail here.
    EXPECT_EQ(checked, 161) << "PngSuite's valid images";
}

TEST(TextureDecode, CorruptPngSuiteImagesAndCrashersAreRefused)
{
    std::vector<std::string> paths;
    for (const std::string& file : filesIn(pngSuiteDir + "/png", ".png"))
        if (file[0] == 'x')
            paths.push_back(pngSuiteDir + "/png/" + file);
    // The number of corrupt PngSuite images expected in the folder.
    EXPECT_EQ(paths.size(), 14u);
    for (const std::string& file : filesIn(crashersDir, ".png"))
        paths.push_back(crashersDir + "/" + file);
    // Fourteen corrupt PngSuite images plus 23 crasher files.
    EXPECT_EQ(paths.size(), 14u + 23u);

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string bytes = qrb_test_readFile(path);
        const qrb_texture_image image = decode(bytes, llvmpipeMaxSize, path.c_str());
        // The one crasher file that must decode; any other file must be refused.
        if (path.find("empty_ancillary_chunks") != std::string::npos) {
            // empty ancillary chunks are harmless: a valid 1x1 purple pixel
            ASSERT_TRUE(image.pixels) << image.message;
            EXPECT_EQ(pixelBytes(image), (std::vector<unsigned char>{128, 0, 128, 255}));
            continue;
        }
        EXPECT_FALSE(image.pixels);
        EXPECT_EQ(image.message, undecodable(path));
        EXPECT_EQ(image.exitCode, -1);
    }
}

TEST(TextureLoad, MissingFileEndsTheProcess)
{
    TempDir dir;
    // The file is never created, and its name contains a space.
    const std::string missing = dir.file("no such.png");
    // The load runs in a child process so that the end of the process and its exit status can be
    // observed.
    const ChildResult child = runChild({QRB_PROGRAM_TEXTURE_PROBE, "load", missing});
    EXPECT_FALSE(child.signaled);
    EXPECT_EQ(child.out, "[! " + missing + "] file not found.\n");
    EXPECT_EQ(child.exitCode, 255);
}

// A failed allocation of the pixel buffer is reported, never written through. For a palette
// image libgd needs one byte per pixel twice over (its rows and its decoding buffer), the loader
// four in one block: a limit between the two lets libgd decode and the loader's allocation fail.
TEST(TextureLoad, FailedAllocationEndsWithAMessage)
{
    TempDir dir;
    // 4096 x 4096 is 16 MiB at one byte per pixel, and 64 MiB at four bytes per pixel.
    constexpr int side = 4096; // libgd: 2 x 16 MiB; the loader: 64 MiB
    gdImagePtr im = gdImageCreate(side, side);
    // The first colour allocated fills the palette image, so the PNG stays small however large the
    // image is.
    gdImageColorAllocate(im, 10, 20, 30);
    int size = 0;
    void* data = gdImagePngPtr(im, &size);
    const std::string path =
        dir.write("large.png", std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
    gdFree(data);
    gdImageDestroy(im);

    ChildOptions options;
    // Under AddressSanitizer the probe cannot limit its address space: ASan refuses the large
    // block instead (and the setting is ignored without it).
    options.env = {"ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=40"};
    const ChildResult limited = runChild({QRB_PROGRAM_TEXTURE_PROBE, "decode", "16384", "56", path}, options);
    // Checking that no signal ended the child shows the failed allocation was reported, not
    // written through.
    EXPECT_FALSE(limited.signaled) << limited.err;
    EXPECT_EQ(limited.out, "[! " + path + "] out of memory.\n");
    EXPECT_EQ(limited.exitCode, 255);

    // The same file without the options and with a larger last argument must decode. This shows
    // the refusal above came from the limit and not from the file.
    const ChildResult unlimited = runChild({QRB_PROGRAM_TEXTURE_PROBE, "decode", "16384", "4096", path});
    EXPECT_EQ(unlimited.out, "decoded 4096x4096\n");
    EXPECT_EQ(unlimited.exitCode, 0);
}

} // namespace
