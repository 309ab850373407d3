// Feeds arbitrary bytes to the camera file reader, then eases along whatever path it read.
#include "qrb.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qrb_camera_file file;
    if (qrb_camera_parse(data, size, file) != qrb_camera_readStatus::loaded)
        return 0;
    if (file.keys.size() != file.keyCount)
        __builtin_trap();
    // Keys need not be sorted in a hostile file: the lookup must still stay in bounds.
    const qrb_camera camera{file.keys.data(), file.keyCount, file.keyCount};
    float position[3], rotation[3];
    for (uint32_t positionMs : {0u, 1000u, 0x7fffffffu, 0xffffffffu})
        qrb_camera_interpolate(&camera, positionMs, position, rotation);
    for (const qrb_camera_key& key : file.keys)
        qrb_camera_interpolate(&camera, key.time, position, rotation);
    return 0;
}
