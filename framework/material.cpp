// PLACEHOLDER: filled in by the module's own change.
#include "material.h"
