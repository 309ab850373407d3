// Music player and scene timeline, over the music layer of audio_stream.h.
//
// The layer stands where the music system, the sound and its channel would be: one stream,
// opened by qrb_music_init and played by qrb_music_play; nothing is ever stopped or released.
#include "music.h"

#include "audio_stream.h"
#include "entry.h"

#include <cstdio>
#include <cstdlib>

qrb_scene qrb_scenes[qrb_sceneCapacity];

namespace {

qrb_audio_stream* musicStream = nullptr;
uint32_t trackLength = 0; // milliseconds

std::string format(const char* pattern, int value)
{
    char line[96];
    std::snprintf(line, sizeof line, pattern, value);
    return line;
}

[[noreturn]] void fail(int result)
{
    std::fputs(qrb_music_errorMessage(result).c_str(), stdout);
    std::exit(-1);
}

void finish(const qrb_music_outcome& outcome)
{
    std::fputs(outcome.output.c_str(), stdout);
    if (outcome.result != 0)
        std::exit(-1);
}

// The position, or the end of the process through the music error path.
uint32_t position()
{
    if (!musicStream)
        fail(qrb_audio_errNotPlaying);
    uint32_t positionMs = 0;
    const qrb_audio_result result = qrb_audio_getPosition(musicStream, &positionMs);
    if (result != qrb_audio_ok)
        fail(result);
    return positionMs;
}

} // namespace

std::string qrb_music_errorMessage(int result)
{
    return format("FMOD error! (%d) ", result) + qrb_audio_errorString(result) + "\n";
}

qrb_music_outcome qrb_music_open(const char* path)
{
    for (qrb_scene& scene : qrb_scenes)
        scene = {0, 0.0f};
    qrb_music_outcome outcome;
    // A second opening replaces the first track (tests open several).
    if (musicStream) {
        qrb_audio_closeStream(musicStream);
        musicStream = nullptr;
    }
    trackLength = 0;
    uint32_t version = 0;
    qrb_audio_result result = qrb_audio_init();
    if (result == qrb_audio_ok)
        result = qrb_audio_getVersion(&version);
    if (result == qrb_audio_ok)
        result = qrb_audio_openStream(path, &musicStream);
    if (result == qrb_audio_ok)
        result = qrb_audio_getLength(musicStream, &trackLength);
    if (result != qrb_audio_ok) {
        outcome.result = result;
        outcome.output = qrb_music_errorMessage(result);
    }
    return outcome;
}

void qrb_music_init(const char* path)
{
    finish(qrb_music_open(path));
}

uint32_t qrb_music_getTime()
{
    return position();
}

void qrb_music_registerScene(int index, uint32_t lengthMs)
{
    // Outside the table nothing is written: the caller's bound, checked.
    if (index < 0 || index >= qrb_sceneCapacity) {
        std::printf("register scene %d: index outside 0 to %d\n", index, qrb_sceneCapacity - 1);
        std::exit(-1);
    }
    qrb_scenes[index].length = lengthMs;
    // Before a track is open there is no length to share: the share stays 0.
    qrb_scenes[index].share =
        trackLength ? static_cast<float>(static_cast<double>(lengthMs) / static_cast<double>(trackLength)) : 0.0f;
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
    return qrb_music_sceneAt(position());
}

uint32_t qrb_music_sceneStart(uint32_t startScene)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < startScene && i < qrb_sceneCapacity; ++i)
        sum += qrb_scenes[i].length;
    return sum;
}

qrb_music_outcome qrb_music_start(uint32_t startScene, uint32_t startTime, uint32_t mute)
{
    qrb_music_outcome outcome;
    auto failed = [&outcome](qrb_audio_result result) {
        if (result == qrb_audio_ok)
            return false;
        outcome.result = result;
        outcome.output += qrb_music_errorMessage(result);
        return true;
    };
    if (failed(musicStream ? qrb_audio_play(musicStream) : qrb_audio_errNotInitialised))
        return outcome;
    // The start scene wins over the start time; 0 means no seek.
    if (startScene != 0) {
        outcome.output += format("getting scene %d\n", static_cast<int>(startScene));
        const uint32_t positionMs = qrb_music_sceneStart(startScene);
        outcome.output += format("nao setting time %d\n", static_cast<int>(positionMs));
        if (failed(qrb_audio_setPosition(musicStream, positionMs)))
            return outcome;
        outcome.output += "done!\n";
    } else if (startTime != 0) {
        if (failed(qrb_audio_setPosition(musicStream, startTime)))
            return outcome;
    }
    if (mute != 0)
        failed(qrb_audio_setMute(musicStream, true));
    return outcome;
}

void qrb_music_play()
{
    finish(qrb_music_start(qrb_getValue(5), qrb_getValue(4), qrb_getValue(3)));
}
