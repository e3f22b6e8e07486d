// Marks: quads laid flat on the track whose corners are written directly:
// strips of skid, soft-skid and wet-skid marks, grooves, and wall marks.
#include <algorithm>
#include <cmath>

#include "foundation/base/trace.h"
#include "foundation/math/roundtoeven.h"
#include "world/terrain/reaction.h"
#include "world/terrain/surfacestrips.h"

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFFu;

std::uint32_t AlphaOver(float alpha, std::uint32_t rgb) {
  // The comparison is false for NaN, so NaN and negative values become 0, and the cast below sees
  // only 0..255.
  const float a = alpha > 0.0f ? std::min(RoundToEven(alpha), 255.0f) : 0.0f;
  return (static_cast<std::uint32_t>(a) << 24) | (rgb & kWhite);
}

// The colour of a fading wet-skid end: transparent once the fade has run out.
std::uint32_t WetEndColour(float start, float faded) {
  // A start of 0.8 with 0.3 faded leaves 0.5 * 254 = 127, so 0x7FFFFFFF. The plain 0 differs from
  // white with zero alpha, and UpdateWetMarks takes it as the sign that this end has run out.
  return faded < start ? AlphaOver((start - faded) * 254.0f, kWhite) : 0u;
}

void SetCorner(ParticleSystem* system, const Particle& particle, std::int32_t corner, const Vector3& at,
               std::uint32_t colour) {
  SetParticleData(system, particle.emitter, corner, at.x, at.y, at.z, colour);
}

}  // namespace

void Reaction::AddStripSegment(const StripSection& a, const StripSection& b) {
  if (capacity <= 0) return;
  const EffectsTime time = CurrentEffectsTime();
  Particle& particle = NextParticle();
  particle.birth = static_cast<float>(time.now);
  std::uint32_t fromColour = a.colour;
  if (kind == kWetSkid) {
    particle.death = static_cast<float>(time.now) + duration;
    // The low byte of a section's colour is taken as its opacity, 254 being full: 127 gives 0.5.
    // The old end is set one frame's fade lower, so a frame of 0.1 in a duration of 10 takes off
    // 0.01.
    particle.newEndOpacity = static_cast<float>(b.colour & 0xFFu) / 254.0f;
    particle.oldEndOpacity =
        std::clamp(static_cast<float>(a.colour & 0xFFu) / 254.0f - time.frameTime * inverseDuration, 0.0f, 1.0f);
    // The old end stays clear until the first fade gives it its colour.
    fromColour = static_cast<std::uint32_t>(RoundToEven(63.5f * particle.oldEndOpacity));
  } else {
    particle.death = Particle::kNever;
  }
  ParticleSystem* system = particleSystem;
  // Corners 0 and 3 belong to the old section a, 1 and 2 to the new section b. UpdateWetMarks
  // recolours the ends by these numbers, so the order has to stay.
  SetCorner(system, particle, 0, a.centre + a.half, fromColour);
  SetCorner(system, particle, 1, b.centre + b.half, b.colour);
  SetCorner(system, particle, 2, b.centre - b.half, b.colour);
  SetCorner(system, particle, 3, a.centre - a.half, fromColour);
}

void Reaction::UpdateWetMarks(const EffectsFrame& frame) {
  const double now = frame.time.now;
  for (std::int32_t i = 0; i < liveCount;) {
    Particle& particle = *liveStack[static_cast<std::size_t>(i)];
    // Age as a share of the duration, in the same 0..1 units as the start opacities, so a fainter
    // end clears sooner than a strong one.
    const float faded = static_cast<float>(now - particle.birth) * inverseDuration;
    const std::uint32_t oldEnd = WetEndColour(particle.oldEndOpacity, faded);
    const std::uint32_t newEnd = WetEndColour(particle.newEndOpacity, faded);
    // A birth later than now means that time has gone back, so the mark does not exist yet.
    if (now >= particle.death || now < particle.birth || (oldEnd == 0 && newEnd == 0)) {
      // The index stays put after a release, because ReleaseParticle moves the last live particle
      // into this slot. With five live and slot 2 released, the former slot 4 is examined next;
      // advancing would skip it.
      ReleaseParticle(particle);
      continue;
    }
    SetParticleValue(particleSystem, particle.emitter, 0, oldEnd);
    SetParticleValue(particleSystem, particle.emitter, 3, oldEnd);
    SetParticleValue(particleSystem, particle.emitter, 1, newEnd);
    SetParticleValue(particleSystem, particle.emitter, 2, newEnd);
    ++i;
  }
}

void Reaction::TrimToReplayTime(const EffectsFrame& frame) {
  // Marks with death kNever do not expire by time, so when a replay stands before their birth they
  // are removed here. Outside a replay nothing happens.
  if (!frame.time.replaying) return;
  for (std::int32_t i = 0; i < liveCount;) {
    Particle& particle = *liveStack[static_cast<std::size_t>(i)];
    if (particle.birth > frame.time.now) {
      ReleaseParticle(particle);
      continue;
    }
    ++i;
  }
}

void Reaction::AddWallMark(const Vector3& centre, const Vector3& normal, float opacity, std::uint32_t colour,
                           const Vector3* tangent) {
  if (capacity < 1) return;
  const bool finite = IsFinite(centre) && IsFinite(normal) && std::isfinite(opacity) &&
                      (tangent == nullptr || IsFinite(*tangent));
  // Without a tangent the mark is aligned to the y axis, or to x when the normal is nearly
  // vertical. A y axis there would be almost parallel to the normal and leave a cross product
  // close to zero.
  Vector3 axis = tangent != nullptr ? *tangent
                 : std::fabs(normal.y) > 0.99f ? Vector3{1.0f, 0.0f, 0.0f}
                                               : Vector3{0.0f, 1.0f, 0.0f};
  Vector3 u, v;
  CrossProduct(axis, normal, u);
  CrossProduct(normal, u, v);
  // A zero normal or tangent (or one along the other) has no plane to lay
  // the mark in: its corners would be NaN.
  if (!finite || !(u.LengthSquared() > 0.0f) || !(v.LengthSquared() > 0.0f) || !IsFinite(u) || !IsFinite(v)) {
    TRACE(1, finite ? "Wall mark with a degenerate normal or tangent dropped"
                    : "Wall mark with a non-finite position, normal or tangent dropped");
    return;
  }
  u.Normalise();
  // u and v become half extents in the mark's plane, so the quad measures scale[0] by scale[1]
  // around the centre. For a normal along z without a tangent, u lies along x and v along y.
  u *= scale[0] * 0.5f;
  v.Normalise();
  v *= scale[1] * 0.5f;
  const EffectsTime time = CurrentEffectsTime();
  Particle& particle = NextParticle();
  particle.birth = static_cast<float>(time.now);
  particle.death = Particle::kNever;
  const std::uint32_t markColour = AlphaOver(opacity * 254.0f, colour);
  ParticleSystem* system = particleSystem;
  // The corners run around the outline in turn; swapping two neighbours would make the quad cross
  // itself.
  SetCorner(system, particle, 0, centre + u + v, markColour);
  SetCorner(system, particle, 1, centre + u - v, markColour);
  SetCorner(system, particle, 2, centre - u - v, markColour);
  SetCorner(system, particle, 3, centre - u + v, markColour);
}
