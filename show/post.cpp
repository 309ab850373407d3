// Shared post-processing steps.
#include "post.h"

#include "assets.h"
#include "render.h"

// Unbinding last leaves the window bound, so a following draw goes to the screen.
void filterPass(const qrb_fbo* target, int32_t program, const qrb_fbo* source, uint32_t count)
{
    qrb_fbo_bind(target);
    qrb_shader_use(program);
    qrb_quad_drawFbo(source, count);
    qrb_shader_disable();
    qrb_fbo_unbind();
}

// The y pass reads fboA, which the x pass just wrote, so the two must run in this order.
void lowBlurPasses()
{
    filterPass(&fboA, progBlurXLow, &sceneFbo, 1);
    filterPass(&fboB, progBlurYLow, &fboA, 1);
}

void composePass()
{
    // fboD goes to unit 0 as tex0, fboC to unit 1 as tex1.
    const GLuint sources[2] = {fboD.textures[0], fboC.textures[0]};
    qrb_shader_use(progCompose);
    sendSamplerPair(progCompose, "tex0", "tex1");
    sendFloat(progCompose, "fade", fade);
    qrb_quad_drawTexturesLetterbox(sources, 2);
    qrb_shader_disable();
}

void sendSamplerPair(int32_t program, const char* unit0, const char* unit1)
{
    qrb_shader_sendUniformInt(program, unit0, 0);
    qrb_shader_sendUniformInt(program, unit1, 1);
}

void sendFloat(int32_t program, const char* name, float value)
{
    // The value is sent by address with a count of 1.
    qrb_shader_sendUniformValue(program, name, &value, 1);
}
