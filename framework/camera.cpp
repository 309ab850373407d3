// Camera paths: file reading, the default camera, cosine easing and view placement.
#include "camera.h"

#include "music.h"

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The double nearest to 3.14159265, not full-precision pi: the easing is defined with it.
constexpr double easingPi = 3.14159265;
constexpr size_t readChunkSize = 64 * 1024;

uint32_t readU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float readF32(const unsigned char* p)
{
    const uint32_t bits = readU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads the header, then as many bytes as the header's keys need, stopping at the end of
// the file. Returns false when a read fails or ends early; errorNumber is errno at that point.
bool readCameraBytes(std::FILE* file, std::string& bytes, int& errorNumber)
{
    uint64_t wanted = qrb_camera_headerSize;
    bool haveCount = false;
    char chunk[readChunkSize];
    while (bytes.size() < wanted) {
        const size_t ask = static_cast<size_t>(std::min<uint64_t>(wanted - bytes.size(), sizeof chunk));
        const size_t got = std::fread(chunk, 1, ask, file);
        bytes.append(chunk, got);
        if (got < ask) {
            errorNumber = errno;
            return false;
        }
        if (!haveCount && bytes.size() >= qrb_camera_headerSize) {
            const uint32_t keyCount = readU32(reinterpret_cast<const unsigned char*>(bytes.data()) + 8);
            wanted += static_cast<uint64_t>(keyCount) * qrb_camera_keySize;
            haveCount = true;
        }
    }
    return true;
}

// perror's line: the text, ": ", the C library's text for the error number, a newline.
[[noreturn]] void exitWithReadError(int errorNumber)
{
    errno = errorNumber;
    std::perror("read error:");
    std::exit(0);
}

// calloc checks the product for overflow; the count can reach 2^32 keys from a file header.
qrb_camera_key* allocateKeys(size_t slots)
{
    return static_cast<qrb_camera_key*>(std::calloc(std::max<size_t>(slots, 1), sizeof(qrb_camera_key)));
}

float easingWeight(float f)
{
    const float x = static_cast<float>(static_cast<double>(f) * easingPi);
    return static_cast<float>((1.0 - std::cos(static_cast<double>(x))) * 0.5);
}

} // namespace

qrb_camera_readStatus qrb_camera_parse(const unsigned char* bytes, size_t size,
                                       qrb_camera_file& file)
{
    file = {};
    if (size < qrb_camera_headerSize)
        return qrb_camera_readStatus::shortHeader;
    file.keyCapacity = readU32(bytes + 4);
    file.keyCount = readU32(bytes + 8);
    const size_t available = (size - qrb_camera_headerSize) / qrb_camera_keySize;
    if (file.keyCount > available)
        return qrb_camera_readStatus::shortKeys;
    file.keys.resize(file.keyCount);
    for (uint32_t k = 0; k < file.keyCount; ++k) {
        const unsigned char* p = bytes + qrb_camera_headerSize + size_t{k} * qrb_camera_keySize;
        qrb_camera_key& key = file.keys[k];
        for (int c = 0; c < 3; ++c) {
            key.position[c] = readF32(p + 4 * c);
            key.rotation[c] = readF32(p + 12 + 4 * c);
        }
        key.time = readU32(p + 24);
    }
    return qrb_camera_readStatus::loaded;
}

int qrb_camera_loadFromFile(qrb_camera* camera, const char* filename)
{
    std::FILE* file = std::fopen(filename, "rb");
    if (!file)
        return 0;
    std::string bytes;
    int errorNumber = 0;
    const bool complete = readCameraBytes(file, bytes, errorNumber);
    std::fclose(file);

    qrb_camera_file parsed;
    if (!complete || qrb_camera_parse(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      bytes.size(), parsed) != qrb_camera_readStatus::loaded)
        exitWithReadError(errorNumber);

    // A count above the capacity would not fit a buffer of capacity keys: the buffer takes
    // the larger of the two, and the record says so.
    const uint32_t slots = std::max(parsed.keyCapacity, parsed.keyCount);
    qrb_camera_key* keys = allocateKeys(slots);
    if (!keys) {
        std::printf("[!] Couldn't allocate data when reading %s (%llu bytes)\n", filename,
                    static_cast<unsigned long long>(slots) * sizeof(qrb_camera_key));
        std::exit(0);
    }
    std::copy(parsed.keys.begin(), parsed.keys.end(), keys);
    camera->keys = keys;
    camera->keyCapacity = slots;
    camera->keyCount = parsed.keyCount;
    return 1;
}

void qrb_camera_setDefault(qrb_camera* camera)
{
    qrb_camera_key* keys = allocateKeys(qrb_camera_defaultCapacity);
    if (!keys) {
        std::printf("[!] Couldn't allocate memory for the default camera\n");
        std::exit(0);
    }
    camera->keys = keys; // calloc: every position and rotation is 0.0
    camera->keyCapacity = qrb_camera_defaultCapacity;
    camera->keyCount = 0;
}

void qrb_camera_loadCameras(qrb_camera* cameras, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        // NOTE: "/" separates folders on every system the framework runs on, Windows included.
        char name[256] = {};
        std::snprintf(name, sizeof name, "data/camera/camera%u", i);
        if (!qrb_camera_loadFromFile(&cameras[i], name))
            qrb_camera_setDefault(&cameras[i]);
    }
}

void qrb_camera_interpolate(const qrb_camera* camera, uint32_t positionMs, float position[3],
                            float rotation[3])
{
    const uint32_t count = camera->keyCount;
    if (count == 0) {
        // No key to hold: the view stays where it was, as with the default camera's zeroed slot.
        for (int c = 0; c < 3; ++c)
            position[c] = rotation[c] = 0.0f;
        return;
    }
    const qrb_camera_key* keys = camera->keys;
    uint32_t i = 0;
    while (i < count && keys[i].time <= positionMs)
        ++i;
    if (i == 0 || i == count) {
        const qrb_camera_key& held = keys[i == 0 ? 0 : count - 1];
        std::copy(held.position, held.position + 3, position);
        std::copy(held.rotation, held.rotation + 3, rotation);
        return;
    }
    // keys[i - 1].time <= positionMs < keys[i].time, so the span is never 0.
    const qrb_camera_key& from = keys[i - 1];
    const qrb_camera_key& to = keys[i];
    const uint32_t elapsed = positionMs - from.time;
    const uint32_t span = to.time - from.time;
    const float f = static_cast<float>(static_cast<double>(elapsed) / static_cast<double>(span));
    qrb_camera_cosineInterpolate(from.position, to.position, position, f);
    qrb_camera_cosineInterpolate(from.rotation, to.rotation, rotation, f);
}

void qrb_camera_placeAt(const qrb_camera* camera, uint32_t positionMs)
{
    float position[3];
    float rotation[3];
    qrb_camera_interpolate(camera, positionMs, position, rotation);
    glRotatef(rotation[1], 1.0f, 0.0f, 0.0f);
    glRotatef(-rotation[0], 0.0f, 1.0f, 0.0f);
    glTranslatef(position[0], position[1], position[2]);
}

void qrb_use_camera(const qrb_camera* header)
{
    const uint32_t now = qrb_music_getTime();
    if (!header) {
        std::printf("qrb_use_camera, null header was given. G\xC3\x96R OM HORA!\n");
        std::exit(0);
    }
    qrb_camera_placeAt(header, now);
}

void qrb_camera_cosineInterpolate(const float a[3], const float b[3], float out[3], float f)
{
    const double w = easingWeight(f);
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(static_cast<double>(b[k]) * w + static_cast<double>(a[k]) * (1.0 - w));
}
