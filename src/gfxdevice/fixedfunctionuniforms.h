#pragma once
// The render states a GL core profile has no switch for (alpha test, fog,
// texture factor, specular, shading, lighting and material sources): the
// device keeps them here, as the values its fixed-function emulation
// shaders read as uniforms.
#include <cstdint>

struct FixedFunctionUniforms {
  std::uint32_t alphaTest = 0;
  std::uint32_t alphaRef = 0;
  std::uint32_t alphaFunc = 8;  // always
  std::uint32_t fogEnable = 0;
  std::uint32_t fogColour = 0;  // 0xRRGGBB
  float fogStart = 0.0f;
  float fogEnd = 1.0f;
  float fogDensity = 1.0f;
  std::uint32_t fogVertexMode = 0;
  std::uint32_t fogTableMode = 0;
  std::uint32_t textureFactor = 0xFFFFFFFF;
  std::uint32_t specular = 0;
  std::uint32_t shadeMode = 2;
  std::uint32_t lighting = 0;
  std::uint32_t colourVertex = 0;
  std::uint32_t normalizeNormals = 0;
  std::uint32_t clipping = 1;
  std::uint32_t materialSources[4] = {1, 2, 1, 0};  // diffuse, specular, ambient, emissive
  // Material colours (r, g, b, a): diffuse, ambient, specular, emissive;
  // and the specular power.
  float materialColours[4][4] = {};
  float materialPower = 0.0f;
  // The texture-stage block: per stage its colour and alpha operations and
  // arguments and its coordinate set; how many values were sent to it.
  std::uint32_t stageValues[8][8] = {};
  std::int32_t texCoordIndices[8] = {};
  std::uint64_t stageSends = 0;
};
