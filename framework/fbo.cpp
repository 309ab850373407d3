// Render targets on EXT_framebuffer_object, through GLEW.
#include "fbo.h"

#include "entry.h"
#include "window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr uint32_t maxColorTextures = 16;

// Fragment output i goes to colour attachment i; a single output goes to all of them.
constexpr GLenum drawBufferList[maxColorTextures] = {
    GL_COLOR_ATTACHMENT0_EXT,  GL_COLOR_ATTACHMENT1_EXT,  GL_COLOR_ATTACHMENT2_EXT,
    GL_COLOR_ATTACHMENT3_EXT,  GL_COLOR_ATTACHMENT4_EXT,  GL_COLOR_ATTACHMENT5_EXT,
    GL_COLOR_ATTACHMENT6_EXT,  GL_COLOR_ATTACHMENT7_EXT,  GL_COLOR_ATTACHMENT8_EXT,
    GL_COLOR_ATTACHMENT9_EXT,  GL_COLOR_ATTACHMENT10_EXT, GL_COLOR_ATTACHMENT11_EXT,
    GL_COLOR_ATTACHMENT12_EXT, GL_COLOR_ATTACHMENT13_EXT, GL_COLOR_ATTACHMENT14_EXT,
    GL_COLOR_ATTACHMENT15_EXT,
};

constexpr double targetFarPlane = 5000.0;

[[noreturn]] void failWith(const std::string& message)
{
    std::fputs(message.c_str(), stdout);
    std::exit(0);
}

// True when the driver makes colour textures and depth renderbuffers of width x height.
bool withinDriverLimits(int width, int height)
{
    GLint maxTextureSize = 0;
    GLint maxRenderbufferSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &maxRenderbufferSize);
    const int limit = std::min(maxTextureSize, maxRenderbufferSize);
    return width <= limit && height <= limit;
}

} // namespace

std::string qrb_fbo_checkCount(uint32_t count)
{
    if (count < 1 || count > maxColorTextures)
        return "Error creating fbo, invalid texturetarget. Needs to be 1-16\n";
    return "";
}

std::string qrb_fbo_statusMessage(GLenum status)
{
    if (status == GL_FRAMEBUFFER_COMPLETE_EXT)
        return "";
    std::string message;
    if (status == GL_FRAMEBUFFER_UNSUPPORTED_EXT)
        message = "Framebuffer type not supported.\n";
    char line[64];
    std::snprintf(line, sizeof line, "framebuffer error 0x%x\n", static_cast<unsigned>(status));
    return message + line;
}

void qrb_fbo_create(int width, int height, uint32_t count, qrb_fbo* fbo)
{
    const std::string countMessage = qrb_fbo_checkCount(count);
    if (!countMessage.empty())
        failWith(countMessage);
    // WARNING: a size past the driver's limits never reaches it. Mesa refuses most of them and
    // leaves the images empty, an incomplete attachment, but from about 2^28 on glTexImage2D
    // overruns its own stack and the process aborts. Every such size ends as the refused ones.
    if (!withinDriverLimits(width, height))
        failWith(qrb_fbo_statusMessage(GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT));

    fbo->count = count;
    // NOTE: the array is never freed: the target lives until the process ends.
    fbo->textures = static_cast<GLuint*>(std::calloc(count, sizeof(GLuint)));
    if (!fbo->textures)
        failWith("Error creating fbo, couldn't allocate memory\n");

    glGenFramebuffersEXT(1, &fbo->framebuffer);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo->framebuffer);

    // The renderbuffer stays bound afterwards.
    glGenRenderbuffersEXT(1, &fbo->depthBuffer);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, fbo->depthBuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 fbo->depthBuffer);

    glGenTextures(static_cast<GLsizei>(count), fbo->textures);
    for (uint32_t i = 0; i < count; ++i) {
        // Binds on whichever unit is active. GL_GENERATE_MIPMAP stays asked for, but sampling
        // stops at level 0.
        // WARNING: rendering into level 0 does not regenerate the smaller levels (Mesa leaves
        // them black), so a minified read of them would darken the picture. Level 0 is always
        // current, and cheaper to filter.
        glBindTexture(GL_TEXTURE_2D, fbo->textures[i]);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        static_cast<GLfloat>(GL_LINEAR_MIPMAP_LINEAR));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F_ARB, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // NOTE: attachments past the driver's GL_MAX_COLOR_ATTACHMENTS (8 on llvmpipe) are refused
    // with a GL error and stay unattached; the limit is not queried.
    for (uint32_t i = 0; i < count; ++i)
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i, GL_TEXTURE_2D,
                                  fbo->textures[i], 0);

    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
        failWith(qrb_fbo_statusMessage(status));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void qrb_fbo_bind(const qrb_fbo* fbo)
{
    // 1280x720 gives 1: the integer quotient, as in the default projection (0 for a zero height,
    // which glFrustum refuses, leaving the identity).
    const float aspect = qrb_gl_projectionAspect(qrb_getValue(1), qrb_getValue(2));

    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo->framebuffer);
    // A record that was never created has count 0: no draw buffers, never a read past the list.
    const uint32_t drawBuffers = fbo->count < maxColorTextures ? fbo->count : maxColorTextures;
    glDrawBuffers(static_cast<GLsizei>(drawBuffers), drawBufferList);
    glActiveTexture(GL_TEXTURE0);

    // Left is greater than right, so x is mirrored; the aspect scales the vertical extent.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(0.5, -0.5, -0.5 * aspect, 0.5 * aspect, 1.0, targetFarPlane);

    // The clear colour set here is used by the *next* clear, not this bind's.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(fbo->clearColor[0], fbo->clearColor[1], fbo->clearColor[2], 1.0f);
}

void qrb_fbo_unbind()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDrawBuffer(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
