/*
 * Builds GLSL source for drawing without a material shader of its own: two vertex programs, for
 * world and for screen vertices, and one pixel program that evaluates up to eight texture stages.
 * The texts are put together from a version line, a stage define, the shared register header and a
 * body, and are returned for the caller to compile. The ff values and WritePixel are not declared
 * in the bodies, so the bodies depend on the header's names.
 */
#include "gfxdevice/fixedfunctionprograms.h"

#include "gfxdevice/shaderregisters.h"

namespace {

// The order is fixed: GLSL wants #version ahead of other code, and the stage define must precede
// the header, which tests it.
std::string Program(const char* stage, const char* body) {
  std::string text = "#version 450 core\n";
  text += stage;
  text += ShaderRegisterHeader();
  text += body;
  return text;
}

constexpr const char* kVertexStage = "#define VELORA_VERTEX_PROGRAM 1\n";
constexpr const char* kPixelStage = "#define VELORA_PIXEL_PROGRAM 1\n";

// Fog falls linearly with view depth: with x = 10 and y = 110 a vertex at depth 60 gets (110 - 60)
// / 100 = 0.5. Equal limits would divide by zero, so they give 1.
constexpr const char* kWorldVertex = R"(
void main() {
  vec4 viewPosition = ffView * (ffWorld * vec4(inPosition, 1.0));
  gl_Position = ffProjection * viewPosition;
  vDiffuse = inDiffuse;
  vSpecular = inSpecular;
  vTex01 = vec4(inTex0, inTex1);
  vTex23 = vec4(inTex2, inTex3);
  float span = ffFogParams.y - ffFogParams.x;
  vFog = span != 0.0 ? (ffFogParams.y - viewPosition.z) / span : 1.0;
}
)";

// Screen vertices: x and y in pixels, z, and the reciprocal of w.
constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec4 inScreen;
layout(location = 2) in vec4 inColour;
layout(location = 8) in vec3 inScreenTex;
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) out vec4 vDiffuse;
layout(location = 1) out vec4 vSpecular;
layout(location = 2) out vec4 vTex01;
layout(location = 3) out vec4 vTex23;
layout(location = 4) out float vFog;
void main() {
  float w = inScreen.w != 0.0 ? 1.0 / inScreen.w : 1.0;
  vec2 ndc = vec2((inScreen.x - ffViewport.x) / ffViewport.z * 2.0 - 1.0,
                  1.0 - (inScreen.y - ffViewport.y) / ffViewport.w * 2.0);
  gl_Position = vec4(ndc, inScreen.z, 1.0) * w;
  vDiffuse = inColour;
  vSpecular = vec4(0.0);
  vTex01 = vec4(inScreenTex.xy, 0.0, 0.0);
  vTex23 = vec4(0.0);
  vFog = 1.0;
}
)";

// Each stage feeds its clamped result to the next as current, and the first colour operation of 1
// or less ends the chain. An alpha operation of 1 or less keeps the previous alpha. Argument 18 is
// 16 + 2, the complement of the texture. Coordinate sets are packed four to a vector, so stage 5
// reads ffTexCoords[1][1]. Specular is added after the last stage, so no stage scales it.
constexpr const char* kPixel = R"(
layout(binding = 4) uniform sampler2D tex4;
layout(binding = 5) uniform sampler2D tex5;
layout(binding = 6) uniform sampler2D tex6;
layout(binding = 7) uniform sampler2D tex7;

vec2 Coordinates(int set) {
  if (set == 0) return vTex01.xy;
  if (set == 1) return vTex01.zw;
  if (set == 2) return vTex23.xy;
  return vTex23.zw;
}

vec4 Sample(int stage, vec2 uv) {
  switch (stage) {
    case 0: return texture(tex0, uv);
    case 1: return texture(tex1, uv);
    case 2: return texture(tex2, uv);
    case 3: return texture(tex3, uv);
    case 4: return texture(tex4, uv);
    case 5: return texture(tex5, uv);
    case 6: return texture(tex6, uv);
    default: return texture(tex7, uv);
  }
}

// Arguments: 0 diffuse, 1 current, 2 texture, 3 texture factor, 4 specular,
// 5 temporary; 0x10 takes the complement, 0x20 the alpha everywhere.
vec4 Argument(int arg, vec4 current, vec4 sampled, vec4 temporary) {
  int which = arg & 15;
  vec4 v = which == 0 ? vDiffuse : which == 1 ? current : which == 2 ? sampled
         : which == 3 ? ffTextureFactor : which == 4 ? vSpecular : temporary;
  if ((arg & 16) != 0) v = vec4(1.0) - v;
  if ((arg & 32) != 0) v = vec4(v.a);
  return v;
}

vec4 Operation(int op, vec4 a1, vec4 a2, vec4 a0, vec4 current, vec4 sampled) {
  switch (op) {
    case 2: return a1;
    case 3: return a2;
    case 4: return a1 * a2;
    case 5: return 2.0 * a1 * a2;
    case 6: return 4.0 * a1 * a2;
    case 7: return a1 + a2;
    case 8: return a1 + a2 - 0.5;
    case 9: return 2.0 * (a1 + a2 - 0.5);
    case 10: return a1 - a2;
    case 11: return a1 + a2 - a1 * a2;
    case 12: return mix(a2, a1, vDiffuse.a);
    case 13: return mix(a2, a1, sampled.a);
    case 14: return mix(a2, a1, ffTextureFactor.a);
    case 16: return mix(a2, a1, current.a);
    case 24: return vec4(clamp(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5), 0.0, 1.0));
    case 25: return a0 + a1 * a2;
    case 26: return mix(a2, a1, a0);
    default: return a1;
  }
}

void main() {
  vec4 current = vDiffuse;
  vec4 temporary = vec4(0.0);
  for (int stage = 0; stage < 8; ++stage) {
    ivec4 colour = ffColourOps[stage];
    if (colour.x <= 1) break;
    ivec4 alpha = ffAlphaOps[stage];
    // A stage without a texture reads white, so that untextured surfaces
    // keep their vertex colours.
    vec4 sampled = vec4(1.0);
    if ((ffTextured.x & (1 << stage)) != 0) sampled = Sample(stage, Coordinates(ffTexCoords[stage / 4][stage % 4] & 3));
    vec4 rgb = Operation(colour.x, Argument(colour.y, current, sampled, temporary),
                         Argument(colour.z, current, sampled, temporary),
                         Argument(colour.w, current, sampled, temporary), current, sampled);
    float a = current.a;
    if (alpha.x > 1) {
      a = Operation(alpha.x, Argument(alpha.y, current, sampled, temporary),
                    Argument(alpha.z, current, sampled, temporary),
                    Argument(alpha.w, current, sampled, temporary), current, sampled).a;
    }
    current = clamp(vec4(rgb.rgb, a), 0.0, 1.0);
  }
  if (ffAlpha.w != 0) current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);
  WritePixel(current, vFog);
}
)";

}  // namespace

std::string FixedFunctionWorldVertexSource() { return Program(kVertexStage, kWorldVertex); }

// Pixels become clip coordinates with y turned over, so x = 400 in an 800 wide viewport starting
// at 0 gives 0. The body multiplies the position by w, which the hardware divides out again; the
// point stays put while texture coordinates are interpolated in perspective.
std::string FixedFunctionScreenVertexSource() {
  // The screen program declares its own inputs: the header's are those of
  // world vertices.
  std::string text = "#version 450 core\n";
  // Everything from the marker on is cut, so no stage define is needed. The marker must match the
  // header's text exactly: if it were not found, find would return npos and substr would take the
  // whole header.
  text += ShaderRegisterHeader().substr(0, ShaderRegisterHeader().find("#ifdef VELORA_VERTEX_PROGRAM"));
  text += kScreenVertex;
  return text;
}

std::string FixedFunctionPixelSource() { return Program(kPixelStage, kPixel); }
