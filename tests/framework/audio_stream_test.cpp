// The music layer. Fixtures: tone.mp3 (3 s, 440 Hz, 16 kHz CBR without an Info tag) and
// sweep.mp3 (1.25 s sweep 300-3000 Hz, 44.1 kHz stereo, LAME VBR with its Info tag):
//   sox -n -r 44100 -c 2 -b 16 sweep.wav synth 1.25 sine 300-3000 vol 0.5
//   lame -V 9 -b 32 -B 48 --resample 44.1 sweep.wav sweep.mp3
// The reference for every sample the layer plays is the fixture decoded whole by libmpg123.
#include "qrb.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Clock values in these tests are nanoseconds, so `n * ms` is n milliseconds.
constexpr uint64_t ms = 1'000'000; // ns
const std::string tone = QRB_FIXTURE_DIR "/tone.mp3";
const std::string sweep = QRB_FIXTURE_DIR "/sweep.mp3";

// Both fixtures are decoded as 44.1 kHz interleaved stereo signed 16-bit, the form the layer's
// output buffers are compared in; the 16 kHz tone reaches that rate only if libmpg123 converts it.
mpg123_handle* openReference(const std::string& path)
{
    mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
    mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(decoder);
    mpg123_format(decoder, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open(decoder, path.c_str());
    return decoder;
}

// Every frame of the file, interleaved stereo.
std::vector<int16_t> decodeWhole(const std::string& path)
{
    // Reads until mpg123_read returns neither OK nor NEW_FORMAT; the bytes of that last read are
    // still appended, so the final partial chunk is kept.
    mpg123_handle* decoder = openReference(path);
    std::vector<int16_t> samples;
    unsigned char chunk[16384];
    size_t bytes = 0;
    int result = MPG123_OK;
    do {
        result = mpg123_read(decoder, chunk, sizeof chunk, &bytes);
        const int16_t* data = reinterpret_cast<const int16_t*>(chunk);
        samples.insert(samples.end(), data, data + bytes / 2);
    } while (result == MPG123_OK || result == MPG123_NEW_FORMAT);
    mpg123_delete(decoder);
    return samples;
}

// A frame is two interleaved values, so frame indices double; for example, framesOf(ref, 2205,
// 2205) is values 4410..8819, the song's 50..100 ms. first + count must not pass the end of
// samples.
std::vector<int16_t> framesOf(const std::vector<int16_t>& samples, size_t first, size_t count)
{
    return std::vector<int16_t>(samples.begin() + static_cast<long>(first * 2),
                                samples.begin() + static_cast<long>((first + count) * 2));
}

TEST(AudioClock, InterpolatesWithinOneBufferAndNeverGoesBack)
{
    // Used as bufferSong, this means no device buffer bounds the clock, so it runs freely from the
    // call time.
    const uint64_t never = UINT64_MAX;
    // The expected values follow bufferStart + min(max(now - callTime, 0), bufferSong) - latency,
    // kept at 0 or above and never below floor. For "latency", 1000 + 10 - 46 = 964 ms. For
    // "silent clock", 3000 ms + 123456789 ns = 3123456789 ns, with no cap.
    const struct {
        const char* name;
        qrb_audio_clock clock; // bufferStart, bufferSong, callTime, latency
        uint64_t now;
        uint64_t floor;
        uint64_t expected;
    } cases[] = {
        {"at the call", {1000 * ms, 20 * ms, 5000 * ms, 0}, 5000 * ms, 0, 1000 * ms},
        {"within the buffer", {1000 * ms, 20 * ms, 5000 * ms, 0}, 5007 * ms + 3, 0, 1007 * ms + 3},
        {"the buffer's end", {1000 * ms, 20 * ms, 5000 * ms, 0}, 5020 * ms, 0, 1020 * ms},
        {"a late device holds the clock", {1000 * ms, 20 * ms, 5000 * ms, 0}, 5900 * ms, 0, 1020 * ms},
        {"a clock read before the call", {1000 * ms, 20 * ms, 5000 * ms, 0}, 4990 * ms, 0, 1000 * ms},
        {"latency", {1000 * ms, 20 * ms, 5000 * ms, 46 * ms}, 5010 * ms, 0, 964 * ms},
        {"latency before the start", {10 * ms, 20 * ms, 5000 * ms, 46 * ms}, 5010 * ms, 0, 0},
        {"the last value returned", {1000 * ms, 20 * ms, 5000 * ms, 46 * ms}, 5010 * ms, 980 * ms, 980 * ms},
        {"a buffer that carried nothing", {1000 * ms, 0, 5000 * ms, 0}, 5010 * ms, 0, 1000 * ms},
        {"silent clock", {3000 * ms, never, 100 * ms, 0}, 100 * ms + 123456789, 0, 3123456789},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qrb_audio_clockRead(c.clock, c.now, c.floor), c.expected);
    }
}

// The codes from qrb_audio_ok to qrb_audio_errTrackEnded are taken as one contiguous run.
TEST(AudioErrors, EveryCodeHasItsOwnText)
{
    std::vector<std::string> texts;
    for (int code = qrb_audio_ok; code <= qrb_audio_errTrackEnded; ++code)
        texts.push_back(qrb_audio_errorString(code));
    // A code outside that run must also get a text distinct from every real code's.
    texts.push_back(qrb_audio_errorString(-3));
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_NE(texts[i], texts[j]);
}

// ---- the layer through a fake device and a fake clock

struct FakeDevice {
    // The layer's pull callback, which the tests call themselves in place of a device thread.
    qrb_audio_pullFn pull = nullptr;
    void* pullUser = nullptr;
    // 2205 frames at 44.1 kHz is 50 ms of song per pull, which is why positions in the tests below
    // cap at 50 ms past each buffer's start.
    uint32_t bufferFrames = 2205; // 50 ms
    uint32_t latencyFrames = 0;
    // Fake monotonic time in nanoseconds; it is returned by nowNs and moved only by the tests.
    uint64_t now = 0;
    bool open = false;
};
FakeDevice fake;

class FakeDeviceTest : public ::testing::Test {
protected:
    // Resets the device and starts fake time at a nonzero value; the tests read positions relative
    // to playTime, so that starting value does not matter.
    void start(uint32_t latencyFrames = 0)
    {
        fake = FakeDevice{};
        fake.latencyFrames = latencyFrames;
        fake.now = 7000 * ms;
        qrb_audio_output output{};
        output.user = &fake;
        output.nowNs = [](void* user) { return static_cast<FakeDevice*>(user)->now; };
        // The layer hands over its pull callback here and learns the buffer size and latency in
        // frames.
        output.open = [](void* user, qrb_audio_pullFn pullFn, void* pullUser, uint32_t* buffer, uint32_t* latency) {
            auto* device = static_cast<FakeDevice*>(user);
            device->pull = pullFn;
            device->pullUser = pullUser;
            device->open = true;
            *buffer = device->bufferFrames;
            *latency = device->latencyFrames;
            return true;
        };
        output.close = [](void* user) { static_cast<FakeDevice*>(user)->open = false; };
        qrb_audio_setOutput(&output);
        // Init must open the output at once, before any stream exists.
        ASSERT_EQ(qrb_audio_init(), qrb_audio_ok);
        ASSERT_TRUE(fake.open);
        ASSERT_EQ(qrb_audio_openStream(sweep.c_str(), &stream), qrb_audio_ok);
        reference = decodeWhole(sweep);
    }
    // Closing the stream and quitting must close the device again. setOutput(nullptr) restores the
    // default output that DiskDriverTest relies on.
    void TearDown() override
    {
        if (stream) {
            EXPECT_EQ(qrb_audio_closeStream(stream), qrb_audio_ok);
        }
        qrb_audio_quit();
        EXPECT_FALSE(fake.open);
        qrb_audio_setOutput(nullptr);
    }
    // One buffer, as the device takes it at the fake clock's time.
    std::vector<int16_t> pull()
    {
        // Filled with a nonzero value so that any frame the pull leaves unwritten shows up as a
        // mismatch with both the reference and silence.
        std::vector<int16_t> frames(fake.bufferFrames * 2, 12345);
        fake.pull(fake.pullUser, frames.data(), fake.bufferFrames);
        return frames;
    }
    // The position at fake time at (ms after play), or -1 with the result code in lastResult.
    long positionAt(uint64_t atMs)
    {
        // Moves fake time to the query moment; queries themselves pull nothing.
        fake.now = playTime + atMs * ms;
        uint32_t position = 0;
        lastResult = qrb_audio_getPosition(stream, &position);
        return lastResult == qrb_audio_ok ? static_cast<long>(position) : -1;
    }
    void play()
    {
        playTime = fake.now;
        ASSERT_EQ(qrb_audio_play(stream), qrb_audio_ok);
    }

    qrb_audio_stream* stream = nullptr;
    std::vector<int16_t> reference;
    uint64_t playTime = 0;
    int lastResult = 0;
};

// The expected values trace one buffer at a time. The first pull at 40 ms carries song 0..50 ms,
// so the position is the time since that pull (67 gives 27). It stops at 50, and the second pull
// at 121 resumes from 50 (133 gives 62).
TEST_F(FakeDeviceTest, PlaysFromTheStartAndTheClockFollowsTheBuffers)
{
    start();
    uint32_t length = 0;
    ASSERT_EQ(qrb_audio_getLength(stream, &length), qrb_audio_ok);
    EXPECT_EQ(length, 1250u);
    uint32_t position = 0;
    EXPECT_EQ(qrb_audio_getPosition(stream, &position), qrb_audio_errNotPlaying);
    play();
    EXPECT_EQ(positionAt(0), 0);
    EXPECT_EQ(positionAt(30), 0) << "no buffer taken yet";
    fake.now = playTime + 40 * ms;
    EXPECT_EQ(pull(), framesOf(reference, 0, 2205));
    EXPECT_EQ(positionAt(40), 0);
    EXPECT_EQ(positionAt(41), 1);
    EXPECT_EQ(positionAt(67), 27);
    EXPECT_EQ(positionAt(89), 49);
    EXPECT_EQ(positionAt(120), 50) << "the clock never runs past what the device took";
    EXPECT_EQ(positionAt(95), 50) << "a clock that reads earlier gives the last value again";
    fake.now = playTime + 121 * ms;
    EXPECT_EQ(pull(), framesOf(reference, 2205, 2205));
    EXPECT_EQ(positionAt(121), 50);
    EXPECT_EQ(positionAt(133), 62);
}

TEST_F(FakeDeviceTest, LatencyHoldsTheClockBack)
{
    // 882 frames is 20 ms at 44.1 kHz. Every position is 20 ms behind the buffer clock: 25 ms
    // gives 5 - 20 clamped... rather, 25 - 20 = 5, while 10 - 20 is clamped to 0, and 80 gives 50
    // - 20 = 30.
    start(2205 * 2 / 5); // 20 ms
    play();
    fake.now = playTime;
    pull();
    EXPECT_EQ(positionAt(10), 0);
    EXPECT_EQ(positionAt(25), 5);
    EXPECT_EQ(positionAt(49), 29);
    EXPECT_EQ(positionAt(80), 30);
    fake.now = playTime + 80 * ms;
    pull();
    EXPECT_EQ(positionAt(80), 30);
    EXPECT_EQ(positionAt(90), 40);
}

// Frame 44100 is song 1000 ms and frame 8820 is 200 ms. After each seek the position jumps to the
// target and runs from the next pull's time.
TEST_F(FakeDeviceTest, SeekMovesDataAndClockTogether)
{
    start();
    play();
    fake.now = playTime;
    pull();
    EXPECT_EQ(positionAt(20), 20);
    ASSERT_EQ(qrb_audio_setPosition(stream, 1000), qrb_audio_ok);
    EXPECT_EQ(positionAt(21), 1000) << "the target holds until the device takes the new data";
    EXPECT_EQ(positionAt(45), 1000);
    fake.now = playTime + 50 * ms;
    EXPECT_EQ(pull(), framesOf(reference, 44100, 2205));
    EXPECT_EQ(positionAt(50), 1000);
    EXPECT_EQ(positionAt(61), 1011);
    ASSERT_EQ(qrb_audio_setPosition(stream, 200), qrb_audio_ok);
    EXPECT_EQ(positionAt(62), 200) << "a seek back moves the clock back";
    fake.now = playTime + 70 * ms;
    EXPECT_EQ(pull(), framesOf(reference, 8820, 2205));
    EXPECT_EQ(positionAt(80), 210);

    EXPECT_EQ(qrb_audio_setPosition(stream, 1251), qrb_audio_errPastEnd);
    EXPECT_EQ(positionAt(81), 211) << "a refused seek changes nothing";
    ASSERT_EQ(qrb_audio_setPosition(stream, 1250), qrb_audio_ok);
    // A seek exactly to the length is accepted, unlike one past it, and leaves nothing to play.
    EXPECT_EQ(positionAt(82), -1);
    EXPECT_EQ(lastResult, qrb_audio_errTrackEnded) << "a seek to the length ends the track";
}

// Seeks that come faster than the device takes buffers leave the data of each older seek in
// the ring; the newest one must still get the room to start, and then play.
TEST_F(FakeDeviceTest, SeeksFasterThanTheDeviceStillPlay)
{
    // Two seeks before any pull; only the second target, 200 ms, may be heard.
    start();
    play();
    ASSERT_EQ(qrb_audio_setPosition(stream, 100), qrb_audio_ok);
    ASSERT_EQ(qrb_audio_setPosition(stream, 200), qrb_audio_ok);
    fake.now = playTime;
    std::vector<int16_t> heard = pull();
    const std::vector<int16_t> silence(2205 * 2, 0);
    // The newest seek may still be decoding: the device plays silence until it is ready.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls in real time for up to 10 s while fake time stays at playTime, so the last pull's
    // buffer starts at 200 ms and the position at 10 ms is 210.
    while (heard == silence && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        heard = pull();
    }
    EXPECT_EQ(heard, framesOf(reference, 8820, 2205));
    EXPECT_EQ(positionAt(10), 210);
}

// While muted, buffers are still taken from the ring: the pull at 100 ms gives frames from 4410
// (100 ms), not from 2205, and the position counts through the muted span.
TEST_F(FakeDeviceTest, MuteSilencesAndThePositionRunsOn)
{
    start();
    play();
    fake.now = playTime;
    EXPECT_EQ(pull(), framesOf(reference, 0, 2205));
    ASSERT_EQ(qrb_audio_setMute(stream, true), qrb_audio_ok);
    fake.now = playTime + 50 * ms;
    EXPECT_EQ(pull(), std::vector<int16_t>(2205 * 2, 0));
    EXPECT_EQ(positionAt(80), 80);
    ASSERT_EQ(qrb_audio_setMute(stream, false), qrb_audio_ok);
    fake.now = playTime + 100 * ms;
    EXPECT_EQ(pull(), framesOf(reference, 4410, 2205)) << "what played muted is not played again";
    EXPECT_EQ(positionAt(130), 130);
}

TEST_F(FakeDeviceTest, PositionFailsOncePlayedToTheEnd)
{
    start();
    play();
    // 1100 ms is frame 48510. The three 50 ms pulls cover 1100..1250 ms, and the third ends
    // exactly at the track's 1250 ms.
    ASSERT_EQ(qrb_audio_setPosition(stream, 1100), qrb_audio_ok);
    for (int i = 0; i < 3; ++i) {
        fake.now = playTime + static_cast<uint64_t>(i) * 50 * ms;
        EXPECT_EQ(pull(), framesOf(reference, 48510 + 2205 * static_cast<size_t>(i), 2205));
    }
    EXPECT_EQ(positionAt(149), 1249);
    // Without latency, the end is reported the moment the last buffer's 50 ms have elapsed.
    EXPECT_EQ(positionAt(150), -1) << "the buffer with the last frames has played";
    EXPECT_EQ(lastResult, qrb_audio_errTrackEnded);
    fake.now = playTime + 150 * ms;
    EXPECT_EQ(pull(), std::vector<int16_t>(2205 * 2, 0)) << "past the end: silence";
    EXPECT_EQ(positionAt(400), -1);
    EXPECT_EQ(lastResult, qrb_audio_errTrackEnded) << "and it stays ended";
    ASSERT_EQ(qrb_audio_setPosition(stream, 0), qrb_audio_ok);
    EXPECT_EQ(positionAt(401), 0) << "until a seek";
}

TEST_F(FakeDeviceTest, EndIsHeardAfterTheLatency)
{
    // The same three pulls with 20 ms of latency. At 160 ms the third buffer (start 1200) is
    // capped at 1250 and shown as 1230. The silent pull at 160 then starts at 1250, so 170 gives
    // 1240 and 180 reaches 1250, the end.
    start(882); // 20 ms
    play();
    ASSERT_EQ(qrb_audio_setPosition(stream, 1100), qrb_audio_ok);
    for (int i = 0; i < 3; ++i) {
        fake.now = playTime + static_cast<uint64_t>(i) * 50 * ms;
        pull();
    }
    EXPECT_EQ(positionAt(160), 1230) << "the last frames are still on their way";
    fake.now = playTime + 160 * ms;
    EXPECT_EQ(pull(), std::vector<int16_t>(2205 * 2, 0));
    EXPECT_EQ(positionAt(170), 1240) << "silence past the end carries the clock on";
    EXPECT_EQ(positionAt(180), -1);
    EXPECT_EQ(lastResult, qrb_audio_errTrackEnded);
}

// ---- lengths

TEST(AudioLength, ExactFromTheTagOrAScan)
{
    // The file's first frame is cut off to make an untagged VBR file from the tagged fixture.
    TempDir dir;
    // sweep.mp3 without its first frame, which holds the Info tag: an untagged VBR file.
    const std::string tagged = qrb_test_readFile(sweep);
    ASSERT_GT(tagged.size(), 4u);
    const unsigned char* header = reinterpret_cast<const unsigned char*>(tagged.data());
    ASSERT_EQ(header[0], 0xff);
    // The mask drops the header's protection bit, so both of its values pass.
    ASSERT_EQ(header[1] & 0xfe, 0xfa) << "MPEG-1 layer III";
    // Maps the header's four-bit bitrate index to kbps.
    const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    // Layer III frame size at the fixture's 44.1 kHz is 144000 * kbps / 44100 plus the padding
    // bit; at 32 kbps without padding, this is 104 bytes.
    const size_t tagFrame = 144000 * static_cast<size_t>(kbps[header[2] >> 4]) / 44100 + ((header[2] >> 1) & 1);
    const std::string untagged = dir.write("untagged.mp3", tagged.substr(tagFrame));
    {
        // The estimate without a scan is far off for this file: the case that needs the scan.
        mpg123_handle* decoder = openReference(untagged);
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(decoder, &rate, &channels, &encoding);
        const off_t estimate = mpg123_length(decoder);
        mpg123_delete(decoder);
        // The gap is compared in frames: the decoded value count halved, against a limit of 4410
        // frames (100 ms).
        ASSERT_GT(std::abs(static_cast<long>(estimate) - static_cast<long>(decodeWhole(untagged).size() / 2)), 4410);
    }

    // A zeroed output has no callbacks; the stream then runs on the silent clock from the real
    // monotonic time.
    qrb_audio_output none{};
    qrb_audio_setOutput(&none);
    ASSERT_EQ(qrb_audio_init(), qrb_audio_ok);
    for (const std::string& path : {tone, sweep, untagged}) {
        SCOPED_TRACE(path);
        qrb_audio_stream* stream = nullptr;
        ASSERT_EQ(qrb_audio_openStream(path.c_str(), &stream), qrb_audio_ok);
        uint32_t length = 0;
        EXPECT_EQ(qrb_audio_getLength(stream, &length), qrb_audio_ok);
        // Length in whole milliseconds, truncated: decoded frames * 1000 / 44100.
        EXPECT_EQ(length, decodeWhole(path).size() / 2 * 1000 / 44100);
        qrb_audio_closeStream(stream);
    }
    qrb_audio_quit();
    qrb_audio_setOutput(nullptr);
}

// ---- the silent clock, from the real monotonic clock

class SilentClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qrb_audio_output none{};
        qrb_audio_setOutput(&none);
        ASSERT_EQ(qrb_audio_init(), qrb_audio_ok);
        ASSERT_EQ(qrb_audio_openStream(tone.c_str(), &stream), qrb_audio_ok);
        ASSERT_EQ(qrb_audio_play(stream), qrb_audio_ok);
    }
    void TearDown() override
    {
        qrb_audio_closeStream(stream);
        qrb_audio_quit();
        qrb_audio_setOutput(nullptr);
    }
    long position()
    {
        uint32_t value = 0;
        EXPECT_EQ(qrb_audio_getPosition(stream, &value), qrb_audio_ok);
        return static_cast<long>(value);
    }
    qrb_audio_stream* stream = nullptr;
};

long msSince(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

TEST_F(SilentClockTest, RunsInRealTime)
{
    const auto before0 = std::chrono::steady_clock::now();
    const long p0 = position();
    const auto after0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto before1 = std::chrono::steady_clock::now();
    const long p1 = position();
    const auto after1 = std::chrono::steady_clock::now();
    // The position gain must lie between the time separating the reads' inner edges and their
    // outer edges, with 1 ms either way for rounding to whole milliseconds.
    EXPECT_GE(p1 - p0, msSince(after0, before1) - 1);
    EXPECT_LE(p1 - p0, msSince(before0, after1) + 1);
}

// Reads for a while: the clock never decreases, and steps by single milliseconds.
void expectSmoothClock(const std::function<long()>& read, std::chrono::milliseconds span, long& gained)
{
    // An ASSERT failure here returns only from this helper, leaving the caller's gained as it was.
    const auto end = std::chrono::steady_clock::now() + span;
    long last = read();
    const long first = last;
    int singleSteps = 0;
    while (std::chrono::steady_clock::now() < end) {
        const long now = read();
        ASSERT_GE(now, last);
        singleSteps += now == last + 1;
        last = now;
    }
    // At least 20 increases of exactly 1 show that the clock resolves single milliseconds rather
    // than jumping in coarse steps.
    EXPECT_GE(singleSteps, 20);
    gained = last - first;
}

TEST_F(SilentClockTest, NeverDecreasesAndShowsMilliseconds)
{
    long gained = 0;
    expectSmoothClock([this] { return position(); }, std::chrono::milliseconds(200), gained);
    // Over 200 ms of reading, at least 150 ms must have passed on the clock.
    EXPECT_GE(gained, 150);
}

TEST_F(SilentClockTest, SeekMuteAndEndBehaveAsWithADevice)
{
    EXPECT_EQ(qrb_audio_setMute(stream, true), qrb_audio_ok);
    // Seeks are checked against the tone's length just as with a device: 3096 ms is past its end,
    // while 2900 ms is inside it.
    EXPECT_EQ(qrb_audio_setPosition(stream, 3096), qrb_audio_errPastEnd);
    ASSERT_EQ(qrb_audio_setPosition(stream, 2900), qrb_audio_ok);
    const long p = position();
    EXPECT_GE(p, 2900);
    EXPECT_LT(p, 3000);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    uint32_t value = 0;
    // 300 ms after the seek to 2900, the position has passed the tone's end, so the query reports
    // the end.
    EXPECT_EQ(qrb_audio_getPosition(stream, &value), qrb_audio_errTrackEnded);
}

// ---- SDL's disk driver: a real device thread, and the PCM it writes

class DiskDriverTest : public ::testing::Test {
protected:
    void start(const char* delayMs)
    {
        // SDL's disk driver writes the device's PCM to SDL_DISKAUDIOFILE. A delay of "0" lets it
        // take buffers as fast as the layer fills them, while an unset delay leaves SDL's own
        // pacing.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        if (delayMs)
            setenv("SDL_DISKAUDIODELAY", delayMs, 1);
        else
            unsetenv("SDL_DISKAUDIODELAY");
        // A null output selects the SDL device path.
        qrb_audio_setOutput(nullptr);
        ASSERT_EQ(qrb_audio_init(), qrb_audio_ok);
        ASSERT_EQ(qrb_audio_openStream(sweep.c_str(), &stream), qrb_audio_ok);
    }
    // Waits until the position query reports the end; false after 20 s.
    bool waitForEnd()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        uint32_t value = 0;
        while (std::chrono::steady_clock::now() < limit) {
            // Until the end, every query must succeed.
            const int result = qrb_audio_getPosition(stream, &value);
            if (result == qrb_audio_errTrackEnded)
                return true;
            EXPECT_EQ(result, qrb_audio_ok);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // What the device wrote, once it is closed.
    std::vector<int16_t> written()
    {
        qrb_audio_closeStream(stream);
        stream = nullptr;
        qrb_audio_quit();
        // The raw file holds native 16-bit values; an odd trailing byte is dropped.
        const std::string bytes = qrb_test_readFile(output);
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    void TearDown() override
    {
        if (stream)
            qrb_audio_closeStream(stream);
        qrb_audio_quit();
    }
    TempDir dir;
    std::string output = dir.file("out.raw");
    qrb_audio_stream* stream = nullptr;
};

TEST_F(DiskDriverTest, WritesTheTrackFromItsStart)
{
    start("0");
    ASSERT_EQ(qrb_audio_play(stream), qrb_audio_ok);
    ASSERT_TRUE(waitForEnd());
    const std::vector<int16_t> samples = written();
    // The device may run ahead of the decoder later on, never before the first ring's worth.
    const std::vector<int16_t> expected = framesOf(decodeWhole(sweep), 0, 12288);
    const auto found = std::search(samples.begin(), samples.end(), expected.begin(), expected.end());
    EXPECT_NE(found, samples.end());
    // An even offset means the run starts on a frame boundary, with left and right not swapped.
    EXPECT_EQ((found - samples.begin()) % 2, 0);
}

TEST_F(DiskDriverTest, WritesSilenceWhileMuted)
{
    start("0");
    ASSERT_EQ(qrb_audio_setMute(stream, true), qrb_audio_ok);
    ASSERT_EQ(qrb_audio_play(stream), qrb_audio_ok);
    ASSERT_TRUE(waitForEnd()) << "the position runs to the end while muted";
    const std::vector<int16_t> samples = written();
    // 55125 frames is the track's 1.25 s at 44.1 kHz, times two channels, and every value must be
    // zero.
    EXPECT_GE(samples.size(), 55125u * 2);
    EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), static_cast<long>(samples.size()));
}

TEST_F(DiskDriverTest, ClockIsSmoothAndRoughlyRealTime)
{
    start(nullptr); // paced by SDL: about one buffer per buffer's duration
    ASSERT_EQ(qrb_audio_play(stream), qrb_audio_ok);
    long gained = 0;
    expectSmoothClock(
        [this] {
            uint32_t value = 0;
            EXPECT_EQ(qrb_audio_getPosition(stream, &value), qrb_audio_ok);
            return static_cast<long>(value);
        },
        std::chrono::milliseconds(500), gained);
    // Over 500 ms of reading, the gain is allowed 250..750 ms, about half to one and a half of
    // real time.
    EXPECT_GT(gained, 250);
    EXPECT_LT(gained, 750);
}

} // namespace
