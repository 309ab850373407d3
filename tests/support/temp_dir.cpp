/*
 * Gives each test a fresh directory under the system temp path, made by mkdtemp and removed
 * recursively by the destructor, with helpers to build paths inside it and write files into it.
 * ScopedWorkingDirectory switches the process working directory and restores the previous one when
 * it goes out of scope.
 */
#include "temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "qrb-test-XXXXXX").string();
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable buffer. On success
    // that buffer holds the created directory's path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    root = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    fs::remove_all(root, ignored);
}

std::string TempDir::file(const std::string& name) const
{
    return (fs::path(root) / name).string();
}

std::string TempDir::write(const std::string& name, const std::string& content) const
{
    const fs::path target = fs::path(root) / name;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return target.string();
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir)
    : previous(fs::current_path().string())
{
    fs::current_path(dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory()
{
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

std::string qrb_test_readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
