// Turns a process exit inside a running test into a failure. The framework's error paths end
// the process with exit(0), which CTest would read as a pass: with this guard, an exit that
// happens between a test's start and end prints the test's name and ends with code 1.
// Every test executable links this file (qrb_add_test).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string runningTest;

class Listener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        runningTest = std::string(info.test_suite_name()) + "." + info.name();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { runningTest.clear(); }
};

void checkAtExit()
{
    if (runningTest.empty())
        return;
    std::fflush(stdout);
    std::fprintf(stderr, "the process exited inside %s\n", runningTest.c_str());
    std::_Exit(1);
}

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Listener);
    std::atexit(checkAtExit);
    return true;
}();

} // namespace
