#pragma once
// What the device reads of a particle system: the section that holds its
// quads, the shader they are drawn with, whether they are seen from one side
// only, and how many particles are alive with their vertices and indices
// each. The live ones come first in the section.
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
