// PLACEHOLDER: filled in by the module's own change.
#include "object.h"
