// The show's per-frame values: pure functions of the song time t (seconds, a float).
//
// Every value follows from t alone, so a frame at a given song time is the same whether the
// show got there from the start or began there. Formulas run in double from the float t with
// double constants, and each result is rounded to float where the show stores it; thresholds
// are strict (t > T), so the millisecond whose float t equals T, or lies just below it, still
// gets the value before T.
#pragma once

#include <cstdint>

// Song time of a music position: milliseconds as unsigned, divided by 1000 in double, as float.
float songTime(uint32_t positionMs);

// The show ends in the greetings scene once t passes 126.9 s (t widened to double).
bool showHasEnded(float t);

// The x of light 0 in the animated lighting sets: 10 sin t (intro), 100 sin(t / 2) (road
// scenes 3 to 5), 1000 sin t (greetings); 0 in every other scene.
float lightX(int scene, float t);

// ---- rails

// The rail track's scroll: k = trunc(t v / 20) and the offset t v - 20 k in [0, 20) that moves
// the whole track toward -z at v units per second.
int32_t railStep(float t, float speed);
double railOffset(float t, float speed);

// ---- intro (0 to 13 s)
struct IntroValues {
    float warp;          // 100 at 0 s, 0 at 4 s, -225 at 13 s
    float noise;         // 0 up to 7.5 s, then 5 per second
    float fade;          // 0.03 t, then 1 - (t - 11.5) after 11.5 s
    float shakeX;        // camera shake from value noise
    float shakeY;
    float trainZ;        // 4000 - 400 t
};
IntroValues introValues(float t);
// The title's left edge in double, as the title quad passes it.
double introTitleLeft(float t);
// The exposure of the intro's hdr pass, 1.4 to 2.6.
float introExposure(float t);

// ---- tower (13 to 39.7 s)
struct TowerValues {
    float fade;     // 0 at 13 s, 1 from 16.33 s, falls from 38 s
    float warp;     // 5 x slow noise
    float noise;    // 0.5 x fast noise
    float exposure; // 10 at 13 s down to 3 at 20 s, then 3
};
TowerValues towerValues(float t);

// ---- tunnel (39.7 to 51 s)

// The rings' scroll toward -z at 200 units per second, jumping back 40 units every 0.2 s.
double tunnelOffset(float t);
// The turn of every box of the ring at z: 10 sin(t + z / 10) degrees plus the box's angle.
float tunnelBoxAngle(float t, float ringZ, float boxAngle);

// ---- road end (83.5 to 85.5 s): the train runs off the end of the track and falls
struct FallingTrain {
    float y, z;  // 4 - 20 d and 500 d - 675, with d = t - 83.5
    float pitch; // 10 d degrees on top of the model's -90
};
FallingTrain roadEndTrain(float t);

// ---- ending (85.5 to 94.2 s)
struct EndingValues {
    float fade;  // 1, falling to 0 between 92.2 s and 93.45 s, clamped to 0..1
    float noise; // 0, then 0.8 per second from 92.2 s
};
EndingValues endingValues(float t);

// ---- greetings (from 94.2 s)
constexpr int greetingCount = 7;
struct GreetingsValues {
    float shake;                     // flash strength 0..1, set by the latest event
    float progress[greetingCount];   // build-up of G1 .. G7, 0 until their start
    float fade;                      // 1, falling to 0 between 123 s and 125.5 s
};
GreetingsValues greetingsValues(float t);

// The camera shake of the greetings: the x and y of the translation (0, 0 without shake).
void greetingsShake(float t, float shake, float& x, float& y);
