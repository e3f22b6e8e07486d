#pragma once
// ParticleSystem: a set of emitters (one quad each, four corners) made from
// a ParticleSystemDesc. This form keeps everything in memory and draws
// nothing yet: which emitters are claimed, their positions, scales and
// colours, and the corners written directly (marks, streaks, debris).
// Emitters not claimed ignore every write, as the drawing would skip them.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/particles/particlesystemdesc.h"

struct ParticleCorner {
  std::array<float, 3> position{};
  std::uint32_t colour = 0;
};

struct ParticleEmitter {
  bool claimed = false;
  std::array<float, 3> position{};
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  std::uint32_t colour = 0xFFFFFFFFu;
  std::array<ParticleCorner, 4> corners{};
};

class ParticleSystem {
 public:
  // Draw-sorting bias honoured up to this value.
  static constexpr std::int32_t kMaxDrawBias = 15;

  explicit ParticleSystem(const ParticleSystemDesc& description);

  // Null when n is outside the emitters.
  ParticleEmitter* Emitter(std::int32_t n);
  const ParticleEmitter* Emitter(std::int32_t n) const;
  std::int32_t ClaimedCount() const;

  ParticleSystemDesc desc;
  std::vector<ParticleEmitter> emitters;
  std::int32_t drawBias = 0;  // 0: no biasing
};

// Builds a system with as many emitters as the description asks for and
// answers 0. It fails (-1, out left null, the engine's error text set) when
// fewer than one emitter is asked for, or when its texture, or its mesh for
// mesh particles, is in no search folder and no open archive.
int CreateParticleSystem(std::unique_ptr<ParticleSystem>& out, const ParticleSystemDesc& description);
void DestroyParticleSystem(std::unique_ptr<ParticleSystem>& system);

// Emitter n in use (drawn) or free.
void ClaimParticleEmitter(ParticleSystem* system, std::int32_t n);
void ReleaseParticleEmitter(ParticleSystem* system, std::int32_t n);
// A corner's position and colour, or only its colour (corner 0..3).
void SetParticleData(ParticleSystem* system, std::int32_t n, std::int32_t corner, float x, float y, float z,
                     std::uint32_t colour);
void SetParticleValue(ParticleSystem* system, std::int32_t n, std::int32_t corner, std::uint32_t colour);
void SetParticleEmitterPosition(ParticleSystem* system, std::int32_t n, float x, float y, float z);
void SetParticleEmitterScale(ParticleSystem* system, std::int32_t n, float x, float y, float z);
void SetParticleEmitterColour(ParticleSystem* system, std::int32_t n, std::uint32_t colour);
// Values outside 0..kMaxDrawBias are ignored.
void SetParticleDrawBias(ParticleSystem* system, std::int32_t bias);
