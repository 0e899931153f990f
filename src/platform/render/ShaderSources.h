#pragma once

namespace platform {

// GLSL bodies (ES 3.00 / desktop 3.30 compatible) of the renderer's programs; the version line
// is prepended by ShaderProgram.
struct ShaderSources {
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    static const char* const kDepthVertex;
    static const char* const kDepthFragment;
    static const char* const kParticleVertex;
    static const char* const kParticleFragment;
    static const char* const kFullscreenVertex;
    static const char* const kDownsampleFragment;
    static const char* const kBlurFragment;
    static const char* const kCompositeFragment;
    static const char* const kCopyFragment;
    static const char* const kOverlayVertex;
    static const char* const kOverlayFragment;
};

}  // namespace platform
