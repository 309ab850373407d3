// Music player and scene timeline.
//
// The music track is the system's only clock: its playback position in milliseconds selects
// the current scene through a table of up to 64 scene lengths. The track plays through the
// music layer (audio_stream.h). Every failure of the music layer prints
// "FMOD error! (code) text" with the layer's result code and text, and ends the process with
// code -1. The table, the stream and the clock live until the process ends.
#pragma once

#include <cstdint>
#include <string>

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

// Stores a scene length at index (0 to 63) and prints the timeline so far; any other index
// prints a line and ends the process with code -1, writing nothing.
void qrb_music_registerScene(int index, uint32_t lengthMs);

// The index of the scene that holds the current position (0 to 64).
int qrb_music_getScene();

// Starts playback, seeks to the start scene or start time, and mutes when asked.
void qrb_music_play();

// The scene holding positionMs in the table: the first empty entry past the end, 64 when full.
int qrb_music_sceneAt(uint32_t positionMs);

// Where a start scene begins: the sum of the lengths before it, over at most the table's 64
// entries (a scene above 63, or a negative one read as unsigned, gives the whole table's sum).
uint32_t qrb_music_sceneStart(uint32_t startScene);

// The line printed when a music call fails: "FMOD error! (result) text\n".
std::string qrb_music_errorMessage(int result);

// What a music operation decided: the text it prints, in order (the error line last when it
// failed), and the layer's result (0: success; anything else ends the process with code -1).
struct qrb_music_outcome {
    std::string output;
    int result = 0;
};

// The work of qrb_music_init without the exit.
qrb_music_outcome qrb_music_open(const char* path);

// The work of qrb_music_play without the exit, with the settings given.
qrb_music_outcome qrb_music_start(uint32_t startScene, uint32_t startTime, uint32_t mute);
