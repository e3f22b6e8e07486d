// Sparks and debris: particles that fly under gravity, bounce on the ground
// plane under their point of emission and are kept out of the cars' boxes.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "foundation/math/roundtoeven.h"
#include "world/terrain/debrisbody.h"
#include "world/terrain/effectscamera.h"
#include "world/terrain/effectsground.h"
#include "world/terrain/effectsrandom.h"
#include "world/terrain/flowlist.h"
#include "world/terrain/reaction.h"

namespace {

// Gravity is taken off the y component alone, whatever the slope of the ground plane.
constexpr float kGravity = 9.81f;
constexpr float kStreakTime = 1.0f / 32.0f;   // a streak is this much of the motion long
constexpr float kCarKeyHalf = 5.656854f;      // 4 m in x and z, on the x + z key
constexpr float kCarReach = 4.0f;
constexpr float kLongestDebrisStep = 0.2f;
constexpr float kDebrisLift = 0.03f;
constexpr float kTwoPi = 6.2831855f;

// Each draw has its own statement, so x takes the first number, y the second and z the third;
// another order would give different particles from the same random sequence.
Vector3 SignedDraws() {
  const float x = EffectsSigned();
  const float y = EffectsSigned();
  const float z = EffectsSigned();
  return {x, y, z};
}

Vector3d ToDouble(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 ToFloat(const Vector3d& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// A square test in x and z that ignores height. It only picks candidates cheaply; FlowOverBox
// makes the exact decision in the car's own axes.
bool NearCar(const EffectsCar& car, const Vector3& point) {
  return std::fabs(car.position.x - point.x) < kCarReach && std::fabs(car.position.z - point.z) < kCarReach;
}

}  // namespace

// Shared birth code of sparks and debris. It places each particle, gives it velocity and ground
// plane, then hands it to the callback, which adds what its kind needs. A spread of 64 scales the
// position draws by 0.5 and the velocity draws by 1.
template <class EachParticle>
void Reaction::EmitBurst(const Vector3& point, float amount, const Vector3& velocity, float spread,
                         const HatPolygon* hint, EachParticle&& each) {
  // NaN would pass through the clamp below and make the cast to an integer undefined, so such
  // input ends here.
  if (capacity < 1 || !std::isfinite(amount) || !std::isfinite(spread)) return;
  const float positionSpread = spread / 128.0f;
  const float velocitySpread = spread / 64.0f;
  const EffectsTime time = CurrentEffectsTime();
  // Half of the frame's travel, scaled by a signed draw for each particle, so births are strewn
  // along the path on both sides of point. At 20 m/s and a 0.05 s frame this is 0.5 m.
  const Vector3 motion = velocity * (time.frameTime * 0.5f);

  Vector3 normal;
  float ground = 0.0f;
  float plane = Particle::kNoGround;
  // The plane is kept as normal and distance: a position lies below ground when
  // normal.Dot(position) is less than plane. Flat ground at height 2 with normal (0, 1, 0) gives a
  // plane of 2.
  if (EffectsGroundUnder(point, hint, ground, normal)) plane = normal.Dot({point.x, ground, point.z});
  Vector3 cameraVelocity;
  // Tested before the first NextParticle, so a burst without an active camera takes no particle
  // out of the ring.
  if (!Linked<EffectsCamera>().ActiveVelocity(cameraVelocity)) return;

  // A burst larger than the ring would only overwrite itself.
  const float wanted = std::clamp(RoundToEven(amount * rate), 0.0f, static_cast<float>(capacity));
  // The clamp has already brought the value within 0 and capacity, so the cast cannot overflow and
  // a negative amount makes no particles.
  const auto count = static_cast<std::int32_t>(wanted);
  for (std::int32_t n = 0; n < count; ++n) {
    Particle& particle = NextParticle();
    particle.birth = static_cast<float>(time.now);
    particle.death = particle.birth + particle.lifetime;
    const float r = EffectsSigned();
    particle.position = point + motion * r + SignedDraws() * positionSpread;
    const float height = normal.Dot(particle.position);
    if (height < plane) {
      // Lifts the particle along the normal by its depth plus a random margin. With plane 2 and
      // height 1.8 that is 0.2 plus the margin, so lifted particles do not all lie on the plane
      // itself.
      particle.position += normal * (positionSpread * EffectsUnit() + (plane - height));
    }
    particle.velocity = velocity + SignedDraws() * velocitySpread;
    particle.groundNormal = normal;
    particle.groundPlane = plane;
    // Comes last because the callbacks read the position, velocity and ground plane set above.
    each(particle, cameraVelocity);
  }
}

void Reaction::Emit(const Vector3& point, float amount, const Vector3& velocity, float spread,
                    const HatPolygon* hint) {
  // The streak is shaped at birth, so a spark has valid corners before its first UpdateSparks. It
  // uses motion relative to the camera: 32 m/s of difference draws 1 m, and a spark keeping pace
  // with the camera draws no length.
  EmitBurst(point, amount, velocity, spread, hint, [this](Particle& particle, const Vector3& camera) {
    SetStreakCorners(particle, (particle.velocity - camera) * kStreakTime);
  });
}

void Reaction::EmitDebris(const Vector3& point, float amount, const Vector3& velocity, float spread,
                          const HatPolygon* hint) {
  EmitBurst(point, amount, velocity, spread, hint, [](Particle& particle, const Vector3&) {
    if (particle.body == nullptr) return;
    DebrisBody& debris = *particle.body;
    SimpleBody& body = debris.body;
    // Particles are reused, so forces, attitude and spin left from an earlier piece must be
    // cleared before the new spin is set.
    body.force = {};
    body.torque = {};
    body.SetOrientation({0.0, 0.0, 0.0});
    const Vector3 spin = SignedDraws() * kTwoPi;
    body.SetSpin(ToDouble(spin));
    CopyToPreviousState(body);
    // Each piece starts at its own attitude.
    body.Integrate(2.0 * EffectsUnit());
    // Set after the integration, which serves only to turn the piece; whatever it did to position
    // and velocity is overwritten here.
    body.position = ToDouble(particle.position);
    body.velocity = ToDouble(particle.velocity);
    debris.groundNormal = ToDouble(particle.groundNormal);
    // The body's plane lies 0.03 above the particle's own, measured along the normal.
    debris.groundPlane = static_cast<double>(particle.groundPlane) + kDebrisLift;
  });
}

// Builds a flat quad from the particle back along d. The side vector w is perpendicular to both d
// and the particle's direction, and scale[1] is the full width, so 0.02 puts each edge 0.01 from
// the middle.
void Reaction::SetStreakCorners(const Particle& particle, const Vector3& d) {
  Vector3 w;
  CrossProduct(d, particle.direction, w);
  const float half = scale[1] * 0.5f;
  const float length = w.Length();
  // The cross product is zero when d is zero or parallel to the direction; dividing by it would
  // spoil the corners, so an upright side vector is used instead.
  if (length > 0.0f && std::isfinite(length)) w *= half / length;
  else w = {0.0f, half, 0.0f};
  const Vector3& p = particle.position;
  // Two corners at the particle, then two at the tail, in order around the quad; another order
  // would make the outline cross itself.
  const Vector3 corners[4] = {p - w, p + w, p + w - d, p - w - d};
  for (std::int32_t corner = 0; corner < 4; ++corner) {
    const Vector3& at = corners[corner];
    SetParticleData(particleSystem, particle.emitter, corner, at.x, at.y, at.z, particle.colour);
  }
}

// Moves a particle sideways out of a car's box, working in the car's axes. Only the car's x
// changes; y, z and the velocity stay as they were.
void Reaction::FlowOverBox(const Vector3& lookAhead, Vector3& position, const EffectsCar& car) {
  Vector3 l, p;
  car.orientation.TransformTransposed(lookAhead - car.position, l);
  car.orientation.TransformTransposed(position - car.position, p);
  const Vector3& lo = car.boxLow;
  const Vector3& hi = car.boxHigh;
  // The two ends come in either order, so both orders are tested. Ends that merely touch a face do
  // not count as overlap.
  const auto overlaps = [](float a, float b, float low, float high) {
    return (a < high && b > low) || (a > low && b < high);
  };
  if (!overlaps(l.x, p.x, lo.x, hi.x) || !overlaps(l.y, p.y, lo.y, hi.y) || !overlaps(l.z, p.z, lo.z, hi.z)) return;
  float x;
  // The middle of the path picks the nearer side, and the shift keeps both ends out. With faces at
  // -1 and 1, position 0.9 and look-ahead 0.6, x becomes 1.3, which leaves the look-ahead at 1.0.
  if ((l.x + p.x) * 0.5f >= (lo.x + hi.x) * 0.5f) x = l.x <= p.x ? hi.x + (p.x - l.x) : hi.x;
  else x = p.x < l.x ? lo.x - (l.x - p.x) : lo.x;
  car.orientation.TransformPoint(car.position, {x, p.y, p.z}, position);
}

void Reaction::MoveFlyingParticle(Particle& particle, float dt, const EffectsFrame& frame) {
  particle.position += particle.velocity * dt;
  particle.velocity.y -= kGravity * dt;
  const Vector3& n = particle.groundNormal;
  const float height = n.Dot(particle.position);
  if (height < particle.groundPlane) {
    particle.position += n * (particle.groundPlane - height);
    // Mirrors the velocity at the plane, then halves all of it: on flat ground (4, -6, 0) becomes
    // (4, 6, 0) and then (2, 3, 0). When time runs backwards nothing is halved, so the bounce
    // takes no speed.
    particle.velocity -= n * (2.0f * particle.velocity.Dot(n));
    if (dt >= 0.0f) particle.velocity *= 0.5f;
  }
  if (frame.flow == nullptr || frame.sparkFlow <= 0) return;
  // Taken after the bounce, so it follows the reflected velocity and not the path into the ground.
  const Vector3 lookAhead = particle.position + particle.velocity * kStreakTime;
  // A sparkFlow of 1 tests the viewed car alone, 2 the cars except the viewed one, and higher
  // values all cars in the range.
  if (frame.sparkFlow == 1) {
    const FlowList::Entry* viewed = frame.flow->FindSlot(frame.viewedSlot);
    if (viewed != nullptr && NearCar(viewed->car, particle.position))
      FlowOverBox(lookAhead, particle.position, viewed->car);
    return;
  }
  // The sum x + z only narrows the search: (100, 0) and (0, 100) share the key 100 though far
  // apart, so NearCar must still check each entry.
  std::int32_t first = 0, count = 0;
  frame.flow->FindRange(particle.position.x + particle.position.z, kCarKeyHalf, first, count);
  for (std::int32_t n = first; n < first + count; ++n) {
    const FlowList::Entry& entry = frame.flow->At(n);
    if (frame.sparkFlow == 2 && entry.slot == frame.viewedSlot) continue;
    if (NearCar(entry.car, particle.position)) FlowOverBox(lookAhead, particle.position, entry.car);
  }
}

void Reaction::UpdateSparks(const EffectsFrame& frame) {
  if (!frame.hasCamera) return;
  const double now = frame.time.now;
  const float dt = frame.time.frameTime;
  for (std::int32_t i = 0; i < liveCount;) {
    Particle& particle = *liveStack[static_cast<std::size_t>(i)];
    // The second test removes particles born later than now, which happens when time is set back.
    if (now >= particle.death || now < particle.birth) {
      ReleaseParticle(particle);
      continue;
    }
    MoveFlyingParticle(particle, dt, frame);
    SetStreakCorners(particle, (particle.velocity - frame.cameraVelocity) * kStreakTime);
    ++i;
  }
}

void Reaction::UpdateDebris(const EffectsFrame& frame) {
  if (!frame.hasCamera) return;
  const double now = frame.time.now;
  // A long frame is cut to 0.2 s in either direction, so a 0.5 s hitch moves debris by 0.2 s only.
  // Expiry still goes by the real time.
  const float dt = std::clamp(frame.time.frameTime, -kLongestDebrisStep, kLongestDebrisStep);
  for (std::int32_t i = 0; i < liveCount;) {
    Particle& particle = *liveStack[static_cast<std::size_t>(i)];
    if (now >= particle.death || now < particle.birth) {
      ReleaseParticle(particle);
      continue;
    }
    MoveFlyingParticle(particle, dt, frame);
    if (particle.body != nullptr) {
      DebrisBody& debris = *particle.body;
      // The body takes the size of the step without its sign, so it goes on tumbling forward while
      // the particle itself steps backwards.
      debris.Advance(std::fabs(dt));
      for (std::int32_t corner = 0; corner < 4; ++corner) {
        // The drawn quad follows the body, not particle.position; a particle without a body gets
        // no new corners here.
        const Vector3 at =
            ToFloat(debris.body.position + debris.body.orientation.Transform(debris.corners[static_cast<std::size_t>(corner)]));
        SetParticleData(particleSystem, particle.emitter, corner, at.x, at.y, at.z, particle.colour);
      }
    }
    ++i;
  }
}
