// The framework's whole public interface: programs include this header and link qrb.
#pragma once

#include "entry.h"
#include "window.h"
#include "music.h"
