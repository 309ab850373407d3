/*
 * Tests reading camera files and using camera records: qrb_camera_parse on raw bytes,
 * qrb_camera_loadFromFile and qrb_camera_loadCameras on files in a TempDir, and the cosine easing
 * behind qrb_camera_interpolate. cameraFile builds the layout byte by byte, a 20-byte header
 * followed by 28-byte keys, so each case can cut, pad or overfill it. Paths that end the process
 * run in the camera_probe child through runChild, and the test compares its stdout, stderr and
 * exit code. OwnedCamera frees buffers the loader allocates, while PathCamera builds records in
 * memory without any file.
 */
#include "qrb.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

struct KeySpec {
    float x, y, z, angleY, angleX, angle3;
    uint32_t time;
};

// Writes the low byte first, so values come out little-endian whatever the host byte order.
void putU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void putF32(std::string& out, float value)
{
    // Copies the float's bit pattern rather than converting its value, so negative zero and large
    // values round-trip exactly.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}

// A camera file written field by field, little-endian, with chosen filler in the ignored bytes.
std::string cameraFile(uint32_t capacity, uint32_t count, const std::vector<KeySpec>& keys,
                       uint32_t filler0 = 0, uint32_t filler12 = 0, uint32_t filler16 = 0)
{
    // Offsets: filler at 0, capacity at 4, count at 8, filler at 12 and 16, then each key as six
    // floats and a time, 28 bytes per key.
    std::string bytes;
    putU32(bytes, filler0);
    putU32(bytes, capacity);
    putU32(bytes, count);
    putU32(bytes, filler12);
    putU32(bytes, filler16);
    for (const KeySpec& k : keys) {
        for (float v : {k.x, k.y, k.z, k.angleY, k.angleX, k.angle3})
            putF32(bytes, v);
        putU32(bytes, k.time);
    }
    return bytes;
}

qrb_camera_readStatus parse(const std::string& bytes, qrb_camera_file& file)
{
    return qrb_camera_parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file);
}

void expectKey(const qrb_camera_key& key, const KeySpec& want)
{
    EXPECT_EQ(key.position[0], want.x);
    EXPECT_EQ(key.position[1], want.y);
    EXPECT_EQ(key.position[2], want.z);
    EXPECT_EQ(key.rotation[0], want.angleY);
    EXPECT_EQ(key.rotation[1], want.angleX);
    EXPECT_EQ(key.rotation[2], want.angle3);
    EXPECT_EQ(key.time, want.time);
}

// A record whose key buffer goes back to the heap at the end of the test.
struct OwnedCamera {
    qrb_camera camera{};
    ~OwnedCamera() { std::free(camera.keys); }
};

// A camera built in memory from keys, the way the loader leaves one.
struct PathCamera {
    std::vector<qrb_camera_key> keys;
    qrb_camera camera{};
    explicit PathCamera(const std::vector<KeySpec>& specs)
    {
        for (const KeySpec& s : specs)
            keys.push_back({{s.x, s.y, s.z}, {s.angleY, s.angleX, s.angle3}, s.time});
        camera = {keys.data(), static_cast<uint32_t>(keys.size()), static_cast<uint32_t>(keys.size())};
    }
};

const KeySpec keyA{1.5f, -2.0f, 1e-3f, 90.0f, -45.25f, 7.0f, 1000};
// Holds negative zero, a large coordinate and a time above 2^31, so the parser must keep the sign
// and all 32 bits of the time.
const KeySpec keyB{-0.0f, 3.0e7f, 0.1f, 359.5f, 0.0f, -1.0f, 4000000000u};

// ---- reading

TEST(CameraParse, HeaderAndKeys)
{
    const std::string whole = cameraFile(5, 2, {keyA, keyB});
    struct Case {
        const char* name;
        std::string bytes;
        qrb_camera_readStatus status;
        uint32_t capacity, count;
    };
    // A file needs the full 20-byte header and count complete keys. Trailing bytes are ignored,
    // and a count above capacity still loads with both values kept as written. A count of
    // 0xffffffff with only one key present must end in shortKeys, not loaded.
    const Case cases[] = {
        {"empty", "", qrb_camera_readStatus::shortHeader, 0, 0},
        {"19 bytes", whole.substr(0, 19), qrb_camera_readStatus::shortHeader, 0, 0},
        {"header only, no keys", cameraFile(32, 0, {}), qrb_camera_readStatus::loaded, 32, 0},
        {"two keys", whole, qrb_camera_readStatus::loaded, 5, 2},
        {"bytes after the last key", whole + "trailing", qrb_camera_readStatus::loaded, 5, 2},
        {"three promised, two held", cameraFile(5, 3, {keyA, keyB}), qrb_camera_readStatus::shortKeys, 0, 0},
        {"last key one byte short", whole.substr(0, whole.size() - 1), qrb_camera_readStatus::shortKeys, 0, 0},
        {"count above capacity", cameraFile(1, 2, {keyA, keyB}), qrb_camera_readStatus::loaded, 1, 2},
        {"huge count, no keys", cameraFile(0xffffffffu, 0xffffffffu, {keyA}), qrb_camera_readStatus::shortKeys, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qrb_camera_file file;
        EXPECT_EQ(parse(c.bytes, file), c.status);
        if (c.status != qrb_camera_readStatus::loaded)
            continue;
        EXPECT_EQ(file.keyCapacity, c.capacity);
        EXPECT_EQ(file.keyCount, c.count);
        // ASSERT rather than EXPECT, so a wrong size stops the case before the keys are indexed.
        ASSERT_EQ(file.keys.size(), c.count);
        if (c.count == 2) {
            expectKey(file.keys[0], keyA);
            expectKey(file.keys[1], keyB);
        }
    }
}

TEST(CameraParse, EveryPrefixEndsCleanly)
{
    const std::string whole = cameraFile(4, 3, {keyA, keyB, keyA});
    // Every cut of the 104-byte file (20 + 3 × 28), from 0 to 103 bytes, must fail to load.
    for (size_t size = 0; size < whole.size(); ++size) {
        qrb_camera_file file;
        EXPECT_NE(parse(whole.substr(0, size), file), qrb_camera_readStatus::loaded) << size;
    }
    qrb_camera_file file;
    EXPECT_EQ(parse(whole, file), qrb_camera_readStatus::loaded);
}

TEST(CameraParse, KeyBytesAreLittleEndian)
{
    // 1.5f is 0x3FC00000; time 0x01020304.
    std::string bytes(20, '\0');
    // Sets capacity 1 at offset 4 and count 1 at offset 8; the rest of the header stays zero.
    bytes[4] = 1;
    bytes[8] = 1;
    // The time bytes 4 3 2 1 give 0x01020304 only when the low byte is read first.
    const unsigned char key[28] = {0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0,    0,    0, 0, 0, 0, 4, 3, 2, 1};
    bytes.append(reinterpret_cast<const char*>(key), sizeof key);
    qrb_camera_file file;
    ASSERT_EQ(parse(bytes, file), qrb_camera_readStatus::loaded);
    EXPECT_EQ(file.keys[0].position[0], 1.5f);
    EXPECT_EQ(file.keys[0].time, 0x01020304u);
}

TEST(CameraParse, IgnoredHeaderBytesChangeNothing)
{
    qrb_camera_file plain, filled;
    ASSERT_EQ(parse(cameraFile(2, 2, {keyA, keyB}), plain), qrb_camera_readStatus::loaded);
    // Filler at offsets 0, 12 and 16 must not change capacity, count or keys.
    ASSERT_EQ(parse(cameraFile(2, 2, {keyA, keyB}, 0xdeadbeef, 0xffffffff, 0x12345678), filled),
              qrb_camera_readStatus::loaded);
    EXPECT_EQ(filled.keyCapacity, plain.keyCapacity);
    EXPECT_EQ(filled.keyCount, plain.keyCount);
    ASSERT_EQ(filled.keys.size(), 2u);
    expectKey(filled.keys[0], keyA);
    expectKey(filled.keys[1], keyB);
}

TEST(CameraLoad, FileIntoRecord)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t capacity, count; // as the record holds them
    };
    // The test expects capacity 8 to be kept over count 2, and count 2 to replace capacity 1 in
    // the record.
    const Case cases[] = {
        {"capacity above count", cameraFile(8, 2, {keyA, keyB}), 8, 2},
        {"count above capacity: the buffer takes the count", cameraFile(1, 2, {keyA, keyB}), 2, 2},
        {"no keys, no capacity", cameraFile(0, 0, {}), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("camera", c.bytes);
        OwnedCamera owned;
        ASSERT_EQ(qrb_camera_loadFromFile(&owned.camera, path.c_str()), 1);
        EXPECT_EQ(owned.camera.keyCapacity, c.capacity);
        EXPECT_EQ(owned.camera.keyCount, c.count);
        // Even with no keys the record gets a non-null buffer.
        ASSERT_NE(owned.camera.keys, nullptr);
        if (c.count == 2) {
            expectKey(owned.camera.keys[0], keyA);
            expectKey(owned.camera.keys[1], keyB);
        }
        if (c.count == 0) {
            float position[3] = {1, 1, 1}, rotation[3] = {1, 1, 1};
            // The outputs start at 1; for a keyless camera they must come back summing to zero on
            // each axis.
            qrb_camera_interpolate(&owned.camera, 5000, position, rotation);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(position[k] + rotation[k], 0.0f) << k;
        }
    }
}

TEST(CameraLoad, MissingFileLeavesTheRecord)
{
    TempDir dir;
    qrb_camera_key slot{};
    qrb_camera camera{&slot, 7, 1};
    // A missing file returns 0 and must leave the pointer, capacity and count untouched.
    EXPECT_EQ(qrb_camera_loadFromFile(&camera, dir.file("nothing").c_str()), 0);
    EXPECT_EQ(camera.keys, &slot);
    EXPECT_EQ(camera.keyCapacity, 7u);
    EXPECT_EQ(camera.keyCount, 1u);
}

TEST(CameraLoad, DefaultCamera)
{
    OwnedCamera owned;
    // A stale count of 9 must be reset to 0.
    owned.camera.keyCount = 9;
    qrb_camera_setDefault(&owned.camera);
    EXPECT_EQ(owned.camera.keyCapacity, 32u);
    EXPECT_EQ(owned.camera.keyCount, 0u);
    ASSERT_NE(owned.camera.keys, nullptr);
    // All 32 default keys have zero position and rotation; their times are not checked.
    for (uint32_t i = 0; i < 32; ++i)
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(owned.camera.keys[i].position[c], 0.0f) << i;
            EXPECT_EQ(owned.camera.keys[i].rotation[c], 0.0f) << i;
        }
}

TEST(CameraLoad, NumberedFilesOrDefaults)
{
    TempDir dir;
    // Files are named camera<N> under data/camera, relative to the working directory set below.
    dir.write("data/camera/camera0", cameraFile(1, 1, {keyA}));
    dir.write("data/camera/camera10", cameraFile(3, 2, {keyA, keyB}));
    dir.write("data/camera/camera01", cameraFile(1, 1, {keyB})); // not camera 1: no leading zeros
    dir.write("data\\camera\\camera2", cameraFile(1, 1, {keyB})); // a backslash is no separator here
    ScopedWorkingDirectory cwd(dir.path());

    // Each record is copied into an OwnedCamera, so every buffer, whether loaded from a file or
    // default, is freed at the end.
    std::array<OwnedCamera, 64> owned;
    std::array<qrb_camera, 64> cameras{};
    qrb_camera_loadCameras(cameras.data(), 64);
    for (size_t i = 0; i < 64; ++i)
        owned[i].camera = cameras[i];

    for (size_t i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(cameras[i].keys, nullptr);
        if (i == 0) {
            EXPECT_EQ(cameras[i].keyCount, 1u);
            expectKey(cameras[i].keys[0], keyA);
        } else if (i == 10) {
            EXPECT_EQ(cameras[i].keyCapacity, 3u);
            EXPECT_EQ(cameras[i].keyCount, 2u);
            expectKey(cameras[i].keys[1], keyB);
        } else {
            EXPECT_EQ(cameras[i].keyCapacity, 32u);
            EXPECT_EQ(cameras[i].keyCount, 0u);
        }
    }

    // A count of 0 must leave the record alone.
    qrb_camera untouched{nullptr, 5, 5};
    qrb_camera_loadCameras(&untouched, 0);
    EXPECT_EQ(untouched.keys, nullptr);
    EXPECT_EQ(untouched.keyCapacity, 5u);
}

// ---- whole-process behaviour

TEST(CameraProcess, ShortFilesEndTheProcess)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string file; // written unless empty-named
        const char* err;
    };
    const std::string whole = cameraFile(3, 2, {keyA, keyB});
    // Each short file, including a count of 0xffffffff with one key, makes the child print a read
    // error on stderr and exit with code 0; the empty stdout shows it never got back to the
    // probe's printf.
    const Case cases[] = {
        {"19-byte file", whole.substr(0, 19), "read error:: Success\n"},
        {"empty file", "", "read error:: Success\n"},
        {"three keys promised, two held", cameraFile(3, 3, {keyA, keyB}), "read error:: Success\n"},
        {"huge count", cameraFile(3, 0xffffffffu, {keyA}), "read error:: Success\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write("camera", c.file);
        const ChildResult r = runChild({QRB_PROGRAM_CAMERA_PROBE, "load", path});
        EXPECT_FALSE(r.signaled);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }

    // A directory opens for reading here, and the read then fails with its own error.
    std::filesystem::create_directories(dir.file("folder"));
    const ChildResult r = runChild({QRB_PROGRAM_CAMERA_PROBE, "load", dir.file("folder")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "read error:: Is a directory\n");
    EXPECT_EQ(r.out, "");

    // A whole file reaches the probe's printf, showing that the load returned 1 with the header's
    // capacity and count.
    const ChildResult loaded = runChild({QRB_PROGRAM_CAMERA_PROBE, "load", dir.write("camera", whole)});
    EXPECT_EQ(loaded.out, "result 1 capacity 3 count 2\n");
    EXPECT_EQ(loaded.err, "");
}

TEST(CameraProcess, KeyBufferThatCannotBeAllocated)
{
    TempDir dir;
    // Capacity 0xffffffff needs 0xffffffff × 28 = 120259084260 bytes, far above the 1 GiB limit
    // the probe sets.
    const std::string path = dir.write("camera", cameraFile(0xffffffffu, 1, {keyA}));
    ChildOptions options;
    // Under AddressSanitizer these options make a request that is too large return null instead of
    // aborting, so the same message appears.
    options.env = {"ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:max_allocation_size_mb=1024"};
    const ChildResult r = runChild({QRB_PROGRAM_CAMERA_PROBE, "load-limited", path}, options);
    EXPECT_FALSE(r.signaled);
    EXPECT_EQ(r.exitCode, 0);
    // The message goes to stdout, and the process still exits with code 0.
    EXPECT_EQ(r.out, "[!] Couldn't allocate data when reading " + path + " (120259084260 bytes)\n");
}

TEST(CameraProcess, NullHeader)
{
    const ChildResult r = runChild({QRB_PROGRAM_CAMERA_PROBE, "null", QRB_FIXTURE_DIR "/tone.mp3"});
    EXPECT_FALSE(r.signaled);
    EXPECT_EQ(r.exitCode, 0);
    // Stdout holds only this message and not the probe's "returned", so qrb_use_camera ends the
    // process when given a null camera.
    EXPECT_EQ(r.out, "qrb_use_camera, null header was given. G\xC3\x96R OM HORA!\n");
}

// ---- interpolation

TEST(CameraInterpolate, CosineWeights)
{
    const float zero[3] = {0, 0, 0};
    const float one[3] = {1, 1, 1};
    const float a[3] = {-3.0f, 7.5f, 1.0f};
    const float b[3] = {5.0f, -2.25f, 9.0f};
    struct Case {
        const char* name;
        const float* from;
        const float* to;
        float f;
        std::array<float, 3> out;
    };
    // The weight is (1 - cos(f·π)) / 2 and the output is from + weight × (to - from): f 0.5 gives
    // weight 0.5, and f 0.25 gives (1 - cos(π/4)) / 2 ≈ 0.1464.
    const Case cases[] = {
        {"f 0 gives a exactly", a, b, 0.0f, {-3.0f, 7.5f, 1.0f}},
        {"f 1 gives b exactly", a, b, 1.0f, {5.0f, -2.25f, 9.0f}},
        {"f 0.5: weight exactly 0.5", zero, one, 0.5f, {0.5f, 0.5f, 0.5f}},
        {"f 0.25: weight 0.1464466154575348", zero, one, 0.25f,
         {0.1464466154575348f, 0.1464466154575348f, 0.1464466154575348f}},
        {"f 0.5 between a and b", a, b, 0.5f, {1.0f, 2.625f, 5.0f}},
        // Hand-evaluated: f = 1/3 rounds to float, x = f * 3.14159265 rounds to float, w = 0.25
        // to the float; each output in double, then rounded.
        {"f 1/3", a, b, 1.0f / 3.0f, {-1.0f, 5.0625f, 3.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float out[3];
        // For f 1/3 the weight is 0.25, so the first component goes -3 + 0.25 × 8 = -1.
        qrb_camera_cosineInterpolate(c.from, c.to, out, c.f);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[k], c.out[k]) << k;
    }
}

TEST(CameraInterpolate, TwoKeys)
{
    const PathCamera path({{0, 0, 0, 0, 0, 0, 1000}, {100, 0, 0, 40, 80, 120, 3000}});
    struct Case {
        uint32_t positionMs;
        std::array<float, 3> position, rotation;
    };
    // Keys sit at 1000 and 3000 ms. Times up to 1000 give the first key and times from 3000 on
    // give the last. 1500 is f 0.25, so x is 100 × 0.1464 and each angle is its end value times
    // the same weight.
    const Case cases[] = {
        {0, {0, 0, 0}, {0, 0, 0}},
        {500, {0, 0, 0}, {0, 0, 0}},
        {1000, {0, 0, 0}, {0, 0, 0}},
        {1500, {14.644661903381348f, 0, 0}, {5.8578643798828125f, 11.715728759765625f, 17.573593139648438f}},
        {2000, {50, 0, 0}, {20, 40, 60}},
        {2999, {99.99993896484375f, 0, 0}, {39.999977111816406f, 79.99995422363281f, 119.99993133544922f}},
        {3000, {100, 0, 0}, {40, 80, 120}},
        {4294967295u, {100, 0, 0}, {40, 80, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.positionMs);
        float position[3], rotation[3];
        qrb_camera_interpolate(&path.camera, c.positionMs, position, rotation);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(position[k], c.position[k]) << k;
            EXPECT_EQ(rotation[k], c.rotation[k]) << k;
        }
    }
}

TEST(CameraInterpolate, KeysAtTheSameTimeJump)
{
    const PathCamera path({{0, 0, 0, 0, 0, 0, 1000},
                           {10, 0, 0, 0, 0, 0, 2000},
                           {20, 0, 0, 0, 0, 0, 2000},
                           {40, 0, 0, 0, 0, 0, 3000}});
    // At 1500 the path is halfway from 0 to 10, giving 5. At exactly 2000 the later key of the
    // pair wins with 20, and 2500 is halfway from 20 to 40, giving 30.
    const struct {
        uint32_t positionMs;
        float x;
    } cases[] = {{1500, 5}, {2000, 20}, {2500, 30}, {3000, 40}};
    for (const auto& c : cases) {
        float position[3], rotation[3];
        qrb_camera_interpolate(&path.camera, c.positionMs, position, rotation);
        EXPECT_EQ(position[0], c.x) << c.positionMs;
    }
    float position[3], rotation[3];
    // At 1999 the ease is 999/1000 of the way to 10, so x lies just under it and has not yet
    // jumped to 20.
    qrb_camera_interpolate(&path.camera, 1999, position, rotation);
    EXPECT_LT(position[0], 10.0f); // still easing towards the first of the pair
    EXPECT_GT(position[0], 9.99f);
}

} // namespace
