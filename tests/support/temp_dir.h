// A temporary directory per test, removed with its contents when the object dies.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    // The absolute path of name inside the directory.
    std::string file(const std::string& name) const;
    // Writes content (bytes as they stand) to name, creating folders on the way.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string root;
};

// Makes dir the working directory for the object's lifetime.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::string& dir);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::string previous;
};

// The whole content of a file; empty when it cannot be read.
std::string qrb_test_readFile(const std::string& path);
