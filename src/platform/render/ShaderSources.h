#pragma once

namespace platform {

// GLSL bodies (ES 3.00 / desktop 3.30 compatible) of the renderer's programs; the version line
// and the quality tier's defines are prepended by ShaderProgram. The mesh programs read
// SHADOW_TAPS (0: no shadows, 1 or 4 samples), POINT_LIGHTS_PER_VERTEX (point lights computed at
// the vertices), LIGHTING_PER_VERTEX (every light, highlight and rim at the vertices; only the
// shadow is looked up per pixel) and GLOW_VERTEX (no lighting: the glow program's vertices); the
// particle program GLOW_ONLY (writes the particles' glow instead of their colour).
struct ShaderSources {
    // The lighting functions and uniforms, put before both mesh shader bodies.
    static const char* const kMeshLighting;
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    // The glow of emissive meshes, drawn with kMeshVertex into the quarter-size glow image.
    static const char* const kGlowFragment;
    static const char* const kDepthVertex;
    static const char* const kDepthFragment;
    static const char* const kParticleVertex;
    static const char* const kParticleFragment;
    static const char* const kFullscreenVertex;
    static const char* const kDownsampleFragment;
    static const char* const kBlurFragment;
    // The two blurred glow images weighted into one, at the quarter size.
    static const char* const kBloomFragment;
    static const char* const kCompositeFragment;
    static const char* const kCopyFragment;
    static const char* const kOverlayVertex;
    static const char* const kOverlayFragment;
};

}  // namespace platform
