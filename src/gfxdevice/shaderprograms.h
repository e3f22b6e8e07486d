#pragma once
// The device's vertex and pixel programs: what a shader description file
// names for one pass. A program without code is drawn through the device's
// fixed-function emulation.
#include <cstdint>
#include <string>
#include <vector>

// Constant sets a vertex program asks for (what each uploads: the device's
// constant code).
namespace vertexconstants {
inline constexpr std::uint32_t kViewProjection = 0x1;
inline constexpr std::uint32_t kWorld = 0x2;
inline constexpr std::uint32_t kMaterialLight = 0x8;
inline constexpr std::uint32_t kDefault = 0xF;
inline constexpr std::uint32_t kFog = 0x10;
inline constexpr std::uint32_t kOmniLight = 0x20;
inline constexpr std::uint32_t kSpotLight = 0x40;
inline constexpr std::uint32_t kBones = 0x80;
inline constexpr std::uint32_t kBumpMap = 0x100;
inline constexpr std::uint32_t kShadowDraw = 0x200;
inline constexpr std::uint32_t kShadowProject = 0x400;
inline constexpr std::uint32_t kTextureProject = 0x800;
inline constexpr std::uint32_t kUserDefined = 0x1000;
// Not a set: asks ApplyConstants for the mirrored (reflection) transforms.
inline constexpr std::uint32_t kReflection = 0x80000000;
}  // namespace vertexconstants

namespace pixelconstants {
inline constexpr std::uint32_t kLighting = 0x10000;
inline constexpr std::uint32_t kShadowProject = 0x20000;
inline constexpr std::uint32_t kSpecularPower = 0x40000;
inline constexpr std::uint32_t kCubeMapBlend = 0x100000;
inline constexpr std::uint32_t kBumpScale = 0x200000;
inline constexpr std::uint32_t kReflectionEnhance = 0x400000;
inline constexpr std::uint32_t kSpecial1 = 0x1000000;
}  // namespace pixelconstants

// One texture stage of a pixel program.
struct PixelStage {
  std::int32_t sampler = 0;
  // Address modes for U, V and W: 0 wrap, 1 clamp, 2 mirror.
  std::int32_t address[3] = {};
  std::int32_t mipFilter = 0;
  float mipBias = 0.0f;
  bool trilinear = true;
  std::int32_t mapKind = 1;
  std::int32_t blendKind = 4;
  bool lerp = false;
  bool mipmap = true;
};

struct VertexProgram {
  static constexpr std::size_t kNameLimit = 63;
  std::string name;
  std::string description;
  std::int32_t levelCode = 0;
  std::uint32_t constantFlags = 0;
  // The program text the device builds (empty: no code, drawn through the
  // emulation) and the device's object for it (0: none).
  std::string code;
  unsigned deviceObject = 0;
  bool HasCode() const { return !code.empty(); }
};

struct PixelProgram {
  std::string name;
  std::string description;
  std::int32_t levelCode = 0;
  std::uint32_t constantFlags = 0;
  // Three stage numbers packed a byte each: the blend stage lowest, then
  // the bump stage, then the reflection stage.
  std::uint32_t stageWord = 0;
  std::vector<PixelStage> stages;
  std::string code;
  unsigned deviceObject = 0;
  bool HasCode() const { return !code.empty(); }
  std::int32_t LerpStage() const { return static_cast<std::int32_t>(stageWord & 0xFF); }
  std::int32_t BumpStage() const { return static_cast<std::int32_t>(stageWord >> 8 & 0xFF); }
  std::int32_t ReflectionStage() const { return static_cast<std::int32_t>(stageWord >> 16 & 0xFF); }
};

// A macro a program is built with: name and value, each at most 31
// characters; a program takes at most 32.
struct ShaderMacro {
  static constexpr std::size_t kTextLimit = 31;
  static constexpr std::size_t kMaxMacros = 32;
  std::string name;
  std::string value;
};
