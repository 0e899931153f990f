/*
 * Creates offscreen framebuffers, binds them for drawing, and copies multisampled colours into a
 * target that shaders can sample. The constructor turns a Spec into GL objects and throws if the
 * driver finds the combination incomplete; the destructor reads the same Spec to choose the
 * matching delete calls. Multisampled colours live in renderbuffers, which cannot be sampled, so
 * they go through ResolveInto first. Construction, use and destruction need a current GL context.
 */
#include "platform/render/RenderTarget.h"

#include <stdexcept>
#include <string>

namespace platform {
namespace {

// Acts on whichever 2D texture is bound, so call it right after binding. GL's default minifying
// filter expects mipmaps, and these textures have a single level, so without the filter they would
// count as incomplete. Clamping keeps filtered reads at one edge from picking up the opposite
// edge.
void SetLinearClamp() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Leaves framebuffer 0 bound and the viewport unchanged; call Bind before drawing.
RenderTarget::RenderTarget(const Spec& spec) : spec_(spec) {
    const bool multisampled = spec.samples > 1;
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    std::vector<GLenum> drawBuffers;
    for (int i = 0; i < spec.colorAttachments; ++i) {
        GLuint id = 0;
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        if (multisampled) {
            glGenRenderbuffers(1, &id);
            glBindRenderbuffer(GL_RENDERBUFFER, id);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, spec.samples, GL_RGBA8, spec.width,
                                             spec.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, id);
        } else {
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, spec.width, spec.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            SetLinearClamp();
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, id, 0);
        }
        colors_.push_back(id);
        drawBuffers.push_back(attachment);
    }
    // depthTexture wins over depth and is single-sampled whatever samples says. Combined with
    // multisampled colours it therefore fails the completeness check below.
    if (spec.depthTexture) {
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, spec.width, spec.height, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        SetLinearClamp();
        // With comparison on, a sampler2DShadow read returns whether the reference depth is less
        // than or equal to the stored one, not the depth itself.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    } else if (spec.depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        if (multisampled) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, spec.samples, GL_DEPTH_COMPONENT24,
                                             spec.width, spec.height);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, spec.width, spec.height);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    // A depth-only target has to name no draw or read buffer, because desktop GL 3.3 otherwise
    // expects colour attachment 0 and reports the framebuffer incomplete.
    if (drawBuffers.empty()) {
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    } else {
        glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        throw std::runtime_error("RenderTarget() - incomplete framebuffer, status " +
                                 std::to_string(status));
    }
}

RenderTarget::~RenderTarget() {
    // Textures and renderbuffers have separate name spaces, so this test must match the one in the
    // constructor, or an unrelated object with the same number could be deleted.
    const bool renderbuffers = spec_.samples > 1;
    for (GLuint id : colors_) {
        if (renderbuffers) {
            glDeleteRenderbuffers(1, &id);
        } else {
            glDeleteTextures(1, &id);
        }
    }
    if (spec_.depthTexture) {
        glDeleteTextures(1, &depth_);
    } else if (depth_) {
        glDeleteRenderbuffers(1, &depth_);
    }
    glDeleteFramebuffers(1, &framebuffer_);
}

// Sets the viewport along with the framebuffer, but clears nothing.
void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, spec_.width, spec_.height);
}

// Attachments are copied pairwise up to the smaller count. The default framebuffer is bound
// afterwards, so the caller must bind its next target.
void RenderTarget::ResolveInto(const RenderTarget& destination) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.framebuffer_);
    for (size_t i = 0; i < colors_.size() && i < destination.colors_.size(); ++i) {
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        glReadBuffer(attachment);
        // Only attachment i is drawn to while it is copied.
        std::vector<GLenum> buffers(i + 1, GL_NONE);
        // OpenGL ES accepts only attachment i or GL_NONE at entry i, hence the padding: attachment
        // 1 is copied with {GL_NONE, GL_COLOR_ATTACHMENT1}.
        buffers[i] = attachment;
        glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
        glBlitFramebuffer(0, 0, spec_.width, spec_.height, 0, 0, destination.spec_.width,
                          destination.spec_.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The draw buffer list is stored in the destination framebuffer, so it is restored here;
    // otherwise later draws would reach only the last attachment copied.
    std::vector<GLenum> all;
    for (size_t i = 0; i < destination.colors_.size(); ++i) {
        all.push_back(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i));
    }
    glDrawBuffers(static_cast<GLsizei>(all.size()), all.data());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform
