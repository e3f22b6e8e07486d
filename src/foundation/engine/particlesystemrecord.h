#pragma once
// A particle system as the device draws it: which section carries the
// quads and which shader draws them, whether their backs are culled, and
// the count of living particles with the vertices and indices each one
// uses. The living particles sit at the front of the section.
#include <cstdint>

struct DeviceSection;
struct Shader;

struct ParticleSystemRecord {
  static constexpr std::uint32_t kOneSided = 0x800;

  DeviceSection* section = nullptr;
  Shader* shader = nullptr;
  std::uint32_t flags = 0;
  std::int32_t liveCount = 0;
  std::int32_t verticesPerParticle = 4;
  std::int32_t indicesPerParticle = 6;
};
