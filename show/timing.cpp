// The show's per-frame values, computed in double from the float song time and rounded to
// float where they are stored.
#include "timing.h"

#include "noise.h"

#include <cmath>

float songTime(uint32_t positionMs)
{
    // Divides in double and rounds once to float, so 39700 ms becomes the float nearest 39.7.
    return static_cast<float>(static_cast<double>(positionMs) / 1000.0);
}

bool showHasEnded(float t)
{
    // The float t is widened and compared strictly, so a t whose float value lies at or just below
    // 126.9 does not yet end the show.
    return static_cast<double>(t) > 126.9;
}

float lightX(int scene, float t)
{
    const double td = t;
    // Scenes 1, 2 and 6 fall to the default and keep light 0 at x = 0.
    switch (scene) {
    case 0:
        return static_cast<float>(10.0 * std::sin(1.0 * td));
    case 3:
    case 4:
    case 5:
        return static_cast<float>(100.0 * std::sin(0.5 * td));
    case 7:
        return static_cast<float>(1000.0 * std::sin(1.0 * td));
    default:
        return 0.0f;
    }
}

int32_t railStep(float t, float speed)
{
    // The cast truncates toward zero: t = 1.5 s at speed 100 gives 150 / 20 = 7.5, so k = 7.
    return static_cast<int32_t>(static_cast<double>(t) * speed / 20.0);
}

double railOffset(float t, float speed)
{
    const double k = railStep(t, speed);
    // Continuing the example, 150 - 20 * 7 = 10, so for non-negative t and speed the offset stays
    // in [0, 20) and the track repeats every 20 units.
    return static_cast<double>(t) * speed - 20.0 * k;
}

IntroValues introValues(float t)
{
    const double td = t;
    IntroValues v{};
    v.warp = static_cast<float>((1.0 - 0.25 * td) * 100.0);
    v.noise = td > 7.5 ? static_cast<float>((td - 7.5) * 5.0) : 0.0f;
    // The fade rises to 0.345 at 11.5 s and then jumps to just under 1 before falling one per
    // second.
    v.fade = td > 11.5 ? static_cast<float>(1.0 - (td - 11.5)) : static_cast<float>(0.03 * td);
    // Both shake axes sample the same noise position and differ only in the third argument.
    const float noisePosition = static_cast<float>(0.4 * td + 1000.0);
    v.shakeX = static_cast<float>(3.0 * qrb_noise_get(noisePosition, noisePosition, 323));
    v.shakeY = static_cast<float>(3.0 * qrb_noise_get(noisePosition, noisePosition, 233));
    v.trainZ = static_cast<float>(4000.0 - 400.0 * td);
    return v;
}

double introTitleLeft(float t)
{
    return 0.5 - 0.03 * static_cast<double>(t);
}

float introExposure(float t)
{
    const float x = static_cast<float>(2.0 * static_cast<double>(t));
    return static_cast<float>(2.0 + 0.1 * qrb_noise_get(x, 0.0f, 32));
}

TowerValues towerValues(float t)
{
    const double td = t;
    TowerValues v{};
    // Reaches 1 at 13 + 1 / 0.3 = 16.33 s and is clamped there until 38 s.
    v.fade = static_cast<float>((td - 13.0) * 0.3);
    if (v.fade > 1.0f)
        v.fade = 1.0f;
    // From 38 s this override replaces the clamped value: 0.5 at 38.5 s.
    if (td > 38.0)
        v.fade = static_cast<float>(1.0 - (td - 38.0));

    const float slow = static_cast<float>(0.5 * td);
    const float fast = static_cast<float>(10.0 * td);
    v.warp = static_cast<float>(5.0 * qrb_noise_get(slow, 0.0f, 32));
    v.noise = static_cast<float>(0.5 * qrb_noise_get(fast, 0.0f, 32));
    // Falls one per second from 10 at 13 s and is held at 3 from 20 s on.
    v.exposure = static_cast<float>(10.0 - (td - 13.0));
    if (v.exposure < 3.0f)
        v.exposure = 3.0f;
    return v;
}

double tunnelOffset(float t)
{
    const double td = t;
    // At t = 40.1 s, 40.1 * 5 = 200.5 truncates to 200, and the offset is 8020 - 8000 = 20, so it
    // stays in [0, 40).
    const double step = static_cast<int32_t>(td * 200.0 / 40.0);
    return td * 200.0 - 40.0 * step;
}

float tunnelBoxAngle(float t, float ringZ, float boxAngle)
{
    const double wobblePhase = 0.1 * static_cast<double>(ringZ);
    return static_cast<float>(10.0 * std::sin(static_cast<double>(t) + wobblePhase) + boxAngle);
}

FallingTrain roadEndTrain(float t)
{
    // At 83.5 s the train sits at y 4, z -675 with no extra pitch; at 85.5 s it is at y -36, z
    // 325, pitched 20 degrees.
    const double d = static_cast<double>(t) - 83.5;
    return {static_cast<float>(4.0 - 20.0 * d), static_cast<float>(500.0 * d - 675.0),
            static_cast<float>(10.0 * d)};
}

EndingValues endingValues(float t)
{
    const double td = t;
    EndingValues v{};
    // 0.2 t passes 1 from 5 s, so after clamping the fade is 1 until 92.2 s.
    v.fade = static_cast<float>(0.2 * td);
    if (td > 92.2)
        v.fade = static_cast<float>(1.0 - (td - 92.2) * 0.8);
    if (v.fade < 0.0f)
        v.fade = 0.0f;
    else if (v.fade > 1.0f)
        v.fade = 1.0f;
    v.noise = td > 92.2 ? static_cast<float>((td - 92.2) * 0.8) : 0.0f;
    return v;
}

namespace {

enum class GreetingEvent { buildUp, flash, lastBuildUp };

struct TimedEvent {
    double time;
    GreetingEvent kind;
    int model; // 0 .. 6 for G1 .. G7; -1 for a flash
    double rate;
};

// In the order they are applied: every event whose time has passed writes the shake, so the
// latest one sets it.
constexpr TimedEvent greetingEvents[] = {
    {94.19, GreetingEvent::buildUp, 0, 0.8},    {95.0, GreetingEvent::flash, -1, 0.8},
    {97.0, GreetingEvent::buildUp, 2, 0.8},     {98.8, GreetingEvent::flash, -1, 0.8},
    {100.2, GreetingEvent::buildUp, 4, 0.8},    {101.3, GreetingEvent::flash, -1, 0.8},
    {102.0, GreetingEvent::buildUp, 1, 0.3},    {104.2, GreetingEvent::flash, -1, 0.8},
    {106.0, GreetingEvent::buildUp, 5, 0.8},    {107.3, GreetingEvent::flash, -1, 0.8},
    {108.6, GreetingEvent::buildUp, 3, 0.8},    {111.4, GreetingEvent::flash, -1, 0.8},
    {115.0, GreetingEvent::lastBuildUp, 6, 0.1},
};

// A finished build-up hands over just under 1: a whole number would draw nothing.
constexpr float completeProgress = 0.999f;

} // namespace

GreetingsValues greetingsValues(float t)
{
    const double td = t;
    GreetingsValues v{};
    // Each build-up writes only its own model's progress, while the shake is overwritten by every
    // event that has started.
    for (const TimedEvent& e : greetingEvents) {
        if (!(td > e.time))
            continue;
        // Progress is elapsed time times the rate: for the 94.19 s event at t = 96 s, 1.81 * 0.8 =
        // 1.448, so it is complete.
        const float x = static_cast<float>((td - e.time) * e.rate);
        switch (e.kind) {
        case GreetingEvent::buildUp:
            v.progress[e.model] = x;
            v.shake = static_cast<float>(1.0 - x);
            if (x >= 1.0f) {
                v.progress[e.model] = completeProgress;
                v.shake = 0.0f;
            }
            break;
        case GreetingEvent::flash:
            v.shake = static_cast<float>(1.0 - x);
            // At rate 0.8 a flash's shake falls from 1 to 0 over 1.25 s.
            if (x > 1.0f)
                v.shake = 0.0f;
            break;
        case GreetingEvent::lastBuildUp:
            v.progress[e.model] = x;
            // The shake reaches 0 once x is 0.1, one second after 115 s, while the word itself
            // completes only at 125 s.
            v.shake = static_cast<float>(1.0 - 10.0 * static_cast<double>(x));
            if (v.shake < 0.0f)
                v.shake = 0.0f;
            if (x >= 1.0f)
                v.progress[e.model] = completeProgress;
            break;
        }
    }
    v.fade = 1.0f;
    if (td > 123.0) {
        // Reaches 0 at 125.5 s and is clamped there.
        v.fade = static_cast<float>(1.0 - (td - 123.0) * 0.4);
        if (v.fade < 0.0f)
            v.fade = 0.0f;
    }
    return v;
}

void greetingsShake(float t, float shake, float& x, float& y)
{
    // Both samples are scaled by the shake, so a shake of 0 gives a translation of (0, 0).
    const float noiseY = static_cast<float>(20.0 * static_cast<double>(t) * shake);
    const float a = static_cast<float>(static_cast<double>(shake) * qrb_noise_get(t, noiseY, 23));
    const float b = static_cast<float>(static_cast<double>(shake) * qrb_noise_get(t, noiseY, 32));
    // x takes the sample with third argument 32 and y the one with 23.
    x = b;
    y = a;
}
