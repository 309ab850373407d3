// Runs a program in a child process and collects what it printed and how it ended, for tests of
// whole-process behaviour (messages on stdout, exit codes).
#pragma once

#include <string>
#include <vector>

struct ChildResult {
    int exitCode = -1;     // as the parent sees it: exit(-1) reads 255
    bool signaled = false; // killed by a signal (a crash, or the time limit)
    int signal = 0;
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct ChildOptions {
    std::string workDir;               // empty: the test's own
    std::vector<std::string> env;      // extra NAME=value entries on top of the test's environment
    double timeoutSeconds = 60.0;
};

ChildResult runChild(const std::vector<std::string>& argv, const ChildOptions& options = {});
