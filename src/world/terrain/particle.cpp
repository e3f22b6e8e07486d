/*
 * Gives a particle its own variation of a reaction's settings, drawing from the effects tables in
 * a fixed order.
 */
#include "world/terrain/particle.h"

#include <cmath>

#include "foundation/math/roundtoeven.h"
#include "world/terrain/effectsrandom.h"
#include "world/terrain/reaction.h"

void Particle::Randomize(const Reaction& reaction) {
  const float life = 1.0f + 0.2f * EffectsSigned();
  const float a = (1.0f + 0.2f * EffectsSigned()) * reaction.attack;
  float s = (1.0f + 0.2f * EffectsSigned()) * reaction.sustain;
  float d = (1.0f + 0.2f * EffectsSigned()) * reaction.decay;
  lifetime = life * reaction.duration;
  // This share of particles has its life, sustain and decay scaled, but not its attack.
  if (EffectsUnit() < reaction.distributionShare) {
    lifetime *= reaction.distributionFactor;
    s *= reaction.distributionFactor;
    d *= reaction.distributionFactor;
  }
  attackEnd = a;
  sustainEnd = a + s;
  decayEnd = a + s + d;
  // A phase of no length gets an inverse of 0 instead of a division by zero.
  inverseAttack = a != 0.0f ? 1.0f / a : 0.0f;
  inverseDecay = d != 0.0f ? 1.0f / d : 0.0f;
  timeScale = 1.0f;
  const float spread = EffectsSigned();
  // Draws of -1 to 1 give 174 to 254, which fits the top byte of the colour.
  opacity = 214.0f + 40.0f * spread;
  colour = (static_cast<std::uint32_t>(RoundToEven(opacity)) << 24) | 0x00FFFFFFu;
  sizeFactor = 1.0f + 0.2f * EffectsSigned();
  direction = {EffectsSigned(), EffectsSigned(), EffectsSigned()};
  if (direction.IsZero()) direction = {0.0f, 1.0f, 0.0f};
  else direction.Normalise();
}
