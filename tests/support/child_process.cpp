/*
 * Runs a program under fork and execv with its standard output and error on pipes, and reads both
 * through poll. runChild blocks: it reads until both pipes close or the deadline passes, kills the
 * child on timeout, then reaps it with waitpid and records the exit code or signal. RunningChild
 * keeps the child's pid and the pipes' read ends as state. Each collect call polls once, appends
 * what arrived, closes a pipe at end of file and checks without blocking whether the child ended.
 * running, waitForOutput and waitForExit are loops over collect.
 */
#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads at most 4096 bytes per call. The pipe counts as closed on end of file or on any error but
// EINTR and EAGAIN, so an interrupted read leaves it open for the next poll.
void drain(int fd, std::string& into, bool& open)
{
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0)
        into.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || (errno != EINTR && errno != EAGAIN))
        open = false;
}

// Starts argv with its standard output and error on the write ends given (closed here in the
// parent), its standard input on /dev/null, in options' folder and environment.
pid_t spawn(const std::vector<std::string>& argv, const ChildOptions& options, int outPipe[2], int errPipe[2])
{
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        // The duplicated descriptors suffice; a stray write end left open here would keep the
        // parent from ever seeing end of file.
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            dup2(devNull, STDIN_FILENO);
        if (!options.workDir.empty() && chdir(options.workDir.c_str()) != 0)
            _exit(127);
        // putenv keeps the pointer it is given, so each entry is copied with strdup. The entries
        // add to the environment execv passes on from the parent.
        for (const std::string& entry : options.env)
            putenv(strdup(entry.c_str()));
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        // execv does no PATH search, so argv[0] must be a path to the program; a failed exec, like
        // a failed chdir, ends the child with code 127.
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent drops its write ends so its reads return 0 once every writer has closed its copy.
    close(outPipe[1]);
    close(errPipe[1]);
    return pid;
}

} // namespace

ChildResult runChild(const std::vector<std::string>& argv, const ChildOptions& options)
{
    ChildResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;

    const pid_t pid = spawn(argv, options, outPipe, errPipe);

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(options.timeoutSeconds * 1000));
    bool outOpen = true, errOpen = true;
    while (outOpen || errOpen) {
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        // The 100 ms poll limit lets the deadline be checked even while the child prints nothing.
        const int ready = poll(fds, 2, 100);
        if (ready > 0) {
            if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
                drain(outPipe[0], result.out, outOpen);
            if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
                drain(errPipe[0], result.err, errOpen);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            // The killed child is reaped by waitpid below and reported as signaled, with timedOut
            // set as well.
            kill(pid, SIGKILL);
            break;
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signaled = true;
        result.signal = WTERMSIG(status);
    }
    return result;
}

RunningChild::RunningChild(const std::vector<std::string>& argv, const ChildOptions& options)
{
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0)
        return;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return;
    }
    // When fork fails, child is -1 and ended is set, so collect never waits on it.
    child = spawn(argv, options, outPipe, errPipe);
    outFd = outPipe[0];
    errFd = errPipe[0];
    if (child < 0)
        ended = true;
}

RunningChild::~RunningChild()
{
    // A child not yet seen to end is killed and reaped, leaving no zombie.
    if (child > 0 && !ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    if (outFd >= 0)
        close(outFd);
    if (errFd >= 0)
        close(errFd);
}

void RunningChild::collect(int timeoutMs)
{
    bool outOpen = outFd >= 0, errOpen = errFd >= 0;
    // poll ignores entries with a negative descriptor, so a pipe already closed gives no events.
    pollfd fds[2] = {{outOpen ? outFd : -1, POLLIN, 0}, {errOpen ? errFd : -1, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) > 0) {
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            drain(outFd, collected.out, outOpen);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
            drain(errFd, collected.err, errOpen);
    }
    if (!outOpen && outFd >= 0) {
        close(outFd);
        outFd = -1;
    }
    if (!errOpen && errFd >= 0) {
        close(errFd);
        errFd = -1;
    }
    if (ended || child <= 0)
        return;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs. Only a return of the pid records the
    // status, and ended then stops any later wait.
    if (waitpid(child, &status, WNOHANG) == child) {
        ended = true;
        if (WIFEXITED(status)) {
            collected.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            collected.signaled = true;
            collected.signal = WTERMSIG(status);
        }
    }
}

bool RunningChild::running()
{
    collect(0);
    return !ended;
}

bool RunningChild::waitForOutput(const std::string& text, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    for (;;) {
        collect(50);
        // The whole collected output is searched each pass, so text split across two reads is
        // still found.
        if (collected.out.find(text) != std::string::npos)
            return true;
        if (ended || std::chrono::steady_clock::now() > deadline)
            return false;
    }
}

bool RunningChild::waitForExit(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!ended) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        collect(50);
    }
    // What the child wrote last may still wait in the pipes (held open only by a process the
    // child left behind, so that wait is bounded too).
    while ((outFd >= 0 || errFd >= 0) && std::chrono::steady_clock::now() <= deadline)
        collect(50);
    return true;
}
