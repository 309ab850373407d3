// Runs the framework entry with a render procedure chosen by QRB_PROBE: tests run it in a child
// process to check messages, their order and exit codes.
//   (unset)    the procedure prints the settings and returns
//   null       no render procedure
//   close      the procedure asks the window to close, then presents a frame
//   window     the procedure prints the window's title, its own address and returns
#include "qrb.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void printSettings()
{
    std::printf("render: width=%u height=%u mute=%u startTime=%u startScene=%u\n", qrb_getValue(1),
                qrb_getValue(2), qrb_getValue(3), qrb_getValue(4), qrb_getValue(5));
}

void closeAndPresent()
{
    glfwSetWindowShouldClose(qrb_window_get(), GLFW_TRUE);
    qrb_swapBuffers();
    std::printf("still running after a close request\n");
}

void printWindow()
{
    char* title = nullptr;
    XFetchName(glfwGetX11Display(), glfwGetX11Window(qrb_window_get()), &title);
    std::printf("title=%s\n", title ? title : "(none)");
    if (title)
        XFree(title);
    std::printf("address=%p\n", reinterpret_cast<void*>(&printWindow));
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = std::getenv("QRB_PROBE");
    qrb_renderProc proc = printSettings;
    if (mode && std::strcmp(mode, "null") == 0)
        proc = nullptr;
    else if (mode && std::strcmp(mode, "close") == 0)
        proc = closeAndPresent;
    else if (mode && std::strcmp(mode, "window") == 0)
        proc = printWindow;
    qrb_run(static_cast<unsigned int>(argc), argv, proc);
    std::printf("qrb_run returned\n");
    return 0;
}
