// camera_paths: compiles the show's camera paths, written as text beside their files
// (data/camera/cameraN.txt), into the camera files data/camera/cameraN under the folder it is
// given (the repository root by default). Numbers without a text have no file: the show gives
// them the default camera.
#include "camera_path_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int cameraNumbers = 64;

bool readText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string outRoot = argc > 1 ? argv[1] : QRB_SOURCE_DIR;
    int compiled = 0;
    for (int i = 0; i < cameraNumbers; ++i) {
        const std::string name = "data/camera/camera" + std::to_string(i);
        std::string text;
        if (!readText(std::string(QRB_SOURCE_DIR) + "/" + name + ".txt", text))
            continue;
        qrb_camera_file file;
        std::string error;
        if (!parseCameraText(text, file, error)) {
            std::fprintf(stderr, "camera_paths: %s.txt:%s\n", name.c_str(), error.c_str());
            return 1;
        }
        const std::string bytes = encodeCameraFile(file);
        std::error_code ignored;
        std::filesystem::create_directories(outRoot + "/data/camera", ignored);
        std::ofstream out(outRoot + "/" + name, std::ios::binary);
        if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            std::fprintf(stderr, "camera_paths: cannot write %s/%s\n", outRoot.c_str(), name.c_str());
            return 1;
        }
        ++compiled;
    }
    std::printf("%d camera paths compiled\n", compiled);
    return 0;
}
