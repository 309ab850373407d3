// PLACEHOLDER: filled in by the module's own change.
#include "audio_stream.h"
