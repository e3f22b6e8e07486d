#pragma once
// The device's shader levels from the vertex and pixel shader version words
// of the hardware and the device flags that cap them.
#include <cstdint>

struct ShaderLevels {
  std::int32_t vertex = 8;
  std::int32_t pixel = 1024;
  std::int32_t combined = 1032;
  bool softwareVertexPrograms = false;  // device flag 0x80
  bool ok = true;                       // false: a pair the engine cannot use
};

// Version words: 0xFFFE0000 | major << 8 | minor for vertex shaders,
// 0xFFFF0000 | ... for pixel shaders. Flags: the device flag word (0x4, 0x8,
// 0x10 cap the levels).
ShaderLevels ChooseShaderLevels(std::uint32_t vertexVersion, std::uint32_t pixelVersion, std::uint32_t flags);

// The version words a GL 4.5 core context stands for: 2.0 and 2.0.
inline constexpr std::uint32_t kGlVertexShaderVersion = 0xFFFE0200;
inline constexpr std::uint32_t kGlPixelShaderVersion = 0xFFFF0200;
