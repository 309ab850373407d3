// Runs a program in a child process and collects what it printed and how it ended, for tests of
// whole-process behaviour (messages on stdout, exit codes).
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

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

// A child process that runs on while the test acts on it (sends it keys, waits for a line). Its
// output is collected as it comes; a child still running when the object dies is killed.
class RunningChild {
public:
    explicit RunningChild(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    pid_t pid() const { return child; }
    // False once the child has ended (its exit is then in result()).
    bool running();
    // Waits until the standard output holds text; false when the child ends first or the time
    // runs out.
    bool waitForOutput(const std::string& text, double seconds);
    // Waits for the end; false (the child still running) when the time runs out.
    bool waitForExit(double seconds);
    // What the child printed so far, and how it ended once it has.
    const ChildResult& result() const { return collected; }

private:
    // Reads what is waiting on the pipes, for at most timeoutMs; notes the end of the child.
    void collect(int timeoutMs);

    pid_t child = -1;
    int outFd = -1;
    int errFd = -1;
    bool ended = false;
    ChildResult collected;
};
