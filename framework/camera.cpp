// PLACEHOLDER: filled in by the module's own change.
#include "camera.h"
