#pragma once
// GLSL 3.30 sources of the renderer's programs. Colours arrive sRGB-encoded (as authored); lighting,
// fog and the sky are worked out in linear light. The offscreen image is an sRGB image: the sky and
// the forward pass write linear values and the hardware encodes them (on a software renderer they
// encode them themselves, ENCODE); particles and ribbons, blended as they always were in encoded
// values, write encoded values with the encoding switched off. The screen receives the image's bytes
// as they are.

namespace engine::shaders {

// Vertex inputs shared by the forward and depth programs; locations as GpuMesh sets them.
#define STOMPOLIS_MESH_INPUTS                   \
    "layout(location = 0) in vec3 aPosition;\n" \
    "layout(location = 1) in vec3 aNormal;\n"   \
    "layout(location = 2) in vec2 aUv;\n"       \
    "layout(location = 3) in vec4 aColor;\n"    \
    "layout(location = 4) in mat4 iModel;\n"    \
    "layout(location = 8) in vec4 iColor;\n"    \
    "layout(location = 9) in vec4 iParams;\n"   \
    "layout(location = 11) in vec4 iUvRect;\n"

// A skinned rig (SKINNED): each vertex names its joint, whose matrix, tint and glow come from arrays
// of SkinnedMesh::MAX_JOINTS in place of the instance's; the code below reads them under the
// instance's names.
#define STOMPOLIS_SKIN_INPUTS                     \
    "#ifdef SKINNED\n"                            \
    "layout(location = 10) in float aJoint;\n"    \
    "uniform mat4 uJointModel[32];\n"             \
    "uniform vec4 uJointColor[32];\n"             \
    "uniform vec4 uJointParams[32];\n"            \
    "#define iModel uJointModel[int(aJoint)]\n"   \
    "#define iColor uJointColor[int(aJoint)]\n"   \
    "#define iParams uJointParams[int(aJoint)]\n" \
    "#endif\n"

// Linear light to sRGB for a target that does not encode on write (ENCODE): the curve's power of
// 1 / 2.4 as a blend of square roots (x^(1/2), x^(1/4), x^(1/8)), within half a level of the exact
// curve at every 8-bit value, and its straight foot as it is. A software renderer pays a few
// instructions for it where the exact power costs a logarithm and an exponential a channel.
#define STOMPOLIS_ENCODE_SRGB                                                    \
    "vec3 EncodeSrgb(vec3 c) {\n"                                                \
    "    c = max(c, vec3(0.0));\n"                                               \
    "    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);\n"                     \
    "    vec3 curve = 0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3;\n" \
    "    return mix(c * 12.92, curve, step(vec3(0.0031308), c));\n"              \
    "}\n"

// sRGB to linear: a quartic, within about one level of the exact curve at every 8-bit value and exact
// at black and white, where the exact power costs a software renderer a logarithm and an exponential
// a channel.
#define STOMPOLIS_DECODE_SRGB                                                       \
    "vec3 DecodeSrgb(vec3 c) {\n"                                                   \
    "    c = max(c, vec3(0.0));\n"                                                  \
    "    return c * (0.060595 + c * (0.350042 + c * (0.954524 - c * 0.365161)));\n" \
    "}\n"

// The forward program comes in variants, chosen per draw group by what it needs, so that no pixel pays
// for a branch it does not take (a software renderer runs both sides of a branch): FORWARD_VARIANT_*
// bits, given to the source as #defines ahead of the body.
//   FLAT      each face lit as a whole by its own normal (see FaceNormals), else per pixel by the mesh's
//   TEXTURED  the base colour is sampled from uTexture
//   SHADOWS   the sun's light is looked up in the shadow map
//   ENCODE    the output is sRGB-encoded in the shader, for a target without sRGB writes
//   SKINNED   a rig drawn in one call, each vertex moved by its joint (STOMPOLIS_SKIN_INPUTS)
inline constexpr const char* FORWARD_VS_BODY = STOMPOLIS_MESH_INPUTS STOMPOLIS_SKIN_INPUTS STOMPOLIS_DECODE_SRGB R"glsl(
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec2 vUv;
#ifdef FLAT
// A face's light, worked out at its last vertex, which carries the face's normal: the same for every
// pixel of the face, so it is passed flat and the pixels only add the shadowed sun to it.
layout(location = 15) in vec3 aFaceNormal;
uniform vec3 uCameraPos;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
flat out vec3 vLight;     // the base colour lit by the ambient light, and its emissive share
flat out vec3 vSunLight;  // the base colour lit by the unshadowed sun
#else
out vec4 vColor;
out vec3 vNormal;
out float vEmissive;
#endif
uniform vec3 uSunDir;
#ifdef SHADOWS
uniform mat4 uLightViewProj;  // world to the shadow map's texture coordinates and depth, 0..1
uniform vec4 uShadowParams;
out vec3 vShadowCoord;
#endif
// sRGB to linear, per vertex: vertex and instance colours are flat across a low-poly face, so
// decoding them here rather than per pixel changes nothing on the screen. A software renderer
// shades vertices on the drawing thread, where the exact curve's powers cost most of a millisecond
// a frame.
vec3 ToLinear(vec3 c) { return DecodeSrgb(c); }
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
#ifdef FLAT
    // The face's world normal: the cofactors of the model matrix (its inverse transpose, scaled) keep it
    // true under uneven scale. A visible face points at the camera; every point of a face's plane
    // agrees on which side the camera is.
    mat3 m = mat3(iModel);
    vec3 fn = normalize(mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1])) * aFaceNormal);
    if (dot(fn, uCameraPos - world.xyz) < 0.0) fn = -fn;
    float emissive = clamp(iParams.x, 0.0, 1.0);
    vec3 albedo = ToLinear((aColor * iColor).rgb);
    vLight = albedo * mix(mix(uGroundAmbient, uSkyAmbient, fn.y * 0.5 + 0.5), vec3(1.0), emissive);
    vSunLight = albedo * uSunColor * (max(dot(fn, uSunDir), 0.0) * (1.0 - emissive));
#else
    // The inverse transpose, as buildings are boxes scaled unevenly.
    vNormal = transpose(inverse(mat3(iModel))) * aNormal;
    vEmissive = iParams.x;
#endif
    vUv = iUvRect.xy + aUv * iUvRect.zw;
#ifdef SHADOWS
    // Where the sun's map is read, worked out per vertex: the light's projection is affine, so it
    // interpolates exactly. Pushing the point off the surface along its normal keeps faces from
    // shadowing themselves (acne) without the gap under objects that a large depth bias leaves;
    // grazing faces need more. For flat shading the mesh's own normal gives the direction (a box's
    // face normals stay true under uneven scale).
#ifdef FLAT
    vec3 sn = normalize(mat3(iModel) * aNormal);
#else
    vec3 sn = normalize(vNormal);
#endif
    float sl = clamp(dot(sn, uSunDir), 0.0, 1.0);
    float slope = sqrt(1.0 - sl * sl);
    vShadowCoord = (uLightViewProj * vec4(world.xyz + sn * uShadowParams.x * (0.6 + 1.6 * slope), 1.0)).xyz;
#endif
#ifndef FLAT
    vec4 c = aColor * iColor;
    vColor = vec4(ToLinear(c.rgb), c.a);
#endif
    gl_Position = uViewProj * world;
}
)glsl";

inline constexpr const char* FORWARD_FS_BODY = STOMPOLIS_ENCODE_SRGB STOMPOLIS_DECODE_SRGB R"glsl(
in vec3 vWorldPos;
in vec2 vUv;
#ifdef FLAT
flat in vec3 vLight;
flat in vec3 vSunLight;
#else
in vec4 vColor;      // linear
in vec3 vNormal;
in float vEmissive;
#endif
out vec4 fragColor;

uniform vec3 uCameraPos;
uniform vec3 uSunDir;        // towards the sun
uniform vec3 uSunColor;      // linear, intensity applied
uniform vec3 uSkyAmbient;    // linear, light from above
uniform vec3 uGroundAmbient; // linear, light bounced from below
uniform vec3 uFogColor;      // linear
uniform vec2 uFogRamp;       // the fog's share: clamp(distance * x + y, 0, 1)
uniform sampler2D uTexture;  // sRGB texture: sampled linear, or as stored with DECODE_TEXTURE
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowFade;    // the shadows' fade towards their distance: clamp(distance * x + y, 0, 1)

#ifdef SHADOWS
in vec3 vShadowCoord;
float SunVisibility(float distance) {
    // One lookup: the hardware's comparison with linear filtering blends four depth tests, a soft
    // edge one texel wide. Outside the map (border) counts as lit.
    float visibility = vShadowCoord.z >= 1.0 ? 1.0 : texture(uShadowMap, vShadowCoord);
    return mix(visibility, 1.0, clamp(distance * uShadowFade.x + uShadowFade.y, 0.0, 1.0));
}
#endif

#ifdef TEXTURED
vec3 BaseColor() {
    vec3 c = texture(uTexture, vUv).rgb;
#ifdef DECODE_TEXTURE
    // The filtered sRGB colour to linear.
    c = DecodeSrgb(c);
#endif
    return c;
}
#endif

void main() {
    vec3 toCamera = uCameraPos - vWorldPos;
    float distance = length(toCamera);
#ifdef FLAT
#ifdef SHADOWS
    vec3 color = vLight + vSunLight * SunVisibility(distance);
#else
    vec3 color = vLight + vSunLight;
#endif
#ifdef TEXTURED
    color *= BaseColor();
#endif
#else
    vec3 albedo = vColor.rgb;
#ifdef TEXTURED
    albedo *= BaseColor();
#endif
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uSunDir), 0.0);
#ifdef SHADOWS
    sun *= SunVisibility(distance);
#endif
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 color = albedo * (ambient + uSunColor * sun);
    color = mix(color, albedo, clamp(vEmissive, 0.0, 1.0));
#endif

    float fog = clamp(distance * uFogRamp.x + uFogRamp.y, 0.0, 1.0);
    color = mix(color, uFogColor, fog * fog * (3.0 - 2.0 * fog));
#ifdef ENCODE
    color = EncodeSrgb(color);
#endif
    // Linear: the sRGB target encodes it on write.
    fragColor = vec4(color, 1.0);
}
)glsl";

enum ForwardVariant : unsigned {
    FORWARD_VARIANT_FLAT = 1,
    FORWARD_VARIANT_TEXTURED = 2,
    FORWARD_VARIANT_SHADOWS = 4,
    FORWARD_VARIANT_ENCODE = 8,
    FORWARD_VARIANT_SKINNED = 16,
    FORWARD_VARIANT_COUNT = 32,
};

inline constexpr const char* DEPTH_VS = "#version 330 core\n" STOMPOLIS_MESH_INPUTS R"glsl(
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (iModel * vec4(aPosition, 1.0)); }
)glsl";

inline constexpr const char* DEPTH_SKINNED_VS =
    "#version 330 core\n#define SKINNED\n" STOMPOLIS_MESH_INPUTS STOMPOLIS_SKIN_INPUTS R"glsl(
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (iModel * vec4(aPosition, 1.0)); }
)glsl";

inline constexpr const char* DEPTH_FS = R"glsl(#version 330 core
void main() {}
)glsl";

// A triangle covering the screen, from gl_VertexID alone (no buffers).
inline constexpr const char* FULLSCREEN_VS = R"glsl(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.0, 1.0);
}
)glsl";

// The sky's triangle at the far plane: drawn after the opaque geometry with a depth test, so only the
// pixels nothing covers are shaded.
inline constexpr const char* SKY_VS = R"glsl(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)glsl";

inline constexpr const char* SKY_FS_BODY = STOMPOLIS_ENCODE_SRGB R"glsl(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProjRotation;  // clip to world directions, the camera's position left out
uniform vec3 uTop;                  // linear
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 p = uInvViewProjRotation * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w);
    float y = dir.y;
    // Above the horizon towards the top's colour, below towards the ground's, each by its own curve:
    // the side is chosen first, so a pixel pays for one power, not both.
    bool up = y >= 0.0;
    vec3 c = mix(uHorizon, up ? uTop : uGround, pow(min(abs(y), 1.0), up ? 0.55 : 0.35));
    // The sun's disc and glow, two powers of one logarithm.
    float s = log2(max(dot(dir, uSunDir), 1e-30));
    c += uSunColor * (exp2(s * 900.0) * 4.0 + exp2(s * 24.0) * 0.10) * step(0.0, y + 0.02);
#ifdef ENCODE
    c = EncodeSrgb(c);
#endif
    fragColor = vec4(c, 1.0);  // linear: the sRGB target encodes it
}
)glsl";

// The offscreen image onto the screen: its bytes as they are when the driver can skip the sRGB decode
// on sampling, else decoded by the sampler and encoded again here (ENCODE).
inline constexpr const char* COMPOSITE_FS_BODY = STOMPOLIS_ENCODE_SRGB R"glsl(
in vec2 vNdc;
out vec4 fragColor;
uniform sampler2D uImage;
void main() {
    vec3 c = texture(uImage, vNdc * 0.5 + 0.5).rgb;
#ifdef ENCODE
    c = EncodeSrgb(c);
#endif
    fragColor = vec4(c, 1.0);
}
)glsl";

// Mesh particles (debris): lit by the sun and sky without shadows, faded by their colour's alpha and
// written premultiplied, so the same output serves alpha blending (ONE, ONE_MINUS_SRC_ALPHA) and
// additive blending (ONE, ONE).
inline constexpr const char* PARTICLE_MESH_VS = "#version 330 core\n" STOMPOLIS_MESH_INPUTS R"glsl(
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec4 vColor;
out float vEmissive;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vColor = aColor * iColor;
    vEmissive = iParams.x;
    gl_Position = uViewProj * world;
}
)glsl";

inline constexpr const char* PARTICLE_MESH_FS = R"glsl(#version 330 core
in vec3 vWorldPos;
in vec4 vColor;
in float vEmissive;
out vec4 fragColor;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform bool uAdditive;
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
void main() {
    vec3 toCamera = uCameraPos - vWorldPos;
    float distance = length(toCamera);
    vec3 n = normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos)));
    if (dot(n, toCamera) < 0.0) n = -n;
    vec3 albedo = ToLinear(vColor.rgb);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 color = albedo * (ambient + uSunColor * max(dot(n, uSunDir), 0.0));
    color = mix(color, albedo, clamp(vEmissive, 0.0, 1.0));
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    color = uAdditive ? color * (1.0 - fog) : mix(color, uFogColor, fog);
    float a = clamp(vColor.a, 0.0, 1.0);
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)) * a, uAdditive ? 0.0 : a);
}
)glsl";

// Camera-facing particle quads, four strip corners from gl_VertexID and one instance per particle
// (ParticleQuad: position and size, colour, rotation). The sprite is drawn here rather than sampled:
// a slightly lumpy disc with two-tone shading for smoke and dust (a cartoon puff), a soft hot glow for
// additive fire. Output is premultiplied, as for mesh particles.
inline constexpr const char* PARTICLE_QUAD_VS = R"glsl(#version 330 core
layout(location = 0) in vec4 iPositionSize;
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iParams;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vLocal;  // corner in the particle's own turning frame, -1..1
out vec2 vView;   // the same corner in the view's frame (light comes from the view's top left)
out vec4 vColor;  // rgb linear
out vec3 vWorldPos;
void main() {
    vec2 c = vec2((gl_VertexID & 1) == 0 ? -1.0 : 1.0, (gl_VertexID & 2) == 0 ? -1.0 : 1.0);
    float s = sin(iParams.x);
    float k = cos(iParams.x);
    vec2 r = vec2(c.x * k - c.y * s, c.x * s + c.y * k);
    vec3 world = iPositionSize.xyz + (uCameraRight * r.x + uCameraUp * r.y) * (0.5 * iPositionSize.w);
    vLocal = c;
    vView = r;
    // Decoded per vertex: a particle's colour is one for the whole quad.
    vColor = vec4(pow(max(iColor.rgb, vec3(0.0)), vec3(2.2)), iColor.a);
    vWorldPos = world;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)glsl";

inline constexpr const char* PARTICLE_QUAD_FS = R"glsl(#version 330 core
in vec2 vLocal;
in vec2 vView;
in vec4 vColor;
in vec3 vWorldPos;
out vec4 fragColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform bool uAdditive;
void main() {
    float d = length(vLocal);
    // The rim wobbles five times around: sin(5 a) of the corner's angle a, from sin a alone
    // (16 s^5 - 20 s^3 + 5 s), which spares every pixel an arc tangent and a sine.
    float s = vLocal.y / max(d, 1e-6);
    float s2 = s * s;
    float e = d * (1.0 + 0.07 * (s * (5.0 + s2 * (16.0 * s2 - 20.0))));
    if (e >= 1.0) discard;
    vec3 color = vColor.rgb;
    float a = clamp(vColor.a, 0.0, 1.0);
    if (uAdditive) {
        a *= 1.0 - smoothstep(0.25, 1.0, e);
        color *= 1.0 + 0.5 * (1.0 - smoothstep(0.0, 0.45, e));
    } else {
        a *= 1.0 - smoothstep(0.78, 1.0, e);
        // A ball lit from the view's top left, in two soft bands: reads as a cartoon puff.
        vec3 n = vec3(vView, sqrt(max(1.0 - d * d, 0.0)));
        float lit = dot(normalize(n), normalize(vec3(-0.45, 0.65, 0.6)));
        color *= mix(0.72, 1.06, smoothstep(0.0, 0.4, lit));
    }
    float distance = length(uCameraPos - vWorldPos);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    color = uAdditive ? color * (1.0 - fog) : mix(color, uFogColor, fog);
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)) * a, uAdditive ? 0.0 : a);
}
)glsl";

// Line ribbons (RibbonVertex): camera-facing strips built on the CPU, soft along their edges.
inline constexpr const char* RIBBON_VS = R"glsl(#version 330 core
layout(location = 0) in vec4 aPositionAcross;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out float vAcross;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    vAcross = aPositionAcross.w;
    vColor = aColor;
    vWorldPos = aPositionAcross.xyz;
    gl_Position = uViewProj * vec4(aPositionAcross.xyz, 1.0);
}
)glsl";

inline constexpr const char* RIBBON_FS = R"glsl(#version 330 core
in float vAcross;
in vec4 vColor;
in vec3 vWorldPos;
out vec4 fragColor;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
void main() {
    float a = clamp(vColor.a, 0.0, 1.0) * (1.0 - smoothstep(0.55, 1.0, abs(vAcross)));
    vec3 color = ToLinear(vColor.rgb);
    float distance = length(uCameraPos - vWorldPos);
    float fog = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-3), 0.0, 1.0);
    color = mix(color, uFogColor, fog * fog * (3.0 - 2.0 * fog));
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)) * a, a);
}
)glsl";

#undef STOMPOLIS_ENCODE_SRGB
#undef STOMPOLIS_DECODE_SRGB
#undef STOMPOLIS_MESH_INPUTS
#undef STOMPOLIS_SKIN_INPUTS

}  // namespace engine::shaders
