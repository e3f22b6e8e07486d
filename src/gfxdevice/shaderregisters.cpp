/*
 * Holds the GLSL text that vertex and pixel programs share, and hands it out as one constant
 * string. The text declares three uniform blocks for both kinds of program, then uses
 * VELORA_VERTEX_PROGRAM to choose between vertex inputs and pixel samplers. The same five varyings
 * are declared as outputs on one side and inputs on the other, so their locations agree. A pixel
 * program ends in WritePixel, which tests alpha before it applies fog.
 */
#include "gfxdevice/shaderregisters.h"

namespace {

// Block layouts and bindings must stay in step with the C++ constants and FixedFunctionBlock:
// under std140 the third block takes 576 bytes. The text has no #version line, and GLSL allows one
// only ahead of all but comments and blanks, so it must come before this text. In AlphaPasses, an
// alpha of 0.5 becomes int(127.5 + 0.5) = 128 before it is compared with the reference.
constexpr std::string_view kHeader = R"(// Registers and values shared by the device and its programs.
layout(std140, binding = 0) uniform VertexRegisters {
  vec4 vc[256];
  ivec4 i0;
};
layout(std140, binding = 1) uniform PixelRegisters {
  vec4 pc[8];
};
layout(std140, binding = 2) uniform FixedFunction {
  mat4 ffWorld;
  mat4 ffView;
  mat4 ffProjection;
  vec4 ffViewport;
  vec4 ffTextureFactor;
  vec4 ffFogColour;
  vec4 ffFogParams;
  ivec4 ffAlpha;
  ivec4 ffColourOps[8];
  ivec4 ffAlphaOps[8];
  ivec4 ffTexCoords[2];
  ivec4 ffTextured;
};
#ifdef VELORA_VERTEX_PROGRAM
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inDiffuse;
layout(location = 3) in vec4 inSpecular;
layout(location = 8) in vec2 inTex0;
layout(location = 9) in vec2 inTex1;
layout(location = 10) in vec2 inTex2;
layout(location = 11) in vec2 inTex3;
out gl_PerVertex { vec4 gl_Position; };
#define VARYING out
#else
layout(binding = 0) uniform sampler2D tex0;
layout(binding = 1) uniform sampler2D tex1;
layout(binding = 2) uniform sampler2D tex2;
layout(binding = 3) uniform sampler2D tex3;
layout(location = 0) out vec4 outColour;
#define VARYING in
#endif
layout(location = 0) VARYING vec4 vDiffuse;
layout(location = 1) VARYING vec4 vSpecular;
layout(location = 2) VARYING vec4 vTex01;
layout(location = 3) VARYING vec4 vTex23;
layout(location = 4) VARYING float vFog;
#undef VARYING

// A point through four registers holding a matrix's rows (row vector times
// matrix).
vec4 RowTransform(vec4 p, int first) {
  return p.x * vc[first] + p.y * vc[first + 1] + p.z * vc[first + 2] + p.w * vc[first + 3];
}

// The fog factor of a distance from c9: 1 clear, 0 fully fogged.
float FogFactor(float distance) {
  return clamp(vc[9].y - distance * vc[9].x, 0.0, 1.0);
}

// The fog the device has switched on, over a program's colour.
vec4 ApplyFog(vec4 colour, float factor) {
  if (ffFogParams.w == 0.0) return colour;
  return vec4(mix(ffFogColour.rgb, colour.rgb, clamp(factor, 0.0, 1.0)), colour.a);
}

#ifndef VELORA_VERTEX_PROGRAM
// The device's alpha test (reference 0..255, compare function 1 never ...
// 8 always) on a pixel's alpha.
bool AlphaPasses(float alpha) {
  if (ffAlpha.x == 0) return true;
  int value = int(alpha * 255.0 + 0.5);
  int reference = ffAlpha.y;
  switch (ffAlpha.z) {
    case 1: return false;
    case 2: return value < reference;
    case 3: return value == reference;
    case 4: return value <= reference;
    case 5: return value > reference;
    case 6: return value != reference;
    case 7: return value >= reference;
    default: return true;
  }
}

// A stage's texture, or white when no texture is bound to the stage (so
// that untextured surfaces keep their vertex colours).
vec4 StageTexture(int stage, sampler2D map, vec2 uv) {
  return (ffTextured.x & (1 << stage)) != 0 ? texture(map, uv) : vec4(1.0);
}

// A program's final colour: alpha-tested, then fogged.
void WritePixel(vec4 colour, float fog) {
  if (!AlphaPasses(colour.a)) discard;
  outColour = ApplyFog(colour, fog);
}
#endif
)";

}  // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view ShaderRegisterHeader() { return kHeader; }
