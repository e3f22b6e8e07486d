#pragma once
// The contract between the device and every GLSL program: the register
// blocks (vertex registers vc[256] with the integer register i0, pixel
// registers pc[8]), the fixed-function block the emulation and fog read,
// the texture samplers and the values passed from vertex to pixel program.
// Programs take it with: #include "VELORAREGISTERS.GLSLH".
#include <cstdint>
#include <string_view>

inline constexpr std::string_view kShaderRegisterHeaderName = "VELORAREGISTERS.GLSLH";
std::string_view ShaderRegisterHeader();

// Uniform-block binding points.
inline constexpr int kVertexRegisterBinding = 0;
inline constexpr int kPixelRegisterBinding = 1;
inline constexpr int kFixedFunctionBinding = 2;

// The vertex register block as GL lays it out (std140): 256 four-float
// registers, then i0.
inline constexpr std::size_t kVertexRegisterBytes = 256 * 16 + 16;
inline constexpr std::size_t kIntegerRegisterOffset = 256 * 16;
inline constexpr std::size_t kPixelRegisterBytes = 8 * 16;

// The fixed-function block (std140): transforms as stored (rows), the
// viewport, texture factor, fog, alpha test and the eight stages.
struct FixedFunctionBlock {
  float world[16];
  float view[16];
  float projection[16];
  float viewport[4];       // left, top, width, height
  float textureFactor[4];  // r, g, b, a
  float fogColour[4];
  float fogParams[4];       // start, end, density, on (1) or off (0)
  std::int32_t alpha[4];    // test on, reference, compare function, specular on
  std::int32_t colourOps[8][4];  // operation, argument 1, argument 2, argument 0
  std::int32_t alphaOps[8][4];
  std::int32_t texCoords[2][4];  // coordinate set of stage n at [n / 4][n % 4]
  std::int32_t textured[4];      // x: a bit per stage with a texture bound
};
static_assert(sizeof(FixedFunctionBlock) == 576);
