/*
 * Tests turning camera path text into a qrb_camera_file, formatting it back, and encoding its
 * bytes, checked against qrb_camera_parse, the reader that loads those bytes. Helpers print bytes
 * as hex, so a mismatch reads as a string difference. Floats are compared by bit pattern, so -0
 * and 0 count as different. When QRB_PROGRAM_CAMERA_PATH is defined, the built camera_path program
 * runs as a child process to check its output files, exit codes and messages.
 */
#include "camera_path_text.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Two lowercase hex digits per byte, high nibble first, so a byte-level mismatch shows in a
// readable string diff.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// This uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. On a
// failed parse the test is marked failed and whatever the parse left in file is still returned.
qrb_camera_file decode(const std::string& bytes)
{
    qrb_camera_file file;
    EXPECT_EQ(qrb_camera_parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file),
              qrb_camera_readStatus::loaded);
    return file;
}

// memcmp of the representations tells -0.0f from 0.0f, which == treats as equal, so a round trip
// must keep the sign too.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void expectSameFile(const qrb_camera_file& got, const qrb_camera_file& want)
{
    EXPECT_EQ(got.keyCapacity, want.keyCapacity);
    EXPECT_EQ(got.keyCount, want.keyCount);
    // The size check is an ASSERT so the loop below never indexes past the shorter vector.
    ASSERT_EQ(got.keys.size(), want.keys.size());
    for (size_t k = 0; k < got.keys.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(got.keys[k].time, want.keys[k].time);
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(sameBits(got.keys[k].position[c], want.keys[k].position[c])) << c;
            EXPECT_TRUE(sameBits(got.keys[k].rotation[c], want.keys[k].rotation[c])) << c;
        }
    }
}

TEST(CameraPathText, ByteLayout)
{
    const char* const text =
        "# a comment line\n"
        "\n"
        "1000  1.5 -2 0.25   90 -45      # two angles: the third is 0\n"
        "\t4000000000 0 0 -1 0.5 1 2\r\n";
    qrb_camera_file file;
    std::string error;
    ASSERT_TRUE(parseCameraText(text, file, error)) << error;
    // Twenty header bytes (five little-endian words, capacity and count second and third), then 28
    // bytes per key: three positions, three angles, then the time. The first key's omitted third
    // angle encodes as zero. The second line's leading tab and trailing carriage return are
    // stripped as blanks.
    const std::string expected =
        "00000000" "02000000" "02000000" "00000000" "00000000" // header: capacity 2, count 2
        "0000c03f" "000000c0" "0000803e" "0000b442" "000034c2" "00000000" "e8030000"
        "00000000" "00000000" "000080bf" "0000003f" "0000803f" "00000040" "00286bee";
    EXPECT_EQ(hex(encodeCameraFile(file)), expected);
}

TEST(CameraPathText, RoundTrips)
{
    // Edge values that must survive text, bytes and text again bit for bit: -0, a tiny subnormal,
    // the float maximum, values without a short exact form, two keys at one time and the largest
    // 32-bit time.
    const char* const text =
        "capacity 32\n"
        "0 0 0 0 0 0\n"
        "1500 -0 1e-7 3.40282347e38 0.1 -359.99 1e-45\n"
        "1500 12345.678 -0.333333343 7 8 9 10\n"
        "4294967295 1 2 3 4 5 6\n";
    qrb_camera_file file;
    std::string error;
    ASSERT_TRUE(parseCameraText(text, file, error)) << error;
    EXPECT_EQ(file.keyCapacity, 32u);
    ASSERT_EQ(file.keyCount, 4u);
    EXPECT_TRUE(sameBits(file.keys[1].position[0], -0.0f));

    // text -> file bytes, read back by the framework's reader
    const std::string bytes = encodeCameraFile(file);
    // A 20-byte header plus 28 bytes for each of the four keys.
    EXPECT_EQ(bytes.size(), 20u + 4 * 28);
    expectSameFile(decode(bytes), file);

    // file -> text -> file: the same bytes
    qrb_camera_file again;
    // The decoded file is formatted and reparsed, and encoding that result must give identical
    // bytes.
    ASSERT_TRUE(parseCameraText(formatCameraText(decode(bytes)), again, error)) << error;
    EXPECT_EQ(hex(encodeCameraFile(again)), hex(bytes));

    // No capacity line: the capacity is the key count.
    ASSERT_TRUE(parseCameraText("5 1 2 3 4 5\n", file, error)) << error;
    EXPECT_EQ(file.keyCapacity, 1u);
    EXPECT_EQ(formatCameraText(file), "# TIME_MS X Y Z ANGLE_Y ANGLE_X ANGLE_3\n5 1 2 3 4 5 0\n");
}

TEST(CameraPathText, RefusesWhatWouldNotLoadAsWritten)
{
    const struct {
        const char* name;
        const char* text;
        const char* error;
    } cases[] = {
        {"too few fields", "1000 1 2 3 4\n", "1: expected TIME_MS X Y Z ANGLE_Y ANGLE_X [ANGLE_3], got 5 fields"},
        {"too many fields", "1000 1 2 3 4 5 6 7\n", "1: expected TIME_MS X Y Z ANGLE_Y ANGLE_X [ANGLE_3], got 8 fields"},
        {"negative time", "# t\n-1 0 0 0 0 0\n", "2: time \"-1\" is not a whole number of milliseconds from 0 to 4294967295"},
        {"time past 32 bits", "4294967296 0 0 0 0 0\n", "1: time \"4294967296\" is not a whole number of milliseconds from 0 to 4294967295"},
        {"fractional time", "1.5 0 0 0 0 0\n", "1: time \"1.5\" is not a whole number of milliseconds from 0 to 4294967295"},
        {"not a number", "0 0 x 0 0 0\n", "1: \"x\" is not a finite decimal number"},
        {"trailing letters", "0 0 1.5f 0 0 0\n", "1: \"1.5f\" is not a finite decimal number"},
        {"infinity", "0 0 inf 0 0 0\n", "1: \"inf\" is not a finite decimal number"},
        {"overflow", "0 0 1e39 0 0 0\n", "1: \"1e39\" is not a finite decimal number"},
        {"keys out of order", "2000 0 0 0 0 0\n1000 0 0 0 0 0\n", "2: time 1000 comes before the previous key's 2000"},
        {"capacity after a key", "0 0 0 0 0 0\ncapacity 4\n", "2: \"capacity\" must come once, before the first key"},
        {"capacity below the keys", "capacity 1\n0 0 0 0 0 0\n1 0 0 0 0 0\n", "capacity 1 is below the 2 keys"},
        {"capacity without a number", "capacity\n", "1: expected \"capacity N\" with N from 0 to 4294967295"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qrb_camera_file file;
        std::string error;
        EXPECT_FALSE(parseCameraText(c.text, file, error));
        EXPECT_EQ(error, c.error);
    }
}

#ifdef QRB_PROGRAM_CAMERA_PATH
TEST(CameraPathTool, CompilesAndDecompiles)
{
    TempDir dir;
    const std::string text = dir.write("path.txt", "1000 1 2 3 90 -45\n2000 4 5 6 0 0 7\n");
    const std::string camera = dir.file("camera0");
    ChildResult r = runChild({QRB_PROGRAM_CAMERA_PATH, "compile", text, camera});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const qrb_camera_file file = decode(qrb_test_readFile(camera));
    ASSERT_EQ(file.keyCount, 2u);
    EXPECT_EQ(file.keys[1].rotation[2], 7.0f);

    r = runChild({QRB_PROGRAM_CAMERA_PATH, "decompile", camera, "-"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "# TIME_MS X Y Z ANGLE_Y ANGLE_X ANGLE_3\n1000 1 2 3 90 -45 0\n2000 4 5 6 0 0 7\n");

    const std::string bad = dir.write("bad.txt", "1000 1 2 3\n");
    r = runChild({QRB_PROGRAM_CAMERA_PATH, "compile", bad, dir.file("camera1")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "camera_path: " + bad + ":1: expected TIME_MS X Y Z ANGLE_Y ANGLE_X [ANGLE_3], got 4 fields\n");

    // Nineteen zero bytes, one short of the 20-byte header, which the reader refuses.
    const std::string shortFile = dir.write("short", std::string(19, '\0'));
    r = runChild({QRB_PROGRAM_CAMERA_PATH, "decompile", shortFile, "-"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "camera_path: " + shortFile + ": shorter than its header and keys\n");

    r = runChild({QRB_PROGRAM_CAMERA_PATH});
    EXPECT_EQ(r.exitCode, 2);
    // rfind with position 0 succeeds only when the usage text starts with this line.
    EXPECT_EQ(r.err.rfind("usage: camera_path compile PATH_TEXT CAMERA_FILE\n", 0), 0u);
}
#endif

} // namespace
