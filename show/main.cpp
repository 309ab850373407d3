// The show's entry: the framework runs everything and calls the render procedure, which ends
// the process itself.
#include "render.h"

int main(int argc, char** argv)
{
    qrb_run(static_cast<unsigned int>(argc), argv, renderProc);
    return 0;
}
