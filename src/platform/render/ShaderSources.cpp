/*
 * Holds the GLSL for meshes, shadow depth, particles, glow, image passes and the screen overlay. A
 * vertex body and its fragment body are tied by the names and types of their varyings, so both
 * must be changed together and built with the same defines. The mesh bodies also call functions
 * from kMeshLighting, which has to precede them. The image passes share kFullscreenVertex and take
 * their pixels from textures: glow is shrunk, blurred, summed and then laid over the scene.
 */
#include "platform/render/ShaderSources.h"

namespace platform {

// One view direction serves the whole scene, so highlights and rim need no eye position. The
// arrays bound the counts: at most 2 directional and 16 point lights. The highlight exponent runs
// from 4 at smoothness 0 to 512 at 1, while its strength grows with the square, so a smoothness of
// 0 shows none. Point light falls off as (1 - d²/r²)²: at half the range that is 0.75² = 0.5625.
// The 1e-8 floor avoids a division by zero at the light itself, and l is written before the early
// return so that it is defined on both paths.
const char* const ShaderSources::kMeshLighting = R"(
uniform vec3 uViewDir;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uDirCount;
uniform vec3 uDirDirection[2];
uniform vec3 uDirColor[2];
uniform int uPointCount;
uniform vec4 uPointPosRange[16];
uniform vec3 uPointColor[16];

// Light from the sky and the ground on a surface facing n.
vec3 Ambient(vec3 n) {
    return mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
}

// Highlight of a light along l on a surface of this smoothness (0 to 1) seen along v.
float Specular(vec3 n, vec3 l, vec3 v, float smoothness) {
    float power = exp2(2.0 + smoothness * 7.0);
    return pow(max(dot(n, normalize(l + v)), 0.0), power) * smoothness * smoothness * 1.6;
}

// The sky's reflection on the edges of a surface seen along v.
float Rim(vec3 n, vec3 v) {
    return pow(clamp(1.0 - dot(n, v), 0.0, 1.0), 3.0) * 0.3;
}

// Point light i at `world`: its attenuation (0 out of range) and, in l, the direction to it.
float PointAttenuation(int i, vec3 world, out vec3 l) {
    vec3 d = uPointPosRange[i].xyz - world;
    float range = uPointPosRange[i].w;
    float distSq = dot(d, d);
    l = d * inversesqrt(max(distSq, 1e-8));
    if (distSq >= range * range) return 0.0;
    float f = 1.0 - distSq / (range * range);
    return f * f;
}

// Diffuse light of the point lights on a surface facing n at `world`.
vec3 PointDiffuse(vec3 world, vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 l;
        float attenuation = PointAttenuation(i, world, l);
        sum += uPointColor[i] * (max(dot(n, l), 0.0) * attenuation);
    }
    return sum;
}
)";

// SHADOW_TAPS must be defined, as 0 for no shadows, because GLSL does not read an unknown name in
// #if as 0. GLOW_VERTEX takes precedence over LIGHTING_PER_VERTEX. The alpha of aEmission carries
// smoothness; its rgb is squared, like the surface colour, before it joins the light. The shadow
// lookup point is pushed along the normal so that a surface does not shadow itself, and it is not
// divided by w, so uShadowMatrix must be orthographic. In LightVertex, a first light behind the
// surface leaves vKeyLight at zero, which lets the fragment shader skip the shadow lookup.
const char* const ShaderSources::kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aNormal0;
layout(location = 8) in vec4 aNormal1;
layout(location = 9) in vec4 aNormal2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec2 vUv;
out vec4 vColor;
#if SHADOW_TAPS > 0
out vec3 vShadow;
#endif
#ifdef GLOW_VERTEX
out vec3 vEmission;
#elif defined(LIGHTING_PER_VERTEX)
// The light that the surface colour multiplies, and the light added on top of it (highlights,
// rim, emission); with shadows, both without the first directional light, which they can dim.
out vec3 vDiffuse;
out vec3 vAdded;
#if SHADOW_TAPS > 0
out vec2 vKeyLight;  // the first directional light: diffuse factor, highlight factor
#endif

void LightVertex(vec3 world, vec3 n, vec4 emission) {
    vec3 v = -uViewDir;
    float rim = Rim(n, v);
    // The rim adds sky * rim * (0.5 + albedo): its albedo part joins the diffuse light.
    vDiffuse = Ambient(n) + PointDiffuse(world, n) + uSkyAmbient * rim;
    vAdded = uSkyAmbient * (rim * 0.5) + emission.rgb * emission.rgb;
#if SHADOW_TAPS > 0
    vKeyLight = vec2(0.0);
#endif
    for (int i = 0; i < uDirCount; ++i) {
        vec3 l = -uDirDirection[i];
        float ndl = dot(n, l);
        if (ndl <= 0.0) continue;
        float highlight = Specular(n, l, v, emission.a);
#if SHADOW_TAPS > 0
        if (i == 0) {
            vKeyLight = vec2(ndl, highlight);
            continue;
        }
#endif
        vDiffuse += uDirColor[i] * ndl;
        vAdded += uDirColor[i] * highlight;
    }
}
#else
out vec3 vWorld;
out vec3 vNormal;
out vec4 vEmission;
#ifdef POINT_LIGHTS_PER_VERTEX
out vec3 vPointLight;
#endif
#endif
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vec3 normal = mat3(aNormal0.xyz, aNormal1.xyz, aNormal2.xyz) * aNormal;
    vec3 n = normalize(normal);
    vUv = aUv;
    vColor = aColor;
#if SHADOW_TAPS > 0
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#endif
#ifdef GLOW_VERTEX
    vEmission = aEmission.rgb;
#elif defined(LIGHTING_PER_VERTEX)
    LightVertex(world.xyz, n, aEmission);
#else
    vWorld = world.xyz;
    vNormal = normal;
    vEmission = aEmission;
#ifdef POINT_LIGHTS_PER_VERTEX
    vPointLight = PointDiffuse(world.xyz, n);
#endif
#endif
    gl_Position = uViewProj * world;
}
)";

const char* const ShaderSources::kMeshFragment = R"(
in vec2 vUv;
in vec4 vColor;
#if SHADOW_TAPS > 0
in vec3 vShadow;
#endif
#ifdef LIGHTING_PER_VERTEX
in vec3 vDiffuse;
in vec3 vAdded;
#if SHADOW_TAPS > 0
in vec2 vKeyLight;
#endif
#else
in vec3 vWorld;
in vec3 vNormal;
in vec4 vEmission;
#ifdef POINT_LIGHTS_PER_VERTEX
in vec3 vPointLight;
#endif
#endif
uniform sampler2D uTexture;
uniform bool uTextured;  // false: the texture is plain white, so it is not read
uniform highp sampler2DShadow uShadowMap;
uniform highp sampler2DShadow uMovingShadowMap;
uniform int uLit;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
layout(location = 0) out vec4 oColor;

vec3 Filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

#if SHADOW_TAPS > 0
// Light reaching this point past the still and the moving shadow casters (the darker wins).
float ShadowTap(vec2 offset, float depth) {
    vec3 p = vec3(vShadow.xy + offset * uShadowTexel, depth);
    return min(texture(uShadowMap, p), texture(uMovingShadowMap, p));
}
#endif

float Shadow() {
#if SHADOW_TAPS > 0
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 4
    float lit = ShadowTap(vec2(-0.8, -1.6), p.z) + ShadowTap(vec2(1.6, -0.8), p.z) +
                ShadowTap(vec2(0.8, 1.6), p.z) + ShadowTap(vec2(-1.6, 0.8), p.z);
    lit *= 0.25;
#else
    float lit = ShadowTap(vec2(0.0), p.z);
#endif
    return mix(1.0, lit, uShadowStrength);
#else
    return 1.0;
#endif
}

void main() {
    vec4 base = uTextured ? texture(uTexture, vUv) * vColor : vColor;
    if (uLit == 0) {
        oColor = base;
        return;
    }
    vec3 albedo = base.rgb * base.rgb;
#ifdef LIGHTING_PER_VERTEX
#if SHADOW_TAPS > 0
    vec3 key = uDirColor[0] * (vKeyLight.x > 0.0 ? Shadow() : 1.0);
    vec3 lit = albedo * (vDiffuse + key * vKeyLight.x) + vAdded + key * vKeyLight.y;
#else
    vec3 lit = albedo * vDiffuse + vAdded;
#endif
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = -uViewDir;
    vec3 diffuse = Ambient(n);
    vec3 specular = vec3(0.0);
    float smoothness = vEmission.a;
    for (int i = 0; i < uDirCount; ++i) {
        vec3 l = -uDirDirection[i];
        float ndl = dot(n, l);
        if (ndl <= 0.0) continue;
        float s = i == 0 ? Shadow() : 1.0;
        diffuse += uDirColor[i] * (ndl * s);
        specular += uDirColor[i] * (Specular(n, l, v, smoothness) * s);
    }
#ifdef POINT_LIGHTS_PER_VERTEX
    diffuse += vPointLight;
#else
    for (int i = 0; i < uPointCount; ++i) {
        vec3 l;
        float attenuation = PointAttenuation(i, vWorld, l);
        float ndl = dot(n, l);
        if (ndl <= 0.0 || attenuation <= 0.0) continue;
        diffuse += uPointColor[i] * (ndl * attenuation);
        specular += uPointColor[i] * (Specular(n, l, v, smoothness) * attenuation);
    }
#endif
    float rim = Rim(n, v);
    vec3 emission = vEmission.rgb * vEmission.rgb;
    vec3 lit = albedo * diffuse + specular + rim * uSkyAmbient * (0.5 + albedo) + emission;
#endif
    oColor = vec4(sqrt(Filmic(lit)), base.a);
}
)";

// Needs kMeshVertex built with GLOW_VERTEX, since vEmission is a vec3 here and a vec4 in the
// per-pixel lighting variant. The alpha follows the texture and the instance colour, so
// transparent parts of an emissive surface can stay out of the glow when blending is on.
const char* const ShaderSources::kGlowFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main() {
    float alpha = texture(uTexture, vUv).a * vColor.a;
    oColor = vec4(vEmission.rgb * 0.5, alpha);
}
)";

// Uses the same attribute locations for position and model matrix as kMeshVertex, so the two must
// be renumbered together.
const char* const ShaderSources::kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

// Depth is written without any fragment output, which suits a target with no colour attachment. No
// texture is read, so transparent texels cast a shadow like solid ones.
const char* const ShaderSources::kDepthFragment = R"(
void main() {}
)";

// Spans a quad around the centre with uRight and uUp, so it faces the viewer when those are the
// camera's axes. Corners run from -0.5 to 0.5, which makes aCenterSize.w the full side length. V
// is flipped: corner (0.5, 0.5), the upper right, gets the texture coordinate (1, 0).
const char* const ShaderSources::kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 world = aCenterSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * aCenterSize.w;
    vUv = vec2(aCorner.x + 0.5, 0.5 - aCorner.y);
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// uGlow matters only with GLOW_ONLY. In the other variant its location may be -1, which GL ignores
// when a uniform is set.
const char* const ShaderSources::kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uGlow;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
#ifdef GLOW_ONLY
    oColor = vec4(c.rgb * uGlow, c.a);
#else
    oColor = c;
#endif
}
)";

// Draws without vertex buffers: vertices 0, 1 and 2 become (-1, -1), (3, -1) and (-1, 3), one
// triangle that covers the whole target. The part outside is clipped, and vUv runs from 0 to 1
// across the visible area. Draw exactly three vertices.
const char* const ShaderSources::kFullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Relies on linear filtering. When the target is a quarter of the source in each direction, every
// tap falls on a corner between four texels, so four reads average a 4 by 4 block.
const char* const ShaderSources::kDownsampleFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uSourceTexel;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = texture(uSource, vUv + uSourceTexel * vec2(-1.0, -1.0));
    c += texture(uSource, vUv + uSourceTexel * vec2(1.0, -1.0));
    c += texture(uSource, vUv + uSourceTexel * vec2(-1.0, 1.0));
    c += texture(uSource, vUv + uSourceTexel * vec2(1.0, 1.0));
    oColor = c * 0.25;
}
)";

// One direction of a separable blur: run it once with uStep along x and once along y, one source
// texel long. The offsets lie between texels, so linear filtering lets five reads cover nine
// texels. The weights add up to 1 (0.227 + 2 * 0.316 + 2 * 0.070), which keeps the brightness;
// change them together.
const char* const ShaderSources::kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 c = texture(uSource, vUv) * 0.2270270270;
    c += (texture(uSource, vUv + uStep * 1.3846153846) + texture(uSource, vUv - uStep * 1.3846153846)) * 0.3162162162;
    c += (texture(uSource, vUv + uStep * 3.2307692308) + texture(uSource, vUv - uStep * 3.2307692308)) * 0.0702702703;
    oColor = c;
}
)";

// The wide image weighs more than the near one: values of 0.2 near and 0.1 wide give 0.24 + 0.16 =
// 0.4 before uBloomStrength.
const char* const ShaderSources::kBloomFragment = R"(
in vec2 vUv;
uniform sampler2D uBloomNear;
uniform sampler2D uBloomWide;
uniform float uBloomStrength;
layout(location = 0) out vec4 oColor;
void main() {
    vec3 bloom = texture(uBloomNear, vUv).rgb * 1.2 + texture(uBloomWide, vUv).rgb * 1.6;
    oColor = vec4(bloom * uBloomStrength, 1.0);
}
)";

// Glow is added in full over black and at half over white, so bright areas keep some detail. The
// vignette leaves the centre alone and takes the full uVignette off at the corners: with 0.3, a
// corner keeps 0.7 and the middle of an edge 0.85. The viewport must start at (0, 0), because
// gl_FragCoord picks the scene texel directly.
const char* const ShaderSources::kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uVignette;
layout(location = 0) out vec4 oColor;
void main() {
    // The scene image has the size of the target: read its texel, no filtering.
    vec3 scene = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
    vec3 bloom = texture(uBloom, vUv).rgb;
    vec3 c = scene + bloom * (1.0 - scene * 0.5);
    vec2 d = vUv - 0.5;
    c *= 1.0 - uVignette * dot(d, d) * 2.0;
    oColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Reads through vUv, so source and target may differ in size; uScale multiplies each channel,
// alpha included.
const char* const ShaderSources::kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec4 uScale;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = texture(uSource, vUv) * uScale;
}
)";

// Positions are in the units of uScreen with the origin at the top left and y downwards, so y is
// flipped: (0, 0) lands on (-1, 1) and uScreen itself on (1, -1). Neither component of uScreen may
// be 0.
const char* const ShaderSources::kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture is multiplied in on every draw, so a plain coloured shape needs a white texel to
// sample.
const char* const ShaderSources::kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main() {
    oColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace platform
