// The show's per-frame values, from music positions in milliseconds through songTime. The
// expected figures are worked out by hand (float t, double arithmetic, float result) and
// written down as numbers; where a value comes out of the noise, the noise is asked at the
// position worked out by hand.
#include "timing.h"

#include "qrb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Tight enough to tell a formula's neighbours apart, loose enough for a value printed rounded.
constexpr float near = 2e-4f;

std::string atMs(uint32_t ms)
{
    return std::to_string(ms) + " ms";
}

TEST(ShowClock, SongTimeAndTheEnd)
{
    struct ClockCase {
        uint32_t ms;
        float t;
        bool ended;
    };
    const ClockCase cases[] = {
        {0, 0.0f, false},
        {13000, 13.0f, false},
        {94200, 94.2f, false},   // 94.199997: the float nearest 94.2 lies below it
        {126899, 126.899f, false},
        {126900, 126.9f, true},  // 126.9000015: the float nearest 126.9 lies above it
        {126901, 126.901f, true},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(atMs(c.ms));
        const float t = songTime(c.ms);
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(showHasEnded(t), c.ended);
    }
    // The whole unsigned range converts without wrapping.
    EXPECT_EQ(songTime(4294967295u), 4294967.5f);
}

TEST(ShowLighting, LightXFollowsTheScene)
{
    struct LightCase {
        int scene;
        uint32_t ms;
        float x;
        float tolerance; // 0: exact
    };
    const LightCase cases[] = {
        {0, 0, 0.0f, 0},
        {0, 1571, 10.0f, 1e-4f}, // t = 1.571, next to pi / 2
        {3, 51000, 35.905834f, near},
        {4, 73500, -81.28986f, near},
        {5, 83500, -78.90712f, near},
        {7, 94200, -47.76448f, near},
        {1, 20000, 0.0f, 0},
        {2, 45000, 0.0f, 0},
        {6, 90000, 0.0f, 0},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene) + " at " + atMs(c.ms));
        const float x = lightX(c.scene, songTime(c.ms));
        if (c.tolerance == 0) {
            EXPECT_EQ(x, c.x);
        } else {
            EXPECT_NEAR(x, c.x, c.tolerance);
        }
    }
}

TEST(ShowRails, StepAndOffset)
{
    struct RailCase {
        const char* name;
        uint32_t ms;
        float speed;
        int32_t step;
        double offset;
    };
    const RailCase cases[] = {
        {"road", 51250, 200.0f, 512, 10.0},
        {"tunnel", 40125, 100.0f, 200, 12.5},
        {"standing", 40125, 0.0f, 0, 0.0},
        {"start", 0, 200.0f, 0, 0.0},
    };
    for (const RailCase& c : cases) {
        SCOPED_TRACE(c.name);
        const float t = songTime(c.ms);
        EXPECT_EQ(railStep(t, c.speed), c.step);
        EXPECT_EQ(railOffset(t, c.speed), c.offset);
    }
    // Across a scene the offset stays in [0, 20).
    for (uint32_t ms = 51000; ms < 73500; ms += 37) {
        const double offset = railOffset(songTime(ms), 200.0f);
        ASSERT_GE(offset, 0.0) << atMs(ms);
        ASSERT_LT(offset, 20.0) << atMs(ms);
    }
}

TEST(IntroValues, WarpNoiseFadeAndTrain)
{
    struct IntroCase {
        uint32_t ms;
        float warp, noise, fade, trainZ;
        bool noiseExact, fadeExact;
    };
    const IntroCase cases[] = {
        {0, 100.0f, 0.0f, 0.0f, 4000.0f, true, true},
        {4000, 0.0f, 0.0f, 0.12f, 2400.0f, true, false},
        {7500, -87.5f, 0.0f, 0.225f, 1000.0f, true, false},
        {7501, -87.525f, 0.005f, 0.22503f, 999.6f, false, false},
        {10000, -150.0f, 12.5f, 0.3f, 0.0f, true, false},
        {11500, -187.5f, 20.0f, 0.345f, -600.0f, true, false},
        {11501, -187.525f, 20.005f, 0.999f, -600.4f, false, false},
        {12500, -212.5f, 25.0f, 0.0f, -1000.0f, true, true},
        {12999, -224.975f, 27.495f, -0.499f, -1199.6f, false, false},
        {13000, -225.0f, 27.5f, -0.5f, -1200.0f, true, true},
    };
    for (const IntroCase& c : cases) {
        SCOPED_TRACE(atMs(c.ms));
        const IntroValues v = introValues(songTime(c.ms));
        EXPECT_NEAR(v.warp, c.warp, near);
        EXPECT_NEAR(v.noise, c.noise, near);
        EXPECT_NEAR(v.fade, c.fade, near);
        EXPECT_NEAR(v.trainZ, c.trainZ, 1e-3f);
        if (c.noiseExact) {
            EXPECT_EQ(v.noise, c.noise);
        }
        if (c.fadeExact) {
            EXPECT_EQ(v.fade, c.fade);
        }
    }
    // The figures that come out whole.
    EXPECT_EQ(introValues(songTime(4000)).warp, 0.0f);
    EXPECT_EQ(introValues(songTime(13000)).warp, -225.0f);
    EXPECT_EQ(introValues(songTime(10000)).trainZ, 0.0f);
    EXPECT_EQ(introValues(songTime(13000)).trainZ, -1200.0f);
}

TEST(IntroValues, ShakeReadsTheNoiseAtFourTenthsOfTPlusAThousand)
{
    // Noise positions worked out by hand: t = 0, 2.5 and 10 s give 1000, 1001 and 1004; t = 7.5
    // gives 1003. Both axes scale their noise by the same amount, the same at every time.
    struct ShakeCase {
        uint32_t ms;
        float position;
    };
    const ShakeCase cases[] = {{0, 1000.0f}, {2500, 1001.0f}, {7500, 1003.0f}, {10000, 1004.0f}};
    double scale = 0;
    for (const ShakeCase& c : cases) {
        SCOPED_TRACE(atMs(c.ms));
        const IntroValues v = introValues(songTime(c.ms));
        const float nx = qrb_noise_get(c.position, c.position, 323);
        const float ny = qrb_noise_get(c.position, c.position, 233);
        ASSERT_GT(std::fabs(nx), 1e-3f);
        ASSERT_GT(std::fabs(ny), 1e-3f);
        const double sx = v.shakeX / static_cast<double>(nx);
        const double sy = v.shakeY / static_cast<double>(ny);
        EXPECT_GT(sx, 0.0);
        EXPECT_NEAR(sx, sy, 1e-6 * sx);
        if (scale == 0)
            scale = sx;
        EXPECT_NEAR(sx, scale, 1e-6 * scale);
    }
}

TEST(IntroValues, TitleEdgeAndExposure)
{
    EXPECT_EQ(introTitleLeft(songTime(0)), 0.5);
    EXPECT_NEAR(introTitleLeft(songTime(10000)), 0.2, 1e-12);
    EXPECT_NEAR(introTitleLeft(songTime(13000)), 0.11, 1e-12);
    // Kept in double: a float 0.2 would lie 3e-9 away.
    EXPECT_NE(introTitleLeft(songTime(10000)), static_cast<double>(0.2f));

    // The noise at 2t: t = 1.5 and 4.25 s read it at 3 and 8.5.
    struct ExposureCase {
        uint32_t ms;
        float position;
    };
    for (const ExposureCase& c : {ExposureCase{1500, 3.0f}, ExposureCase{4250, 8.5f}}) {
        SCOPED_TRACE(atMs(c.ms));
        const double n = qrb_noise_get(c.position, 0.0f, 32);
        EXPECT_EQ(introExposure(songTime(c.ms)), static_cast<float>(2.0 + 0.1 * n));
    }
    for (uint32_t ms = 0; ms <= 13000; ms += 7) {
        const float e = introExposure(songTime(ms));
        ASSERT_GE(e, 1.4f) << atMs(ms);
        ASSERT_LE(e, 2.6f) << atMs(ms);
    }
}

TEST(TowerValues, FadeAndExposure)
{
    struct TowerCase {
        uint32_t ms;
        float fade, exposure;
        bool fadeExact, exposureExact;
    };
    const TowerCase cases[] = {
        {13000, 0.0f, 10.0f, true, true},
        {16333, 0.9999f, 6.667f, false, false},
        {16334, 1.0f, 6.666f, true, false},
        {19999, 1.0f, 3.001f, true, false},
        {20000, 1.0f, 3.0f, true, true},
        {30000, 1.0f, 3.0f, true, true},
        {38000, 1.0f, 3.0f, true, true},
        {38001, 0.999f, 3.0f, false, true},
        {39000, 0.0f, 3.0f, true, true},
        {39699, -0.699f, 3.0f, false, true},
    };
    for (const TowerCase& c : cases) {
        SCOPED_TRACE(atMs(c.ms));
        const TowerValues v = towerValues(songTime(c.ms));
        EXPECT_NEAR(v.fade, c.fade, near);
        EXPECT_NEAR(v.exposure, c.exposure, near);
        if (c.fadeExact) {
            EXPECT_EQ(v.fade, c.fade);
        }
        if (c.exposureExact) {
            EXPECT_EQ(v.exposure, c.exposure);
        }
    }
}

TEST(TowerValues, WarpAndNoiseReadSlowAndFastNoise)
{
    // t = 20 s: the slow noise at 10, the fast one at 200; t = 13.5 s: at 6.75 and 135.
    struct TowerNoiseCase {
        uint32_t ms;
        float slow, fast;
    };
    const TowerNoiseCase cases[] = {{20000, 10.0f, 200.0f}, {13500, 6.75f, 135.0f}};
    for (const TowerNoiseCase& c : cases) {
        SCOPED_TRACE(atMs(c.ms));
        const TowerValues v = towerValues(songTime(c.ms));
        EXPECT_EQ(v.warp, static_cast<float>(5.0 * qrb_noise_get(c.slow, 0.0f, 32)));
        EXPECT_EQ(v.noise, static_cast<float>(0.5 * qrb_noise_get(c.fast, 0.0f, 32)));
    }
}

TEST(TunnelValues, OffsetAndBoxTurn)
{
    // t = 40.125: 8025 - 40 x 200. The ring at -500 is drawn at 475, the one at 480 at -505.
    const float t = songTime(40125);
    EXPECT_EQ(tunnelOffset(t), 25.0);
    EXPECT_EQ(tunnelOffset(songTime(40000)), 0.0);
    EXPECT_NEAR(tunnelOffset(songTime(40199)), 39.8, 1e-3);
    EXPECT_NEAR(tunnelOffset(songTime(40200)), 0.0, 1e-3);

    struct BoxCase {
        float ringZ, boxAngle, degrees;
    };
    const BoxCase cases[] = {
        {-500.0f, 0.0f, 4.3517f},
        {-480.0f, 0.0f, -9.9978f},
        {-500.0f, 90.0f, 94.3517f},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE("ring " + std::to_string(c.ringZ) + ", box " + std::to_string(c.boxAngle));
        EXPECT_NEAR(tunnelBoxAngle(t, c.ringZ, c.boxAngle), c.degrees, near);
    }
}

TEST(RoadEndValues, TheTrainFalls)
{
    struct FallCase {
        uint32_t ms;
        float y, z, pitch;
    };
    const FallCase cases[] = {
        {83500, 4.0f, -675.0f, 0.0f},
        {84500, -16.0f, -175.0f, 10.0f},
        {85000, -26.0f, 75.0f, 15.0f},
    };
    for (const FallCase& c : cases) {
        SCOPED_TRACE(atMs(c.ms));
        const FallingTrain train = roadEndTrain(songTime(c.ms));
        EXPECT_EQ(train.y, c.y);
        EXPECT_EQ(train.z, c.z);
        EXPECT_EQ(train.pitch, c.pitch);
    }
}

TEST(EndingValues, FadeAndNoise)
{
    struct EndingCase {
        uint32_t ms;
        float fade, noise;
        bool fadeExact, noiseExact;
    };
    const EndingCase cases[] = {
        {85500, 1.0f, 0.0f, true, true},
        {90000, 1.0f, 0.0f, true, true},
        {92199, 1.0f, 0.0f, true, true},
        {92200, 1.0f, 0.0f, true, true}, // t lies just below 92.2
        {92201, 0.9992f, 0.0008f, false, false},
        {93450, 0.0000024f, 1.0f, false, false},
        {93451, 0.0f, 1.0008f, true, false},
        {94199, 0.0f, 1.5992f, true, false},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(atMs(c.ms));
        const EndingValues v = endingValues(songTime(c.ms));
        EXPECT_NEAR(v.fade, c.fade, near);
        EXPECT_NEAR(v.noise, c.noise, near);
        if (c.fadeExact) {
            EXPECT_EQ(v.fade, c.fade);
        }
        if (c.noiseExact) {
            EXPECT_EQ(v.noise, c.noise);
        }
    }
    // Just above 0 at 93.45 s: the clamp does not cut it early.
    const float fadeAt93450 = endingValues(songTime(93450)).fade;
    EXPECT_GT(fadeAt93450, 0.0f);
    EXPECT_NEAR(fadeAt93450, 2.44e-6f, 1e-8f);
}

// Progress of G1 .. G7, 0 for a greeting not begun; complete is 0.999f.
constexpr float done = 0.999f;

struct GreetingsCase {
    uint32_t ms;
    float shake;
    float progress[7];
    float fade;
    bool shakeExact; // the rest: exact where they are 0 or done, about otherwise
};

const GreetingsCase greetingsCases[] = {
    {94200, 0.992f, {0.008f, 0, 0, 0, 0, 0, 0}, 1.0f, false},
    {95000, 0.352f, {0.648f, 0, 0, 0, 0, 0, 0}, 1.0f, true}, // the flash at 95.0 not yet
    {95001, 0.9992f, {0.6488f, 0, 0, 0, 0, 0, 0}, 1.0f, false},
    {95439, 0.6488f, {0.9992f, 0, 0, 0, 0, 0, 0}, 1.0f, false},
    {95440, 0.648f, {done, 0, 0, 0, 0, 0, 0}, 1.0f, false},
    {97000, 0.0f, {done, 0, 0, 0, 0, 0, 0}, 1.0f, true}, // G3 not yet
    {98249, 0.0008f, {done, 0, 0.9992f, 0, 0, 0, 0}, 1.0f, false},
    {98250, 0.0f, {done, 0, done, 0, 0, 0, 0}, 1.0f, true}, // x = 1 exactly
    {98799, 0.0f, {done, 0, done, 0, 0, 0, 0}, 1.0f, true},
    {98800, 1.0f, {done, 0, done, 0, 0, 0, 0}, 1.0f, false}, // t lies just above 98.8
    {100200, 0.0f, {done, 0, done, 0, 0, 0, 0}, 1.0f, true}, // t lies just below 100.2
    {100201, 0.9992f, {done, 0, done, 0, 0.0008f, 0, 0}, 1.0f, false},
    {104200, 0.34f, {done, 0.66f, done, 0, done, 0, 0}, 1.0f, false},
    {104201, 0.9992f, {done, 0.6603f, done, 0, done, 0, 0}, 1.0f, false},
    {105333, 0.0936f, {done, 0.9999f, done, 0, done, 0, 0}, 1.0f, false},
    {105334, 0.0928f, {done, done, done, 0, done, 0, 0}, 1.0f, false},
    {107250, 0.0f, {done, done, done, 0, done, done, 0}, 1.0f, true},
    {109851, 0.0f, {done, done, done, done, done, done, 0}, 1.0f, true},
    {111399, 0.0f, {done, done, done, done, done, done, 0}, 1.0f, true},
    {111400, 1.0f, {done, done, done, done, done, done, 0}, 1.0f, false},
    {115000, 0.0f, {done, done, done, done, done, done, 0}, 1.0f, true},
    {115500, 0.5f, {done, done, done, done, done, done, 0.05f}, 1.0f, false},
    {116000, 0.0f, {done, done, done, done, done, done, 0.1f}, 1.0f, true},
    {123000, 0.0f, {done, done, done, done, done, done, 0.8f}, 1.0f, true},
    {124999, 0.0f, {done, done, done, done, done, done, 0.9999f}, 0.2004f, true},
    {125000, 0.0f, {done, done, done, done, done, done, done}, 0.2f, true},
    {125500, 0.0f, {done, done, done, done, done, done, done}, 0.0f, true},
    {126899, 0.0f, {done, done, done, done, done, done, done}, 0.0f, true},
};

TEST(GreetingsValues, EventsInOrder)
{
    for (const GreetingsCase& c : greetingsCases) {
        SCOPED_TRACE(atMs(c.ms));
        const GreetingsValues v = greetingsValues(songTime(c.ms));
        EXPECT_NEAR(v.shake, c.shake, near);
        if (c.shakeExact) {
            EXPECT_EQ(v.shake, c.shake);
        }
        for (int g = 0; g < greetingCount; ++g) {
            SCOPED_TRACE("G" + std::to_string(g + 1));
            if (c.progress[g] == 0 || c.progress[g] == done) {
                EXPECT_EQ(v.progress[g], c.progress[g]);
            } else {
                EXPECT_NEAR(v.progress[g], c.progress[g], near);
            }
        }
        EXPECT_NEAR(v.fade, c.fade, near);
    }
}

TEST(GreetingsValues, HandOverAndQuietStretches)
{
    // G2 at 105.333 s hands its own value over, not the complete one.
    const float g2 = greetingsValues(songTime(105333)).progress[1];
    EXPECT_NE(g2, done);
    EXPECT_GT(g2, done);
    EXPECT_LT(g2, 1.0f);

    // No shake while nothing happens: after G4 completes until the flash at 111.4 s, and
    // from 116 s (the last build-up shakes for its first tenth only) to the end.
    for (uint32_t ms = 109851; ms <= 111399; ms += 3)
        ASSERT_EQ(greetingsValues(songTime(ms)).shake, 0.0f) << atMs(ms);
    for (uint32_t ms = 116000; ms <= 126899; ms += 3)
        ASSERT_EQ(greetingsValues(songTime(ms)).shake, 0.0f) << atMs(ms);
    EXPECT_GT(greetingsValues(songTime(109850)).shake, 0.0f);

    // The fade: whole from 123 s down to 0 at 125.5 s and held there.
    EXPECT_EQ(greetingsValues(songTime(94200)).fade, 1.0f);
    EXPECT_EQ(greetingsValues(songTime(123000)).fade, 1.0f);
    EXPECT_NEAR(greetingsValues(songTime(125000)).fade, 0.2f, 1e-6f);
    for (uint32_t ms = 125500; ms <= 126899; ms += 3)
        ASSERT_EQ(greetingsValues(songTime(ms)).fade, 0.0f) << atMs(ms);
}

} // namespace
