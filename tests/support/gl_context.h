// A real OpenGL context for tests: the framework's own window and default state, under the X
// display that scripts/run-tests provides (xvfb-run when none is set).
#pragma once

#include "qrb.h"

#include <gtest/gtest.h>

// Opens the framework's window at width x height (once per process), stores the size in the
// settings and runs qrb_gl_init. Returns false, with a test failure that says why, when no X
// display is available.
bool qrb_test_openGLContext(int width = 1280, int height = 720);

// Fixture for tests that need a context: every test starts in a new process (CTest runs each
// test on its own), so each one sees the state qrb_gl_init leaves.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    virtual int windowWidth() const { return 1280; }
    virtual int windowHeight() const { return 720; }
};

// Reads back the RGBA pixel at (x, y) of the bound read framebuffer (origin bottom-left).
struct qrb_test_rgba {
    unsigned char r, g, b, a;
};
qrb_test_rgba qrb_test_readPixel(int x, int y);
