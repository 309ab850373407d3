#include "gl_context.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void reportGlfwError(int code, const char* description)
{
    std::fprintf(stderr, "GLFW error 0x%x: %s\n", code, description);
}

// NOTE: with many test processes connecting to one virtual X server at once, a connection is
// now and then refused; the framework does not retry (its start-up fails at once, as it
// should), so the fixture gives the display a few chances before the window is opened.
bool initGlfwWithRetries()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (glfwInit() == GLFW_TRUE)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

} // namespace

bool qrb_test_openGLContext(int width, int height)
{
    static bool opened = false;
    if (opened)
        return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        ADD_FAILURE() << "no X display: GL tests need one; run them through scripts/run-tests, "
                         "which starts xvfb-run when DISPLAY is not set";
        return false;
    }
    glfwSetErrorCallback(reportGlfwError);
    if (!initGlfwWithRetries()) {
        ADD_FAILURE() << "GLFW cannot start on display " << display;
        return false;
    }
    qrb_window_open(width, height, false); // glfwInit again is a no-op once it has succeeded
    qrb_settings.width = static_cast<uint32_t>(width);
    qrb_settings.height = static_cast<uint32_t>(height);
    qrb_gl_init();
    opened = true;
    return true;
}

void GLTest::SetUp()
{
    if (!qrb_test_openGLContext(windowWidth(), windowHeight()))
        GTEST_SKIP() << "no GL context";
}

qrb_test_rgba qrb_test_readPixel(int x, int y)
{
    qrb_test_rgba pixel{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}
