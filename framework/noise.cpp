// PLACEHOLDER: filled in by the module's own change.
#include "noise.h"
