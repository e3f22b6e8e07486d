#pragma once
// Particle: one emitter's worth of a reaction: when it was born and dies,
// its envelope, where it started and how it moves, and (for marks) the
// opacities its corners fade from.
#include <cstdint>

#include "foundation/math/vector3.h"

class DebrisBody;
class Reaction;

struct Particle {
  // Death of marks that only ring reuse removes.
  static constexpr float kNever = 3.4028235e38f;
  // Ground plane of a particle with no ground under it.
  static constexpr float kNoGround = -3.4028235e38f;

  // Draws lifetime, envelope, opacity, size factor and direction from the
  // shared random tables, in a fixed order.
  void Randomize(const Reaction& reaction);

  std::int32_t emitter = 0;
  std::int32_t liveIndex = -1;  // -1: not live
  float birth = 0.0f;
  float death = 0.0f;
  float lifetime = 0.0f;
  float timeScale = 1.0f;
  float attackEnd = 0.0f;
  float sustainEnd = 0.0f;
  float decayEnd = 0.0f;
  float inverseAttack = 0.0f;
  float inverseDecay = 0.0f;
  float opacity = 0.0f;  // peak, 0..255
  DebrisBody* body = nullptr;
  Vector3 position;
  Vector3 velocity;
  std::int32_t owner = -1;  // -1: no flow
  Vector3 direction;
  Vector3 groundNormal{0.0f, 1.0f, 0.0f};
  std::uint32_t colour = 0x00FFFFFFu;
  float groundPlane = kNoGround;
  float sizeFactor = 1.0f;
  // Wet skids: start opacities (0..1) of the new and the old end.
  float newEndOpacity = 0.0f;
  float oldEndOpacity = 0.0f;
};
