#include "gl_context.h"

#include <cstdlib>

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
    qrb_window_open(width, height, false);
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
