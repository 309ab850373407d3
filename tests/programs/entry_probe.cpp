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
#include <dlfcn.h>
#include <link.h>

namespace {

// glfwTerminate unloads Mesa's driver, and LeakSanitizer then reports the driver's own
// allocations from an unnamed module that no suppression can match. Pinning the loaded driver
// keeps its name in the report, where the suppression file covers it.
void keepGLDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

void printSettings()
{
    keepGLDriverLoaded();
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
    keepGLDriverLoaded();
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
