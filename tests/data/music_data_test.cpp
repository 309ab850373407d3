// The committed music track, decoded with libmpg123 as the player reads it: its length from
// the LAME/Info tag, its level, and accents where the picture expects them.
#include <mpg123.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr long sampleRate = 44100;

struct Decoded {
    long rate = 0;
    int channels = 0;
    long long taggedFrames = -1;  // the length the decoder knows before decoding anything
    std::vector<float> left, right;
};

// Decodes the whole file to floats, or leaves rate at 0 with a failure recorded.
Decoded decode(const std::string& path)
{
    Decoded d;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) {
        ADD_FAILURE() << "mpg123_new failed";
        return d;
    }
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(handle);
    mpg123_format(handle, sampleRate, MPG123_STEREO | MPG123_MONO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(handle, path.c_str()) != MPG123_OK) {
        ADD_FAILURE() << "cannot open " << path;
        mpg123_delete(handle);
        return d;
    }
    int encoding = 0;
    if (mpg123_getformat(handle, &d.rate, &d.channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_FLOAT_32) {
        ADD_FAILURE() << "no float format for " << path;
        d.rate = 0;
        mpg123_close(handle);
        mpg123_delete(handle);
        return d;
    }
    d.taggedFrames = mpg123_length(handle);
    std::vector<float> buffer(16384);
    for (;;) {
        size_t bytes = 0;
        int result = mpg123_read(handle, buffer.data(), buffer.size() * sizeof(float), &bytes);
        size_t values = bytes / sizeof(float);
        const size_t step = d.channels == 2 ? 2 : 1;
        for (size_t i = 0; i + step <= values; i += step) {
            d.left.push_back(buffer[i]);
            d.right.push_back(buffer[i + step - 1]);
        }
        if (result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
            ADD_FAILURE() << "decoding stopped: " << mpg123_plain_strerror(result);
            break;
        }
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return d;
}

const Decoded& track()
{
    static const Decoded decoded = decode(QRB_DATA_DIR "/test.mp3");
    return decoded;
}

double rmsDb(const Decoded& d, double from, double to)
{
    size_t a = static_cast<size_t>(from * sampleRate), b = std::min(d.left.size(), static_cast<size_t>(to * sampleRate));
    double sum = 0;
    for (size_t n = a; n < b; ++n) sum += double(d.left[n]) * d.left[n] + double(d.right[n]) * d.right[n];
    return 10.0 * std::log10(sum / (2.0 * static_cast<double>(b - a)) + 1e-20);
}

// Energy of the sample-to-sample difference (which favours the bright attack of a hit) in
// 2 ms frames at 1 ms steps, from `from` seconds on.
std::vector<double> attackEnergy(const Decoded& d, double from, size_t count)
{
    constexpr size_t hop = sampleRate / 1000, window = 2 * hop;
    std::vector<double> energy(count, 0.0);
    const size_t start = static_cast<size_t>(from * sampleRate);
    for (size_t k = 0; k < count; ++k) {
        for (size_t n = start + k * hop; n < start + k * hop + window && n < d.left.size(); ++n) {
            if (n == 0) continue;
            double m = (d.left[n] + d.right[n]) - (d.left[n - 1] + d.right[n - 1]);
            energy[k] += m * m;
        }
    }
    return energy;
}

struct Onset {
    double time;   // seconds
    double ratio;  // attack energy over the energy of the 25 ms before it
};

// The strongest onset within `span` seconds of `around`.
Onset strongestOnset(const Decoded& d, double around, double span)
{
    constexpr size_t before = 30, gap = 5;  // compare with frames 5..30 ms earlier
    const double from = around - span - before / 1000.0;
    const size_t count = static_cast<size_t>((2 * span) * 1000) + before + 1;
    const std::vector<double> energy = attackEnergy(d, from, count);
    Onset best{0, 0};
    for (size_t k = before; k < count; ++k) {
        double past = 0;
        for (size_t j = k - before; j < k - gap; ++j) past += energy[j];
        past /= static_cast<double>(before - gap);
        double ratio = energy[k] / (past + 1e-9);
        if (ratio > best.ratio) best = {from + static_cast<double>(k) / 1000.0, ratio};
    }
    return best;
}

TEST(MusicTrack, FormatAndTaggedLength)
{
    const Decoded& d = track();
    ASSERT_EQ(d.rate, sampleRate);
    ASSERT_EQ(d.channels, 2);
    // The show ends at 126.9 s and must never reach the end of the track.
    EXPECT_GE(d.taggedFrames, 130 * sampleRate);
    // The Info tag's length is exact: the decoded sample count agrees with it.
    EXPECT_EQ(static_cast<long long>(d.left.size()), d.taggedFrames);
}

TEST(MusicTrack, PeaksStayBelowMinusOneDbfs)
{
    const Decoded& d = track();
    ASSERT_FALSE(d.left.empty());
    float peak = 0;
    for (size_t n = 0; n < d.left.size(); ++n) peak = std::max({peak, std::fabs(d.left[n]), std::fabs(d.right[n])});
    EXPECT_LT(20.0 * std::log10(peak), -1.0);
    EXPECT_GT(20.0 * std::log10(peak), -6.0) << "the track is far quieter than intended";
}

TEST(MusicTrack, FadesOutWithTheGreetings)
{
    const Decoded& d = track();
    ASSERT_GE(d.left.size(), static_cast<size_t>(130 * sampleRate));
    EXPECT_GT(rmsDb(d, 119.0, 123.0), -20.0);
    EXPECT_LT(rmsDb(d, 124.5, 125.0), rmsDb(d, 122.5, 123.0) - 12.0);
    EXPECT_LT(rmsDb(d, 125.6, 130.0), -80.0);
}

TEST(MusicTrack, AccentsLandOnTheirTimes)
{
    const Decoded& d = track();
    ASSERT_GE(d.left.size(), static_cast<size_t>(130 * sampleRate));
    struct AccentCase { const char* name; double time; };
    const AccentCase cases[] = {
        {"tower", 13.0}, {"tunnel", 39.7}, {"road", 51.0}, {"second road", 73.5}, {"fall", 83.5},
        {"greetings", 94.2},
        {"flash 1", 95.0}, {"flash 2", 98.8}, {"flash 3", 101.3}, {"flash 4", 104.2}, {"flash 5", 107.3},
        {"flash 6", 111.4},
        {"build-up G3", 97.0}, {"build-up G5", 100.2}, {"build-up G2", 102.0}, {"build-up G6", 106.0},
        {"build-up G4", 108.6}, {"build-up G7", 115.0},
    };
    for (const AccentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The strongest attack within 150 ms either side is the accent, within 20 ms of its time.
        Onset onset = strongestOnset(d, c.time, 0.15);
        EXPECT_NEAR(onset.time, c.time, 0.02);
        EXPECT_GT(onset.ratio, 8.0) << "at " << onset.time << " s";
    }
}

} // namespace
