// Steps of the post-processing chains that several scenes share.
#pragma once

#include "qrb.h"

// Binds target, draws the first count textures of source through program, then releases the
// program and binds the window (which clears it).
void filterPass(const qrb_fbo* target, int32_t program, const qrb_fbo* source, uint32_t count);

// The low-resolution-look blur of scenes 0, 1 and 6: the scene target blurred in x into fboA,
// then in y into fboB.
void lowBlurPasses();

// The last pass of scenes 0 and 1, into the window that the pass before bound: the title layer
// (fboD) and the exposed picture (fboC) joined by the compose program with the fade level, in
// the letterbox band.
void composePass();

// Sets two sampler uniforms of the current program to units 0 and 1.
void sendSamplerPair(int32_t program, const char* unit0, const char* unit1);

// Sets one float uniform of the current program.
void sendFloat(int32_t program, const char* name, float value);
