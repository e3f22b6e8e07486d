#pragma once
// ParticleSystemDesc: how a reaction's particles look, in the form the scene
// engine takes when it makes the particle system: shapes, shading, pixel
// flags, colours, blending and the names of the mesh, texture, environment
// map and material.
#include <array>
#include <cstdint>

struct ParticleSystemDesc {
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::size_t kMeshNameSize = 256;

  std::uint32_t shapeFlags = 0;
  std::array<char, kNameSize> name{};
  std::int32_t count = 0;
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::array<char, kMeshNameSize> meshName{};
  std::uint32_t shadingFlags = 0;
  std::uint32_t pixelFlags = 0;
  std::uint32_t colour = 0xFFFFFFFFu;
  // Two blend modes packed in one word: low half for the source, high half
  // for the destination.
  std::uint32_t blend = 2u | (1u << 16);
  std::uint32_t chromaColour = 0;
  std::uint32_t chromaLevel = 3;
  float range = 100.0f;
  std::array<char, kNameSize> textureName{};
  std::array<char, kNameSize> environmentMapName{};
  std::array<char, kNameSize> materialName{};
};
