#pragma once
// ParticleEmitter: one copy of a particle system's geometry: whether it is
// active and where it sits in the packed active list, its colour
// multiplier, its distance key for back-to-front drawing, its frame, and
// its own block of vertices in per-particle data mode.
#include <cstdint>

#include "foundation/math/transform.h"

struct ParticleEmitter {
  static constexpr std::uint32_t kActive = 0x100;
  static constexpr std::uint32_t kMoved = 0x10000;
  static constexpr std::uint32_t kTurned = 0x40000;

  std::uint32_t flags = 0;
  std::int32_t slot = -1;
  std::uint32_t word = 0;
  std::uint32_t colour = 0xFFFFFFFFu;
  float sortKey = 0.0f;
  Transform transform;
  std::uint8_t* block = nullptr;

  bool Active() const { return (flags & kActive) != 0; }
};
