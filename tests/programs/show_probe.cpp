// Runs the show as the show's own main does (same options, "config", data and render
// procedure), with one difference: every frame a block presents is counted. When the process
// ends, it prints what the run did, after the framework's lines:
//   show_probe: presented N
//   show_probe: lighting L fog density D    (L 0/1: GL_LIGHTING; D: GL_FOG_DENSITY)
// so a test can tell whether the last block drew or touched OpenGL before the run ended.
#include "render.h"

#include "qrb.h"

#include <cstdio>
#include <cstdlib>

namespace {

int presented = 0;

void countAndPresent()
{
    ++presented;
    qrb_swapBuffers();
}

void report()
{
    std::printf("show_probe: presented %d\n", presented);
    if (qrb_window_get()) {
        GLfloat density = 0;
        glGetFloatv(GL_FOG_DENSITY, &density);
        std::printf("show_probe: lighting %d fog density %g\n", glIsEnabled(GL_LIGHTING) ? 1 : 0,
                    static_cast<double>(density));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    presentFrame = countAndPresent;
    std::atexit(report);
    qrb_run(static_cast<unsigned int>(argc), argv, renderProc);
    return 0;
}
