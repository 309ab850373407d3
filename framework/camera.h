// Camera paths: keyed camera positions and rotations, read from numbered binary files and
// applied to the current OpenGL matrix at the music position.
//
// A key holds at an absolute music position in milliseconds (qrb_music_getTime). Between two
// keys the camera eases with a cosine weight; before the first key it holds the first key,
// from the last key on it holds the last. Camera files are raw little-endian: a 20-byte header
// (bytes 4..7 key capacity, 8..11 key count, the rest ignored), then 28-byte keys. Key buffers
// come from malloc and live until the process ends. Every fatal error exits with code 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One key of a path.
struct qrb_camera_key {
    float position[3]; // translation applied after the rotations
    float rotation[3]; // degrees: about y (applied negated), about x, a third never applied
    uint32_t time;     // music position in milliseconds
};

// One path; its first keyCount keys are in ascending order of time.
struct qrb_camera {
    qrb_camera_key* keys;
    uint32_t keyCapacity; // slots in keys
    uint32_t keyCount;    // keys in use, at most keyCapacity
};

constexpr size_t qrb_camera_headerSize = 20;
constexpr size_t qrb_camera_keySize = 28;
constexpr uint32_t qrb_camera_defaultCapacity = 32;

// A camera file as read from its bytes, before it becomes a record.
struct qrb_camera_file {
    uint32_t keyCapacity = 0;
    uint32_t keyCount = 0;
    std::vector<qrb_camera_key> keys; // keyCount keys
};

enum class qrb_camera_readStatus {
    loaded,      // header and every key present
    shortHeader, // fewer than 20 bytes
    shortKeys,   // fewer keys than the header's count
};

// Reads a camera file's bytes into file; bytes after the last key are ignored.
qrb_camera_readStatus qrb_camera_parse(const unsigned char* bytes, size_t size,
                                       qrb_camera_file& file);

// Loads a camera file into camera: 1 when loaded, 0 when the file does not open (camera
// untouched, nothing printed). A short file prints "read error:: <errno text>" on the
// standard error and exits with code 0; a key buffer that cannot be allocated exits too.
int qrb_camera_loadFromFile(qrb_camera* camera, const char* filename);

// Makes camera the default camera: 32 zeroed key slots, no keys in use.
void qrb_camera_setDefault(qrb_camera* camera);

// Fills cameras 0 to count - 1 from "data/camera/camera<i>", or with the default camera.
void qrb_camera_loadCameras(qrb_camera* cameras, uint32_t count);

// The position and rotation of camera at positionMs (pure: no GL, no clock). A camera
// without keys gives zero position and rotation.
void qrb_camera_interpolate(const qrb_camera* camera, uint32_t positionMs, float position[3],
                            float rotation[3]);

// Multiplies camera's view at positionMs onto the current matrix: rotation about x by the
// second angle, about y by the negated first, then the translation.
void qrb_camera_placeAt(const qrb_camera* camera, uint32_t positionMs);

// Places the view of header at the current music position; a null header prints a message
// and exits with code 0 (after the clock has been read).
void qrb_use_camera(const qrb_camera* header);

// Eases from a to b by f in [0, 1] with the weight (1 - cos(f * pi)) / 2.
void qrb_camera_cosineInterpolate(const float a[3], const float b[3], float out[3], float f);
