// Offline rendering through the show's own frame loop.
#include "offline_show.h"

#include "render.h"

#include "qrb.h"

#include <gd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

uint64_t clockNs = 0;
uint32_t playedFromMs = 0; // the position the music started at, in the first pass
OfflineFrame lastFrame;

uint64_t fixedClock(void*)
{
    return clockNs;
}

PresentFn presentInstead = nullptr; // null: capture

// Stands in for presenting: the frame stays in the back buffer, and is read from there.
void captureFrame()
{
    const int presented = lastFrame.presented;
    lastFrame = offlineShow_readBack();
    lastFrame.presented = presented + 1;
}

// Presents with the caller's function and counts the frame.
void presentAndCount()
{
    presentInstead();
    ++lastFrame.presented;
}

uint32_t sceneStartMs(int scene)
{
    uint32_t start = 0;
    for (int k = 0; k < scene; ++k)
        start += sceneLengthsMs[k];
    return start;
}

int sceneAtMs(uint32_t positionMs)
{
    uint32_t end = 0;
    for (int k = 0; k < sceneCount; ++k) {
        end += sceneLengthsMs[k];
        if (positionMs < end)
            return k;
    }
    return sceneCount;
}

} // namespace

void offlineShow_setPresent(PresentFn present)
{
    presentInstead = present;
}

OfflineFrame offlineShow_readBack()
{
    OfflineFrame frame;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2], height = viewport[3];
    std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&bottomUp[(height - 1 - y) * row], row, &frame.rgba[y * row]);
    return frame;
}

void offlineShow_installClock()
{
    static const qrb_audio_output output = {nullptr, fixedClock, nullptr, nullptr};
    qrb_audio_setOutput(&output);
}

OfflineFrame offlineShow_renderPass(uint32_t positionMs)
{
    presentFrame = presentInstead ? presentAndCount : captureFrame;
    const bool loads = passCount == 0;
    if (loads) {
        // The music starts at clock 0, where the settings ask; the clock stands still through
        // the whole pass, so it renders that start position.
        clockNs = 0;
    } else {
        const uint32_t sincePlay = positionMs > playedFromMs ? positionMs - playedFromMs : 0;
        clockNs = static_cast<uint64_t>(sincePlay) * 1000000u;
    }
    lastFrame = OfflineFrame{};
    renderPass();
    // NOTE: a start scene's position is known only once the load block has registered the
    // scenes; with the clock still at 0 the music reads exactly where it started.
    if (loads)
        playedFromMs = qrb_music_getTime();
    return lastFrame;
}

OfflineFrame offlineShow_renderAsPlayed(uint32_t positionMs)
{
    const int scene = sceneAtMs(positionMs);
    for (int k = 0; k < scene && k < sceneCount; ++k)
        offlineShow_renderPass(sceneStartMs(k) + sceneLengthsMs[k] / 2);
    offlineShow_renderPass(positionMs);
    return offlineShow_renderPass(positionMs);
}

bool offlineShow_writePNG(const OfflineFrame& frame, const std::string& path)
{
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    std::unique_ptr<gdImage, void (*)(gdImagePtr)> image(
        gdImageCreateTrueColor(frame.width, frame.height), gdImageDestroy);
    if (!image)
        return false;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const unsigned char* p = &frame.rgba[(static_cast<size_t>(y) * frame.width + x) * 4];
            gdImageSetPixel(image.get(), x, y, gdTrueColor(p[0], p[1], p[2]));
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    gdImagePng(image.get(), file);
    return std::fclose(file) == 0;
}

OfflineFrame offlineShow_contactSheet(const std::vector<OfflineFrame>& frames, int columns,
                                      int shrink)
{
    OfflineFrame sheet;
    if (frames.empty() || columns <= 0 || shrink <= 0)
        return sheet;
    const int tileW = frames[0].width / shrink, tileH = frames[0].height / shrink;
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    sheet.width = tileW * columns;
    sheet.height = tileH * rows;
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (size_t i = 0; i < frames.size(); ++i) {
        const OfflineFrame& f = frames[i];
        const int ox = static_cast<int>(i % columns) * tileW, oy = static_cast<int>(i / columns) * tileH;
        for (int y = 0; y < tileH; ++y) {
            for (int x = 0; x < tileW; ++x) {
                // Box filter over the shrink x shrink source pixels.
                unsigned sum[4] = {};
                for (int dy = 0; dy < shrink; ++dy)
                    for (int dx = 0; dx < shrink; ++dx) {
                        const int sx = std::min(x * shrink + dx, f.width - 1);
                        const int sy = std::min(y * shrink + dy, f.height - 1);
                        const unsigned char* p = &f.rgba[(static_cast<size_t>(sy) * f.width + sx) * 4];
                        for (int c = 0; c < 4; ++c)
                            sum[c] += p[c];
                    }
                unsigned char* out = &sheet.rgba[(static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4];
                for (int c = 0; c < 4; ++c)
                    out[c] = static_cast<unsigned char>(sum[c] / (shrink * shrink));
            }
        }
    }
    return sheet;
}
