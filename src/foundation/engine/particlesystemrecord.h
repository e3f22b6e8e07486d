#pragma once
// A particle system as the device draws it: which section carries the
// copies and which shader draws them, whether their backs are culled, and
// the count of active copies with the vertices and indices each one uses.
// The active copies sit at the front of the section. The scene engine's
// particle system is built on it, and a scene owns its systems through it.
#include <cstdint>

struct DeviceSection;
struct Shader;

struct ParticleSystemRecord {
  static constexpr std::uint32_t kOneSided = 0x800;

  ParticleSystemRecord() = default;
  virtual ~ParticleSystemRecord() = default;
  ParticleSystemRecord(const ParticleSystemRecord&) = default;
  ParticleSystemRecord& operator=(const ParticleSystemRecord&) = default;

  std::uint32_t flags = 0;
  DeviceSection* section = nullptr;
  Shader* shader = nullptr;
  std::int32_t activeCount = 0;
  std::int32_t verticesPerEmitter = 4;
  std::int32_t indicesPerEmitter = 6;
};
