// camera_path: compiles a camera path written as text into the camera file format, and back.
// The text format is described in camera_path_text.h.
#include "camera_path_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const usage =
    "usage: camera_path compile PATH_TEXT CAMERA_FILE\n"
    "       camera_path decompile CAMERA_FILE PATH_TEXT\n"
    "Turns a camera path written as text (one key a line: TIME_MS X Y Z ANGLE_Y ANGLE_X [ANGLE_3],\n"
    "\"#\" comments) into a camera file such as data/camera/camera0, or a camera file back into text.\n"
    "PATH_TEXT may be \"-\": the standard input for compile, the standard output for decompile.\n";

bool readAll(const std::string& path, std::string& bytes)
{
    // "-" maps to stdin, which is read but never closed. Other paths open in binary mode, so the
    // bytes arrive as stored.
    std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char chunk[65536];
    size_t got;
    // Reads until fread returns 0, and ferror then tells a read error from end of file.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    const bool ok = !std::ferror(file);
    if (file != stdin)
        std::fclose(file);
    return ok;
}

bool writeAll(const std::string& path, const std::string& bytes)
{
    std::FILE* file = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // stdout is flushed rather than closed, and a file's fclose reports write errors still
    // buffered. A failure in either the write or this step makes the result false.
    ok = (file == stdout ? std::fflush(file) == 0 : std::fclose(file) == 0) && ok;
    return ok;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "camera_path: %s\n", message.c_str());
    return 1;
}

int compile(const std::string& textPath, const std::string& filePath)
{
    std::string text;
    if (!readAll(textPath, text))
        return fail("cannot read " + textPath);
    qrb_camera_file file;
    std::string error;
    if (!parseCameraText(text, file, error))
        return fail(textPath + ":" + error);
    if (!writeAll(filePath, encodeCameraFile(file)))
        return fail("cannot write " + filePath);
    return 0;
}

int decompile(const std::string& filePath, const std::string& textPath)
{
    std::string bytes;
    if (!readAll(filePath, bytes))
        return fail("cannot read " + filePath);
    qrb_camera_file file;
    if (qrb_camera_parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file) !=
        qrb_camera_readStatus::loaded)
        return fail(filePath + ": shorter than its header and keys");
    for (uint32_t k = 0; k < file.keyCount; ++k) {
        const qrb_camera_key& key = file.keys[k];
        for (float value : {key.position[0], key.position[1], key.position[2], key.rotation[0],
                            key.rotation[1], key.rotation[2]})
            if (!std::isfinite(value))
                return fail(filePath + ": key " + std::to_string(k) + " holds a value that is not finite");
    }
    if (!writeAll(textPath, formatCameraText(file)))
        return fail("cannot write " + textPath);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "compile") == 0)
        return compile(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "decompile") == 0)
        return decompile(argv[2], argv[3]);
    std::fputs(usage, stderr);
    return 2;
}
