// Emitters of smoke, dust, dirt and flames (puffs) and of spray and splash.
#include <algorithm>
#include <cmath>

#include "world/terrain/effectsground.h"
#include "world/terrain/effectsrandom.h"
#include "world/terrain/reaction.h"

namespace {

// Birth, envelope speed, death and owner of a puff or spray particle.
void StartParticle(Particle& particle, float time, float timeScale, std::int32_t owner) {
  particle.birth = time;
  particle.timeScale = timeScale;
  // The time scale speeds up the envelope, so it divides the life: a decayEnd of 9 at scale 2
  // means death after 4.5. It must not be zero.
  particle.death = time + particle.decayEnd / timeScale;
  particle.owner = owner;
}

// The colour written is white with a zero alpha byte, so a reused emitter does not keep its former
// opacity at the new place.
void ShowEmitter(ParticleSystem* system, const Particle& particle, const std::array<float, 3>& scale) {
  SetParticleEmitterPosition(system, particle.emitter, particle.position.x, particle.position.y,
                             particle.position.z);
  SetParticleEmitterScale(system, particle.emitter, scale[0], scale[1], scale[2]);
  SetParticleEmitterValue(system, particle.emitter, 0x00FFFFFFu);
}

}  // namespace

void Reaction::EmitPuff(float time, const Vector3& position, const Vector3& velocity, float intensity,
                        const HatPolygon* hint, std::int32_t mode, std::int32_t owner, float timeScale) {
  // NextParticle indexes the ring without a check, so an empty reaction has to leave here.
  if (capacity <= 0) return;
  Particle& particle = NextParticle();
  StartParticle(particle, time, timeScale, owner);
  particle.position = position;
  particle.velocity = velocity;
  particle.opacity = (190.0f + 64.0f * EffectsUnit()) * intensity;

  float ground = position.y - 0.25f;
  EffectsGroundUnder(position, hint, ground, particle.groundNormal);
  // The centre must climb at half the rate at which the height grows for the lower edge to stay
  // put: growth 2 with size factor 1 needs a rise of 1.
  const float rise = particle.sizeFactor * growth[1] * 0.5f;
  if (mode == 1) {
    // A wheel's puff keeps its base on the ground while it grows.
    particle.position.y = ground + scale[1] * 0.5f;
    particle.velocity.y = rise;
  } else {
    const float base = ground + scale[1] * 0.5f;
    particle.position.y = std::max(particle.position.y, base);
    const float life = particle.decayEnd / timeScale;
    // The upward speed is at least what brings the centre to base + rise * life by the end, and
    // height already in hand counts towards it. With 3 above the base, a life of 6 and a rise of
    // 1, the least speed is 1 - 3/6 = 0.5, and 3 + 0.5 * 6 = 6.
    particle.velocity.y = std::max(particle.velocity.y, rise - (particle.position.y - base) / life);
  }
  ShowEmitter(particleSystem, particle, scale);
}

void Reaction::EmitSpray(float time, const Vector3& position, const Vector3& velocity, float intensity,
                         const HatPolygon* hint, std::int32_t owner, float timeScale) {
  const float speed = velocity.Length();
  // Written as a negation so that a NaN speed is refused too. The limit also keeps the division by
  // speed below away from zero.
  if (!(speed >= 1.0f) || capacity <= 0) return;
  Particle& particle = NextParticle();
  StartParticle(particle, time, timeScale, owner);
  particle.opacity = (190.0f + 64.0f * EffectsUnit()) * intensity;
  if (speed < rampSpeed) {
    // Slow wheels throw fainter spray.
    const float t = 1.0f - speed * inverseRampSpeed;
    // The factor rises from near 0 to 1 at rampSpeed without a jump: speed 4 of 16 gives t = 0.75
    // and 0.4375, speed 8 gives 0.75.
    particle.opacity *= 1.0f - t * t;
  }
  // Dividing by the speed makes offsetDistance a length along the direction of travel, whatever
  // the speed.
  const Vector3 point = position + velocity * (offsetDistance / speed);
  float ground = point.y - 0.25f;
  EffectsGroundUnder(point, hint, ground, particle.groundNormal);
  particle.position = {point.x, ground, point.z};
  particle.velocity = velocity * 0.1f;
  // For spray this field carries the speed at emission, replacing the size factor drawn by
  // Randomize.
  particle.sizeFactor = speed;
  ShowEmitter(particleSystem, particle, scale);
}
