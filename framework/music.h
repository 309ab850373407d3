// Music player and scene timeline.
//
// The music track is the system's only clock: its playback position in milliseconds selects
// the current scene through a table of up to 64 scene lengths. Every failure of the music layer
// prints "FMOD error! (code) text" and ends the process with code -1.
#pragma once

#include <cstdint>

constexpr int qrb_sceneCapacity = 64;

// One timeline entry; a length of 0 marks an empty entry and ends the timeline.
struct qrb_scene {
    uint32_t length; // milliseconds
    float share;     // length / track length; nothing reads it
};
extern qrb_scene qrb_scenes[qrb_sceneCapacity];

// Empties the scene table and opens the track at path as a stream, without playing it.
void qrb_music_init(const char* path);

// The playback position in milliseconds.
uint32_t qrb_music_getTime();

// Stores a scene length at index (0 to 63) and prints the timeline so far.
void qrb_music_registerScene(int index, uint32_t lengthMs);

// The index of the scene that holds the current position (0 to 64).
int qrb_music_getScene();

// Starts playback, seeks to the start scene or start time, and mutes when asked.
void qrb_music_play();

// The scene holding positionMs in the table: the first empty entry past the end, 64 when full.
int qrb_music_sceneAt(uint32_t positionMs);
