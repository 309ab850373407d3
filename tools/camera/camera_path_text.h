// Camera path text: the human-written form of a camera file, and the file's byte encoding.
//
// Text format, one key a line:
//
//     TIME_MS  X Y Z  ANGLE_Y ANGLE_X [ANGLE_3]
//
//   TIME_MS   music position in milliseconds: decimal digits, 0 to 4294967295; keys in
//             non-decreasing order (two keys at one time make the camera jump there)
//   X Y Z     the translation, applied after the rotations: decimal floats (12, -0.5, 1e3)
//   ANGLE_Y   degrees about the y axis (the view turns by minus this angle)
//   ANGLE_X   degrees about the x axis
//   ANGLE_3   optional third angle, 0 when left out: stored and interpolated, never applied
//
// Fields are separated by blanks or tabs; "#" starts a comment that runs to the end of the
// line; blank lines are skipped. One optional line "capacity N" before the first key sets the
// key slots announced in the header (default: the number of keys; never below it).
// Binary form: a 20-byte header (bytes 4..7 capacity, 8..11 key count, the rest written as 0)
// and 28 bytes per key (x, y, z, the three angles as floats, then the time), little-endian.
#pragma once

#include "camera.h"

#include <string>

// Reads camera path text into file; on failure returns false with "LINE: problem" in error.
bool parseCameraText(const std::string& text, qrb_camera_file& file, std::string& error);

// Writes file as camera path text that parses back to the same capacity and keys, bit for bit.
std::string formatCameraText(const qrb_camera_file& file);

// The bytes of the camera file holding file's capacity and keys.
std::string encodeCameraFile(const qrb_camera_file& file);
