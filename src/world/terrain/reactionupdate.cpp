// The per-frame work of the reactions: ageing, the envelope, the motion of
// smoke and spray and their flow over the cars.
#include <algorithm>
#include <cmath>

#include "foundation/math/roundtoeven.h"
#include "world/terrain/flowlist.h"
#include "world/terrain/reaction.h"

namespace {

// True from the moment of death on, and also before birth, so a jump back in time clears particles
// from the future. Those that pass have an age of zero or more.
bool Expired(const Particle& particle, double now) { return now >= particle.death || now < particle.birth; }

}  // namespace

// Chooses the per-frame work by kind. Marks are only trimmed or updated as wet marks, while the
// other kinds listed move their live particles.
void Reaction::Update(const EffectsFrame& frame) {
  if (capacity <= 0) return;
  switch (kind) {
    case kDust:
    case kDirt:
    case kWhiteSmoke:
    case kTireSmoke:
    case kBlackSmoke:
    case kFlames:
      UpdateSmoke(frame);
      break;
    case kSpray:
    case kSplash:
      UpdateSpray(frame);
      break;
    case kSkid:
    case kSoftSkid:
    case kWallSkid:
      TrimToReplayTime(frame);
      break;
    case kWetSkid:
      UpdateWetMarks(frame);
      break;
    case kParticle:
      UpdateDebris(frame);
      break;
    case kSpark:
      UpdateSparks(frame);
      break;
    default:
      break;  // grooves stay as laid
  }
}

// Opacity rises linearly to attackEnd, holds until sustainEnd, then falls linearly, all on age
// times timeScale. With opacity 200, attackEnd 0.25 and inverseAttack 4, a tau of 0.125 gives 100.
void Reaction::SetEnvelopeColour(const Particle& particle, double now) {
  const float tau = particle.timeScale * static_cast<float>(now - particle.birth);
  float value = particle.opacity;
  if (tau <= particle.attackEnd) value = particle.opacity * tau * particle.inverseAttack;
  else if (tau > particle.sustainEnd)
    value = particle.opacity * (1.0f - (tau - particle.sustainEnd) * particle.inverseDecay);
  // Past the end of the decay the value goes negative and becomes 0. The limit of 255 keeps alpha
  // within its byte when it is shifted up.
  const float alpha = value > 0.0f ? std::min(RoundToEven(value), 255.0f) : 0.0f;
  // The colour bits are all ones, so only alpha varies: an alpha of 128 gives 0x80FFFFFF.
  SetParticleEmitterValue(particleSystem, particle.emitter,
                           (static_cast<std::uint32_t>(alpha) << 24) | 0x00FFFFFFu);
}

// Pushes a particle along n until its base rests on a sphere around the car, and flattens it on
// the way. n must have unit length; position is the particle's centre, and position and height are
// both changed in place.
void Reaction::FlowOverSphere(Vector3& position, float& height, const Vector3& n, const Vector3& flowPoint,
                              const FlowSphere& sphere) {
  const Vector3 centre = flowPoint - n * sphere.offset;
  const Vector3 base = position - n * (height * 0.5f);
  const Vector3 d = base - centre;
  if (d.LengthSquared() >= sphere.radiusSquared) return;
  // Splits d into a part along n and a part across it, then finds where the line along n leaves
  // the sphere. With radius squared 25, n = (0, 1, 0) and d = (3, 1, 0), t0 is 1, q is 16 and t is
  // 4 - 1 = 3.
  const float t0 = d.Dot(n);
  const float q = sphere.radiusSquared - (d - n * t0).LengthSquared();
  if (q <= 0.0f) return;
  const float t = std::sqrt(q) - t0;
  if (t <= 0.0f) return;
  position.x += t * n.x;
  position.z += t * n.z;
  // The base rises by the full push but the top by less, as up to half the height is squashed
  // away. With height 2 and a push of 3, the height becomes 1 and the centre rises 2.5, so the
  // base rises 3 and the top 2.
  const float squash = std::min(height * 0.5f, t * n.y);
  height -= squash;
  position.y += t * n.y - squash * 0.5f;
}

void Reaction::UpdateSmoke(const EffectsFrame& frame) {
  const double now = frame.time.now;
  // Dereferenced even when no particle is live, so frame.sphere must be set before any smoke
  // update.
  const FlowSphere& sphere = *frame.sphere;
  for (std::int32_t i = 0; i < liveCount;) {
    Particle& particle = *liveStack[static_cast<std::size_t>(i)];
    if (Expired(particle, now)) {
      ReleaseParticle(particle);
      continue;  // the last live particle now stands here
    }
    const float t = static_cast<float>(now - particle.birth);
    // Worked out from birth each frame, not stepped, so frame length does not matter and time may
    // run backwards. The push by cars goes into this local copy and never builds up in the
    // particle.
    Vector3 position = particle.position + particle.velocity * t;
    std::array<float, 3> size;
    for (std::size_t axis = 0; axis < 3; ++axis) size[axis] = scale[axis] + growth[axis] * t * particle.sizeFactor;
    if (particle.owner >= 0 && frame.flow != nullptr) {
      const auto flow = [&](const FlowList::Entry& car) {
        FlowOverSphere(position, size[1], particle.groundNormal, car.flowPoint, sphere);
      };
      // With smokeFlow on, smoke flows over nearby cars other than its owner; with it off, over
      // its owner alone. A negative owner skips both.
      if (frame.smokeFlow) {
        frame.flow->ForEachNear(position, sphere.keyReach, sphere.reach, [&](const FlowList::Entry& car) {
          if (car.slot != particle.owner) flow(car);
        });
      } else if (const FlowList::Entry* car = frame.flow->FindSlot(particle.owner)) {
        if (FlowList::IsNear(*car, position, sphere.reach)) flow(*car);
      }
    }
    SetParticleEmitterPosition(particleSystem, particle.emitter, position.x, position.y, position.z);
    SetParticleEmitterScale(particleSystem, particle.emitter, size[0], size[1], size[2]);
    SetEnvelopeColour(particle, now);
    ++i;
  }
}

void Reaction::UpdateSpray(const EffectsFrame& frame) {
  const double now = frame.time.now;
  const FlowSphere& sphere = *frame.sphere;
  for (std::int32_t i = 0; i < liveCount;) {
    Particle& particle = *liveStack[static_cast<std::size_t>(i)];
    if (Expired(particle, now)) {
      ReleaseParticle(particle);
      continue;
    }
    const float t = static_cast<float>(now - particle.birth);
    Vector3 position = particle.position + particle.velocity * t;
    // Growth follows a power of the age as a share of the duration: with power 0.5, a quarter of
    // the duration already gives half the spread. The age cannot be negative here, which pow needs
    // for fractional powers.
    const float spread = std::pow(t * inverseDuration, power);
    std::array<float, 3> size;
    for (std::size_t axis = 0; axis < 3; ++axis) {
      size[axis] = spread * (particle.sizeFactor * growthBySpeed[axis] + growth[axis]) + scale[axis];
    }
    // Raises the centre by half the height so that the bottom stays on the path. This must come
    // before the flow, which takes position as the centre.
    position.y += size[1] * 0.5f;
    if (frame.flow != nullptr && frame.rainsprayFlow > 0) {
      const auto flow = [&](const FlowList::Entry& car) {
        FlowOverSphere(position, size[1], particle.groundNormal, car.flowPoint, sphere);
      };
      // A rainsprayFlow of 1 tests the viewed car alone, 3 every near car, and other positive
      // values the near cars except the viewed one. Unlike smoke, the owner plays no part.
      if (frame.rainsprayFlow == 1) {
        if (const FlowList::Entry* car = frame.flow->FindSlot(frame.viewedSlot)) {
          if (FlowList::IsNear(*car, position, sphere.reach)) flow(*car);
        }
      } else {
        frame.flow->ForEachNear(position, sphere.keyReach, sphere.reach, [&](const FlowList::Entry& car) {
          if (frame.rainsprayFlow == 3 || car.slot != frame.viewedSlot) flow(car);
        });
      }
    }
    SetParticleEmitterPosition(particleSystem, particle.emitter, position.x, position.y, position.z);
    SetParticleEmitterScale(particleSystem, particle.emitter, size[0], size[1], size[2]);
    SetEnvelopeColour(particle, now);
    ++i;
  }
}
