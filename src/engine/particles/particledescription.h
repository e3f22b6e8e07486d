#pragma once
// ParticleDescription: what the special effects ask of a particle system
// before it is built: its shape and modes, name, emitter count, the mesh
// file of mesh particles, material flags and words, colour, the blend word
// (source in the low half, destination in the high half), two stage values,
// the texture, environment-map and material names and an optional shader.
#include <array>
#include <cstddef>
#include <cstdint>

struct ParticleDescription {
  static constexpr std::size_t kNameSize = 32;
  static constexpr std::size_t kMeshNameSize = 256;
  static constexpr std::size_t kShaderNameSize = 64;

  // Shape and mode bits.
  static constexpr std::uint32_t kPlane = 0x1;
  static constexpr std::uint32_t kKvm = 0x8;
  static constexpr std::uint32_t kFaceViewer = 0x10;
  static constexpr std::uint32_t kFaceViewerUpright = 0x20;
  static constexpr std::uint32_t kPerParticleData = 0x200;
  static constexpr std::uint32_t kEmitterBlocks = 0x400;
  static constexpr std::uint32_t kSingleSided = 0x800;
  static constexpr std::uint32_t kKeptBit = 0x1000;
  static constexpr std::uint32_t kNamedShader = 0x2000;
  // Material flags.
  static constexpr std::uint32_t kAlphaBlended = 0x20;
  static constexpr std::uint32_t kUnlit = 0x4;

  std::uint32_t flags = 0;
  std::array<char, kNameSize> name{};
  std::int32_t count = 0;
  // The emitters' scale and a range; the engine keeps them for the owner.
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  float range = 100.0f;
  std::array<char, kMeshNameSize> meshName{};
  std::uint32_t materialFlags = 0;
  std::uint32_t materialWord = 0;
  std::uint32_t colour = 0xFFFFFFFFu;
  std::uint32_t blend = 2u | (1u << 16);
  std::array<std::int32_t, 2> stageValues{0, 3};
  std::array<char, kNameSize> textureName{};
  std::array<char, kNameSize> environmentMapName{};
  std::array<char, kNameSize> materialName{};
  std::array<char, kShaderNameSize> shaderName{};
};

// Every field back to its default.
inline void InitParticleDescription(ParticleDescription& description) { description = ParticleDescription{}; }
