// The GLSL ES 3.00 sources of the renderer's programs, without their #version line: the
// renderer puts the preamble for GLES or desktop GL in front (shaders::preamble).
#include "engine/render/shaders.h"

namespace engine::shaders {

// Vertex shaders keep GLSL ES's default, highp: positions go through them. Each fragment
// shader sets its colour work to BAIZE_COLOUR_PRECISION and marks highp what needs it (see
// kMeshFs).
const char* preamble(bool gles, bool mediumColour) {
  if (!gles) return "#version 330 core\n#define BAIZE_COLOUR_PRECISION highp\n";
  return mediumColour ? "#version 300 es\n#define BAIZE_COLOUR_PRECISION mediump\n"
                      : "#version 300 es\n#define BAIZE_COLOUR_PRECISION highp\n";
}

const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// Blinn-Phong with the key and the fill light (each directional or a lamp whose light falls
// off with distance) and a hemisphere ambient around the equator colour. The cloth adds its
// nap and darkens where it meets the cushions; shiny materials reflect the room's cube map
// (or, without one, a made-up room: warm floor, bright ceiling) with a Fresnel rim.
// The cloth's part (BAIZE_CLOTH: the detail picture, the nap, the edge) and the cube map's
// (BAIZE_COAT) are compiled only into the
// programs that draw them: a software renderer runs both sides of every branch for every
// pixel, so a texture fetch behind a flag still costs every pixel of every mesh.
// BAIZE_BAKED is the variant for surfaces that never move (the cloth, the floor, the walls):
// the lamps' diffuse light, their falloff and the cushions' shade come from the surface's
// light map (engine/render/light_map.h, baked on the CPU with this shader's formulas), so
// it fetches one texel where the lit variant works out two lamps. Its BAIZE_SHINE form keeps
// the lamps' highlight per pixel for the glossy ones (the floor, the walls): the highlight
// moves with the eye, so no map can hold it.
//
// Precision: on a GPU, colour work is mediump, which a phone's GPU runs at twice the rate of
// highp (or in half the registers); only what holds world positions or texture coordinates
// over a large range is highp: vWorld, the camera and the lamps (differences of numbers near
// 50 would lose their last unit), and the repeated picture coordinates (the nap repeats 32
// times: mediump would leave a few steps per texel there). This cannot be measured here; it
// is what such GPUs reward. A software renderer gets highp throughout: Mesa's llvmpipe does
// not ignore mediump but converts to and from 16-bit floats around it, which made a frame
// of the table 2.5 times as dear. Desktop GL ignores the qualifiers.
const char* const kMeshFs = R"(
precision BAIZE_COLOUR_PRECISION float;
in highp vec3 vWorld;
in vec3 vNormal;
in highp vec2 vUv;
uniform sampler2D uMainTex;
uniform sampler2D uDetailTex;
uniform sampler2D uNapTex;
uniform samplerCube uEnv;
uniform vec4 uColor;
uniform highp vec4 uUvScale;
uniform highp vec2 uNapScale;
uniform highp vec4 uEdge;
uniform highp float uEdgeTop;
uniform int uFlags;
uniform highp vec3 uCamPos;
uniform highp vec4 uLight[2];
uniform vec3 uLightColor[2];
uniform highp vec3 uLightFall[2];
uniform highp vec3 uLightExtent[2];
uniform vec3 uAmbient;
uniform vec3 uShine;
#ifdef BAIZE_BAKED
uniform sampler2D uLightMap;
uniform highp vec4 uMapU;
uniform highp vec4 uMapV;
uniform float uMapRange;
#endif
out vec4 fragColor;
// Where light i comes from at this point, and how much of it arrives.
void lamp(int i, out vec3 l, out vec3 lc) {
  l = -uLight[i].xyz;
  float atten = 1.0;
  if (uLight[i].w > 0.5) {
    highp vec3 q = (uLight[i].xyz - vWorld) * uLightFall[i];
    atten = 1.0 / (1.0 + dot(q, q));
    // From the nearest point of the lamp's glowing box.
    l = normalize(clamp(vWorld, uLight[i].xyz - uLightExtent[i], uLight[i].xyz + uLightExtent[i]) - vWorld);
  }
  lc = uLightColor[i] * atten;
}
void main() {
  vec4 base = uColor;
  if ((uFlags & 2) != 0) base *= texture(uMainTex, vUv * uUvScale.xy);
#ifdef BAIZE_CLOTH
  if ((uFlags & 4) != 0) {
    vec4 d = texture(uDetailTex, vUv * uUvScale.zw);
    base.rgb *= mix(vec3(1.0), d.rgb, d.a);
  }
  if ((uFlags & 8) != 0) base.rgb *= 0.5 + texture(uNapTex, vUv * uNapScale).r;
#endif
  if ((uFlags & 1) != 0) { fragColor = base; return; }
#if !defined(BAIZE_BAKED) || defined(BAIZE_SHINE)
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCamPos - vWorld);
  vec3 highlight = vec3(0.0);
#endif
#ifdef BAIZE_BAKED
  vec4 baked = texture(uLightMap, vec2(dot(vWorld, uMapU.xyz) + uMapU.w, dot(vWorld, uMapV.xyz) + uMapV.w));
  vec3 col = base.rgb * (uAmbient * baked.a + baked.rgb * uMapRange);
#ifdef BAIZE_SHINE
  // The lamps' highlight on a glossy floor or wall moves with the eye: no map holds it.
  for (int i = 0; i < 2; ++i) {
    vec3 l, lc;
    lamp(i, l, lc);
    if (dot(n, l) > 0.0) highlight += lc * uShine.x * pow(max(dot(n, normalize(l + v)), 0.0), uShine.y);
  }
  col += highlight;
#endif
#else
  vec3 light = uAmbient * (0.8 + 0.2 * n.y);
  for (int i = 0; i < 2; ++i) {
    vec3 l, lc;
    lamp(i, l, lc);
    float ndl = max(dot(n, l), 0.0);
    // A softly wrapped terminator: the room's bounce light round the sides of a ball.
    light += lc * max((dot(n, l) + 0.35) / 1.35, 0.0);
    if (uShine.x > 0.0 && ndl > 0.0) {
      vec3 h = normalize(l + v);
      highlight += lc * uShine.x * pow(max(dot(n, h), 0.0), uShine.y);
    }
  }
  vec3 col = base.rgb * light;
#ifdef BAIZE_CLOTH
  if (uEdge.w > 0.0 && n.y > 0.5 && vWorld.y < uEdgeTop) {
    float d = max(min(uEdge.x - abs(vWorld.x), uEdge.y - abs(vWorld.z)), 0.0);
    col *= 1.0 - uEdge.w * exp(-d / uEdge.z);
  }
#endif
  if (uShine.z > 0.0) {
    vec3 r = reflect(-v, n);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    float k = clamp(uShine.z * (0.12 + 0.88 * fresnel), 0.0, 1.0);
#ifdef BAIZE_COAT
    {
      // A clear coat: the room in place of the colour, more of it towards the rim, so a ball
      // keeps its colour and its dark edge instead of a haze of the room added over both; the
      // lamps in it are far brighter than the map can hold and shine through at any angle.
      vec3 env = texture(uEnv, r).rgb;
      col = col * (1.0 - k) + env * k + max(env - 0.72, 0.0) * 6.0 * uShine.z * uShine.z;
    }
#else
    {
      float up = smoothstep(-0.3, 0.9, r.y);
      vec3 room = mix(vec3(0.20, 0.13, 0.08), vec3(0.85, 0.82, 0.76), up);
      col = mix(col, room * (0.5 + 0.5 * base.rgb) + col * 0.3, k);
    }
#endif
  }
  col += highlight;
#endif
  // A soft shoulder over 0.8: a white ball's top under the lamp keeps its shape instead of
  // clipping flat, and its highlight stays the brightest thing on it.
  vec3 over = max(col - 0.8, 0.0);
  col = min(col, 0.8) + 0.2 * (1.0 - exp(-over * 5.0));
  fragColor = vec4(col, base.a);
}
)";

// A ball's shadow on the cloth: a dark contact core right under it inside a soft penumbra.
const char* const kShadowFs = R"(
precision BAIZE_COLOUR_PRECISION float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform float uStrength;
uniform vec2 uCore;
out vec4 fragColor;
void main() {
  float d = length(vUv * 2.0 - 1.0);
  float soft = 1.0 - smoothstep(0.0, 1.0, d);
  soft = uStrength * soft * soft * (3.0 - 2.0 * soft);
  float core = uCore.y * (1.0 - smoothstep(uCore.x * 0.3, uCore.x, d));
  fragColor = vec4(0.0, 0.0, 0.0, max(soft, core));
}
)";

const char* const kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A five-pointed star with a soft glow round its centre.
const char* const kParticleFs = R"(
precision BAIZE_COLOUR_PRECISION float;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float r = length(p);
  float ang = atan(p.y, p.x);
  float edge = 0.38 + 0.62 * pow(0.5 + 0.5 * cos(5.0 * ang), 4.0);
  float star = 1.0 - smoothstep(edge * 0.8, edge, r);
  float glow = pow(max(1.0 - r, 0.0), 2.0) * 0.6;
  float a = clamp(star + glow, 0.0, 1.0) * vColor.a;
  fragColor = vec4(mix(vColor.rgb, vec3(1.0), star * 0.4), a);
}
)";

const char* const kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Picture coordinates into the text atlas are highp: mediump would miss by a texel there.
const char* const kUiFs = R"(
precision BAIZE_COLOUR_PRECISION float;
in highp vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// One triangle covering the screen, made from the vertex number alone.
const char* const kFullscreenVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The full-screen passes read the scene at its pixels: their coordinates are highp.
const char* const kCopyFs = R"(
precision BAIZE_COLOUR_PRECISION float;
in highp vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

// Nine taps of a Gaussian along one axis; two passes make the separable blur.
const char* const kBlurFs = R"(
precision BAIZE_COLOUR_PRECISION float;
in highp vec2 vUv;
uniform sampler2D uTex;
uniform highp vec2 uStep;
out vec4 fragColor;
void main() {
  float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
  vec4 c = texture(uTex, vUv) * w[0];
  for (int i = 1; i < 5; ++i) {
    vec2 o = uStep * float(i);
    c += (texture(uTex, vUv + o) + texture(uTex, vUv - o)) * w[i];
  }
  fragColor = c;
}
)";

// Edge smoothing after the scene (the well-known fast approximate method): where the
// luminance of the four diagonal neighbours spans a visible edge, the pixel is averaged
// along the edge's direction; flat areas leave after five taps.
const char* const kFxaaFs = R"(
precision BAIZE_COLOUR_PRECISION float;
in highp vec2 vUv;
uniform sampler2D uTex;
uniform highp vec2 uStep;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 rgbM = texture(uTex, vUv).rgb;
  float lNW = luma(texture(uTex, vUv + vec2(-0.5, 0.5) * uStep).rgb);
  float lNE = luma(texture(uTex, vUv + vec2(0.5, 0.5) * uStep).rgb);
  float lSW = luma(texture(uTex, vUv + vec2(-0.5, -0.5) * uStep).rgb);
  float lSE = luma(texture(uTex, vUv + vec2(0.5, -0.5) * uStep).rgb);
  float lM = luma(rgbM);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.0312, lMax * 0.125)) { fragColor = vec4(rgbM, 1.0); return; }
  vec2 dir = vec2((lSW + lSE) - (lNW + lNE), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcpMin, -8.0, 8.0) * uStep;
  vec3 rgbA = 0.5 * (texture(uTex, vUv - dir / 6.0).rgb + texture(uTex, vUv + dir / 6.0).rgb);
  vec3 rgbB = rgbA * 0.5 + 0.25 * (texture(uTex, vUv - dir * 0.5).rgb + texture(uTex, vUv + dir * 0.5).rgb);
  float lB = luma(rgbB);
  fragColor = vec4((lB < lMin || lB > lMax) ? rgbA : rgbB, 1.0);
}
)";

}  // namespace engine::shaders
