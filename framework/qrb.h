// The framework's whole public interface: programs include this header and link qrb.
#pragma once

#include "entry.h"
#include "window.h"

#include "music.h"
#include "audio_stream.h"

#include "fbo.h"
#include "quad.h"
#include "shader.h"

#include "texture.h"

#include "model.h"
#include "material.h"
#include "object.h"

#include "camera.h"
#include "grid.h"
#include "cube.h"
#include "noise.h"
