// PLACEHOLDER: filled in by the module's own change.
#include "fbo.h"
