// The show's frame loop in this process, through the offline harness: a fixed clock puts each
// pass at the position asked for, and the frame a block presents is read back instead. What
// is checked is what OpenGL reports after a pass (state, the scene target's pixels, the
// frame), from the show's own data in the repository.
#include "offline_show_fixture.h"

#include "qrb.h"
#include "support/gl_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int width = 1280;
constexpr int height = 720;
// The letterbox band covers y -0.8 .. 0.8: 72 rows above and below it stay outside.
constexpr int barRows = 72;

using Rgba = std::array<float, 4>;

class ShowPass : public OfflineShowTest {};

Rgba clearColour()
{
    Rgba c{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
    return c;
}

Rgba currentColour()
{
    Rgba c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

Rgba light0Position()
{
    Rgba p{};
    glGetLightfv(GL_LIGHT0, GL_POSITION, p.data());
    return p;
}

std::string text(const Rgba& c)
{
    return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
           ", " + std::to_string(c[3]) + ")";
}

// The scene target's colour attachment 0 and its depth, read from its framebuffer; the
// bindings the next pass starts from are put back.
struct SceneTarget {
    std::vector<float> rgba;
    std::vector<float> depth;
};

SceneTarget readSceneTarget()
{
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sceneFbo.framebuffer);
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    SceneTarget target;
    target.rgba.resize(static_cast<size_t>(width) * height * 4);
    target.depth.resize(static_cast<size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, target.rgba.data());
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, target.depth.data());
    glReadBuffer(static_cast<GLenum>(readBuffer));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(framebuffer));
    return target;
}

// Every pixel of the scene target that nothing was drawn into (depth still at the cleared 1)
// holds the colour the target was cleared with. At least a thousand pixels must be such sky,
// or the check would say nothing.
// Points the camera of a scene straight up from high above the land, so that most of its scene
// target stays empty whatever the scene's own camera path frames. The cameras are loaded by the
// first pass.
void lookAtTheSky(int scene)
{
    // Written into the loaded key buffer, which stays the camera's: nothing is lost to the
    // leak checker.
    qrb_camera& camera = cameras[scene];
    ASSERT_GE(camera.keyCapacity, 1u);
    camera.keys[0] = qrb_camera_key{{0, -400, 0}, {0, -90, 0}, 0};
    camera.keyCount = 1;
}

void expectSkyCleared(const Rgba& expected)
{
    const SceneTarget target = readSceneTarget();
    size_t sky = 0, wrong = 0, firstWrong = 0;
    for (size_t i = 0; i < target.depth.size(); ++i) {
        if (target.depth[i] != 1.0f)
            continue;
        ++sky;
        const float* p = &target.rgba[i * 4];
        if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2] || p[3] != expected[3]) {
            if (wrong++ == 0)
                firstWrong = i;
        }
    }
    ASSERT_GT(sky, 1000u) << "too little of the scene target is empty to see its clear";
    if (wrong) {
        const float* p = &target.rgba[firstWrong * 4];
        ADD_FAILURE() << wrong << " of " << sky << " empty pixels differ from " << text(expected)
                      << "; the first, at x " << firstWrong % width << " y " << firstWrong / width
                      << ", is " << text({p[0], p[1], p[2], p[3]});
    }
}

void expectClearColour(const Rgba& expected)
{
    const Rgba c = clearColour();
    EXPECT_EQ(c, expected) << "clear colour in force " << text(c);
}

// Rows y0 (inclusive) to y1 (exclusive) of a frame, from the top: the brightest channel value.
int brightest(const OfflineFrame& frame, int y0, int y1)
{
    int most = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const unsigned char* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            most = std::max({most, int{p[0]}, int{p[1]}, int{p[2]}});
        }
    return most;
}

// The same rows' dimmest channel value.
int dimmest(const OfflineFrame& frame, int y0, int y1)
{
    int least = 255;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const unsigned char* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            least = std::min({least, int{p[0]}, int{p[1]}, int{p[2]}});
        }
    return least;
}

// A silent MPEG-1 Layer III track: 32 kbit/s, 44.1 kHz stereo frames of 104 bytes whose side
// information is all zero (silence), with no Info tag, so the length comes from a scan.
std::string silentTrack(double seconds)
{
    const size_t frames = static_cast<size_t>(std::ceil(seconds * 44100.0 / 1152.0));
    std::string frame(104, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x10);
    std::string track;
    track.reserve(frames * frame.size());
    for (size_t i = 0; i < frames; ++i)
        track += frame;
    return track;
}

TEST_F(ShowPass, TheCutAtThirteenSecondsGoesFromIntroToTower)
{
    qrb_music_init("data/test.mp3");
    qrb_settings.startTime = 12999;

    // t = 12.999: the intro's fade has passed below 0 (-0.499), which burns its picture out
    // to white; light 0 sits at 10 sin t.
    const OfflineFrame intro = offlineShow_renderPass(12999);
    ASSERT_EQ(intro.presented, 1);
    EXPECT_EQ(qrb_music_getTime(), 12999u);
    EXPECT_NEAR(fade, -0.499f, 1e-4f);
    EXPECT_NEAR(light0Position()[0], 10.0 * std::sin(12.999), 1e-3);
    EXPECT_GE(dimmest(intro, barRows + 10, height - barRows - 10), 250)
        << "the intro's band is not burnt out";

    // t = 13.0: the tower starts at fade 0 with an empty title layer: all black; its light 0
    // stands at x 0.
    const OfflineFrame tower = offlineShow_renderPass(13000);
    ASSERT_EQ(tower.presented, 1);
    EXPECT_EQ(qrb_music_getTime(), 13000u);
    EXPECT_EQ(fade, 0.0f);
    EXPECT_EQ(light0Position()[0], 0.0f);
    EXPECT_EQ(brightest(tower, 0, height), 0) << "the tower's first frame is not black";
}

TEST_F(ShowPass, LetterboxBarsOfTheFirstThreeScenesAreBlack)
{
    qrb_music_init("data/test.mp3");
    struct BarCase {
        const char* name;
        uint32_t ms;
    };
    const BarCase cases[] = {
        {"intro at the start", 0}, {"intro", 6000}, {"intro burning out", 12900},
        {"tower", 20000},          {"tower fading", 39500}, {"tunnel", 45000},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        const OfflineFrame frame = offlineShow_renderPass(c.ms);
        ASSERT_EQ(frame.presented, 1);
        ASSERT_EQ(frame.width, width);
        ASSERT_EQ(frame.height, height);
        EXPECT_EQ(brightest(frame, 0, barRows), 0) << "top bar";
        EXPECT_EQ(brightest(frame, height - barRows, height), 0) << "bottom bar";
        // The band between them holds a picture, so the bars are not black by accident.
        if (c.ms != 0) {
            EXPECT_GT(brightest(frame, barRows, height - barRows), 0) << "band";
        }
    }
}

TEST_F(ShowPass, RoadClearsBlackAfterTheTunnelThenWhite)
{
    qrb_music_init("data/test.mp3");
    offlineShow_renderPass(0);
    lookAtTheSky(3);
    offlineShow_renderPass(45000);
    // The tunnel leaves black in force for the next pass's scene target.
    expectClearColour({0, 0, 0, 1});

    ASSERT_EQ(offlineShow_renderPass(52000).presented, 1);
    EXPECT_EQ(qrb_music_getTime(), 52000u);
    {
        SCOPED_TRACE("road, first frame");
        expectSkyCleared({0, 0, 0, 1});
    }
    expectClearColour({1, 1, 1, 1});

    ASSERT_EQ(offlineShow_renderPass(53000).presented, 1);
    {
        SCOPED_TRACE("road, second frame");
        expectSkyCleared({1, 1, 1, 1});
    }
    expectClearColour({1, 1, 1, 1});
}

TEST_F(ShowPass, RoadStartClearsItsFirstFrameTransparentBlackThenWhite)
{
    qrb_music_init("data/test.mp3");
    qrb_settings.startScene = 3;

    // The first pass starts the music at scene 3 (51 s) whatever the position asked for.
    ASSERT_EQ(offlineShow_renderPass(51000).presented, 1);
    EXPECT_EQ(qrb_music_getTime(), 51000u);
    {
        SCOPED_TRACE("first frame");
        // OpenGL's initial clear colour: nothing before set one.
        expectSkyCleared({0, 0, 0, 0});
    }
    expectClearColour({1, 1, 1, 1});

    lookAtTheSky(3);
    for (uint32_t ms : {51500u, 60000u}) {
        SCOPED_TRACE(std::to_string(ms) + " ms");
        ASSERT_EQ(offlineShow_renderPass(ms).presented, 1);
        EXPECT_EQ(qrb_music_getTime(), ms);
        expectSkyCleared({1, 1, 1, 1});
    }
}

TEST_F(ShowPass, IntroTurnsBlendingOff)
{
    qrb_music_init("data/test.mp3");
    ASSERT_TRUE(glIsEnabled(GL_BLEND)) << "the framework's set-up turns blending on";
    offlineShow_renderPass(0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    offlineShow_renderPass(5000);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(ShowPass, TowerStartKeepsBlendingOn)
{
    qrb_music_init("data/test.mp3");
    qrb_settings.startScene = 1;
    for (uint32_t ms : {13000u, 20000u, 30000u}) {
        SCOPED_TRACE(std::to_string(ms) + " ms");
        ASSERT_EQ(offlineShow_renderPass(ms).presented, 1);
        EXPECT_EQ(qrb_music_getTime(), ms);
        EXPECT_EQ(qrb_music_getScene(), 1);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
}

TEST_F(ShowPass, EndingColourCarriesIntoTheGreetings)
{
    qrb_music_init("data/test.mp3");
    qrb_settings.startScene = 6;
    const Rgba halfWhite{1, 1, 1, 0.5f};

    ASSERT_EQ(offlineShow_renderPass(85500).presented, 1);
    EXPECT_EQ(qrb_music_getTime(), 85500u);
    EXPECT_EQ(currentColour(), halfWhite) << text(currentColour());

    ASSERT_EQ(offlineShow_renderPass(90000).presented, 1);
    EXPECT_EQ(currentColour(), halfWhite) << text(currentColour());

    ASSERT_EQ(offlineShow_renderPass(100000).presented, 1);
    EXPECT_EQ(qrb_music_getScene(), 7);
    EXPECT_EQ(currentColour(), halfWhite) << "after the greetings: " << text(currentColour());
}

TEST_F(ShowPass, PastTheTimelineNothingIsPresented)
{
    // The show's own track ends before the timeline does (194.2 s): a silent one of 200 s
    // reaches past it.
    TempDir dir;
    const std::string track = dir.write("long.mp3", silentTrack(200.0));
    qrb_music_init(track.c_str());
    qrb_settings.startTime = 195000;

    const OfflineFrame first = offlineShow_renderPass(195000);
    EXPECT_EQ(passCount, 1);
    EXPECT_EQ(qrb_music_getTime(), 195000u);
    EXPECT_EQ(qrb_music_getScene(), 8);
    EXPECT_EQ(first.presented, 0);
    EXPECT_EQ(offlineShow_renderPass(196000).presented, 0);
    EXPECT_EQ(passCount, 2);
}

} // namespace
