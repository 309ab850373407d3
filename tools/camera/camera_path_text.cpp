// Camera path text: parsing, formatting and the binary encoding.
#include "camera_path_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

constexpr int maxFloatDigits = 9; // enough for every float to read back exactly

// Splits on runs of space, tab and carriage return, so a CRLF line's trailing \r and leading tabs
// vanish. No field is ever empty, so a blank or comment-only line gives an empty vector.
std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

bool parseUnsigned(const std::string& field, uint32_t& value)
{
    // Digits only, so signs, blanks and decimal points fail. The 10-digit limit keeps strtoull in
    // range, and the UINT32_MAX check then rejects values such as 4294967296.
    if (field.empty() || field.size() > 10 || field.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long parsed = std::strtoull(field.c_str(), nullptr, 10);
    if (parsed > UINT32_MAX)
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// Decimal or exponent notation only: no hex floats, infinities or NaNs.
bool parseFloat(const std::string& field, float& value)
{
    // The character filter rejects "inf", "nan", hex prefixes and suffixes like "f" before strtof
    // sees them. The end check rejects leftovers such as "1.5.2" or "1e", and isfinite rejects
    // overflow like 1e39, which strtof returns as infinity.
    if (field.empty() || field.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return false;
    char* end = nullptr;
    const float parsed = std::strtof(field.c_str(), &end);
    if (end != field.c_str() + field.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

bool readsBackAs(const char* text, float value)
{
    const float parsed = std::strtof(text, nullptr);
    // == alone treats -0 and 0 as equal. The signbit check keeps "0" from standing in for -0, so
    // -0 formats as "-0".
    return parsed == value && std::signbit(parsed) == std::signbit(value);
}

// The shortest text that reads back to the same float, without an exponent where nine digits
// allow it (90 rather than 9e+01).
std::string formatFloat(float value)
{
    char shortest[64] = "";
    // Tries 1 to 9 significant digits with %g, which switches to exponent form for large or small
    // magnitudes. The first plain text that reads back is returned, and otherwise the first
    // exponent form is kept. For 90, %.1g gives "9e+01", kept as the fallback, and %.2g gives
    // "90", which is returned.
    for (int digits = 1; digits <= maxFloatDigits; ++digits) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (!readsBackAs(text, value))
            continue;
        if (!std::strchr(text, 'e'))
            return text;
        if (!*shortest)
            std::strcpy(shortest, text);
    }
    return shortest;
}

void putU32(std::string& out, uint32_t value)
{
    // Least significant byte first, giving the little-endian layout of the file.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void putF32(std::string& out, float value)
{
    uint32_t bits;
    // memcpy moves the float's bit pattern into an integer without aliasing problems, so -0 keeps
    // its sign bit in the bytes.
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}

std::string lineError(size_t line, const std::string& problem)
{
    return std::to_string(line) + ": " + problem;
}

} // namespace

bool parseCameraText(const std::string& text, qrb_camera_file& file, std::string& error)
{
    // file is reset first, so keys from an earlier call never carry over, even when parsing fails.
    file = {};
    bool haveCapacity = false;
    uint32_t capacity = 0;
    std::istringstream lines(text);
    std::string line;
    size_t lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Everything from '#' on is dropped before splitting, so a comment may follow a key on the
        // same line.
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        const std::vector<std::string> fields = splitFields(line);
        if (fields.empty())
            continue;
        if (fields[0] == "capacity") {
            // A second capacity line, or one after any key, is refused here.
            if (haveCapacity || !file.keys.empty()) {
                error = lineError(lineNumber, "\"capacity\" must come once, before the first key");
                return false;
            }
            if (fields.size() != 2 || !parseUnsigned(fields[1], capacity)) {
                error = lineError(lineNumber, "expected \"capacity N\" with N from 0 to 4294967295");
                return false;
            }
            haveCapacity = true;
            continue;
        }
        // Six fields means ANGLE_3 was left out. key{} has already set it to zero.
        if (fields.size() != 6 && fields.size() != 7) {
            error = lineError(lineNumber, "expected TIME_MS X Y Z ANGLE_Y ANGLE_X [ANGLE_3], got " +
                                              std::to_string(fields.size()) + " fields");
            return false;
        }
        qrb_camera_key key{};
        if (!parseUnsigned(fields[0], key.time)) {
            error = lineError(lineNumber, "time \"" + fields[0] + "\" is not a whole number of milliseconds from 0 to 4294967295");
            return false;
        }
        // Field f fills values[f - 1], so with six fields the loop stops before rotation[2].
        float* values[6] = {&key.position[0], &key.position[1], &key.position[2],
                            &key.rotation[0], &key.rotation[1], &key.rotation[2]};
        for (size_t f = 1; f < fields.size(); ++f) {
            if (!parseFloat(fields[f], *values[f - 1])) {
                error = lineError(lineNumber, "\"" + fields[f] + "\" is not a finite decimal number");
                return false;
            }
        }
        // Equal times pass, since two keys may share a time. Only a decrease fails.
        if (!file.keys.empty() && key.time < file.keys.back().time) {
            error = lineError(lineNumber, "time " + std::to_string(key.time) + " comes before the previous key's " +
                                              std::to_string(file.keys.back().time));
            return false;
        }
        // Keeps keys.size() within the 32-bit cast to keyCount below.
        if (file.keys.size() == UINT32_MAX) {
            error = lineError(lineNumber, "too many keys");
            return false;
        }
        file.keys.push_back(key);
    }
    file.keyCount = static_cast<uint32_t>(file.keys.size());
    // This can only be checked once every key is counted, so the message carries no line number.
    if (haveCapacity && capacity < file.keyCount) {
        error = "capacity " + std::to_string(capacity) + " is below the " + std::to_string(file.keyCount) + " keys";
        return false;
    }
    file.keyCapacity = haveCapacity ? capacity : file.keyCount;
    return true;
}

std::string formatCameraText(const qrb_camera_file& file)
{
    std::string text = "# TIME_MS X Y Z ANGLE_Y ANGLE_X ANGLE_3\n";
    // A capacity line is written only when capacity exceeds the count. When they are equal, the
    // reparsed default restores the same value.
    if (file.keyCapacity > file.keyCount)
        text += "capacity " + std::to_string(file.keyCapacity) + "\n";
    for (const qrb_camera_key& key : file.keys) {
        text += std::to_string(key.time);
        // All six values are written, so an omitted ANGLE_3 comes back as an explicit 0.
        for (float value : {key.position[0], key.position[1], key.position[2], key.rotation[0],
                            key.rotation[1], key.rotation[2]})
            text += " " + formatFloat(value);
        text += "\n";
    }
    return text;
}

std::string encodeCameraFile(const qrb_camera_file& file)
{
    std::string bytes;
    // The words at offsets 0, 12 and 16 are written as zero. The count is taken from keys.size().
    putU32(bytes, 0);
    putU32(bytes, file.keyCapacity);
    putU32(bytes, static_cast<uint32_t>(file.keys.size()));
    putU32(bytes, 0);
    putU32(bytes, 0);
    // Per key: x, y, z, the three angles, then the time, 28 bytes in all.
    for (const qrb_camera_key& key : file.keys) {
        for (float value : key.position)
            putF32(bytes, value);
        for (float value : key.rotation)
            putF32(bytes, value);
        putU32(bytes, key.time);
    }
    return bytes;
}
