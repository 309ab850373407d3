// Music player and scene timeline.
// PLACEHOLDER audio: the stream layer replaces the clock below.
#include "music.h"

#include "entry.h"

#include <cstdio>

qrb_scene qrb_scenes[qrb_sceneCapacity];

void qrb_music_init(const char* path)
{
    (void)path;
    for (qrb_scene& scene : qrb_scenes)
        scene = {0, 0.0f};
}

uint32_t qrb_music_getTime()
{
    return 0;
}

void qrb_music_registerScene(int index, uint32_t lengthMs)
{
    if (index < 0 || index >= qrb_sceneCapacity)
        return;
    qrb_scenes[index].length = lengthMs;
    std::printf("register scene -------\n");
    for (int i = 0; i < qrb_sceneCapacity && qrb_scenes[i].length != 0; ++i)
        std::printf("SCENE%d.length = %dms\n", i, static_cast<int>(qrb_scenes[i].length));
}

int qrb_music_sceneAt(uint32_t positionMs)
{
    uint32_t sum = 0;
    for (int i = 0; i < qrb_sceneCapacity; ++i) {
        if (qrb_scenes[i].length == 0)
            return i;
        sum += qrb_scenes[i].length;
        if (sum > positionMs)
            return i;
    }
    return qrb_sceneCapacity;
}

int qrb_music_getScene()
{
    return qrb_music_sceneAt(qrb_music_getTime());
}

void qrb_music_play()
{
}
