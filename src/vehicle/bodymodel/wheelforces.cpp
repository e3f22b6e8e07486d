// The body model's fourth pass step: ground contact, suspension, anti-roll,
// underbody and bump stops; the tyre forces themselves are in tyreforce.cpp.
#include <algorithm>
#include <cmath>

#include "app/carstateworld.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "vehicle/bodymodel/enginetorque.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/surfacelink.h"

namespace {

constexpr float kGroundSearch = 1.2f;
// So low that a wheel finding no ground counts as far above it, yet the sums with it still fit a
// float.
constexpr float kNoGround = -1e37f;
constexpr float kSparkDepth = -0.0033f;
constexpr float kSparkSpeed = 5.0f;

// The damper's force at a compression rate (positive in bump): the slow rate
// below the knee, the fast rate with its offset above it.
float DamperForce(const BodyWheelParameters& wp, float rate) {
  // The two lines meet at the knee only if the offset fits: slow 5000, fast 2000 and offset 300
  // both give 500 at a knee of 0.1. Rebound mirrors this with negative forces.
  if (rate >= 0.0f) return rate < wp.bumpKnee ? wp.bumpSlow * rate : wp.bumpFast * rate + wp.bumpOffset;
  return -rate < wp.reboundKnee ? wp.reboundSlow * rate : wp.reboundFast * rate - wp.reboundOffset;
}

}  // namespace

void Vehicle::PrefetchStep() const {
  CarStateWorld& world = Linked<CarStateWorld>();
  for (const BodyWheelState& state : body.wheels) world.PrefetchGround(state.groundHint);
  PrefetchEngineTorque(body.params, engineSpeed);
}

// The point is measured from the car's origin in its own axes, like the force, so the cross
// product is the moment about that origin.
void Vehicle::AddForceAtPoint(const Vector3& f, const Vector3& point) {
  force += f;
  Vector3 moment;
  moment.Cross(point, f);
  torque += moment;
}

// Returns the signed compression, where a negative value is the gap to the ground. The stored
// compression is cut to 0, so UpdateWheelForces needs this result to fade a load in just above the
// ground.
float Vehicle::WheelGroundContact(std::size_t w, float dt) {
  const BodyWheelParameters& wp = body.params.wheels[w];
  BodyWheelState& state = body.wheels[w];
  Wheel& wheel = wheels[w];
  Vector3 world;
  orientation.TransformPoint(position, wheel.mount, world);

  HeightQuery query;
  query.Init(world.x, world.y, world.z, kGroundSearch, state.groundHint);
  query.best = 1e37;
  Vector3 normal{0.0f, 1.0f, 0.0f};
  float ground = kNoGround;
  if (Linked<CarStateWorld>().GetHeight(query, normal)) {
    state.groundHint = query.lastPolygon;
    const SurfaceValues surface = Linked<VehicleSurface>().Surface(query.lastPolygon);
    state.surfaceGrip = surface.grip;
    state.sparks = surface.sparks;
    // The two sines add up, so an amplitude of 0.01 moves the ground by up to 0.02 either way.
    ground = static_cast<float>(query.resultHeight) +
             (std::sin(world.z * surface.bumpFrequency) + std::sin(world.x * surface.bumpFrequency)) *
                 surface.bumpAmplitude;
  } else {
    normal = {0.0f, 1.0f, 0.0f};
  }
  orientation.TransformTransposed(normal, state.groundNormal);

  // Multiplying the vertical gap by the normal's y gives the distance square to a sloping ground.
  const float above = (world.y - ground - wheel.staticOffset) * normal.y;
  const float c = wheel.radius - above;
  const float previous = state.compression;
  // Written as a negation so a value that is not a number also counts as airborne; it is returned
  // as a huge gap.
  if (!(c >= 0.0f)) {
    state.compression = 0.0f;
    state.load = 0.0f;
    wheel.travel = 0.0f;
    wheel.grounded = false;
    return std::isfinite(c) ? c : -1e30f;
  }
  wheel.grounded = true;
  state.compression = c;
  wheel.travel = c * wp.compressionShare * normal.y;
  state.contact = world - normal * above;
  Vector3 pointVelocity = PointVelocityLocal(wheel.mount);
  // Averages two readings of the compression speed: a change of 0.002 in 0.01 s gives 0.2, a mount
  // closing on the ground at 0.3 gives 0.3, and the damper sees 0.25.
  const float rate = ((c - previous) / dt - state.groundNormal.Dot(pointVelocity)) * 0.5f;
  // The ground can only push, so strong rebound damping stops at zero load.
  state.load = std::max(c * wp.springRate + DamperForce(wp, rate), 0.0f);
  return c;
}

void Vehicle::UnderbodyAndBumpStops() {
  const BodyParameters& p = body.params;
  const std::size_t slot = body.ringCursor++ % BodyModel::kRingSamples;
  body.underbodyRing[0][slot] = p.frontUnderbodyHeight - 0.5f * (body.wheels[0].compression + body.wheels[1].compression);
  body.underbodyRing[1][slot] = p.rearUnderbodyHeight - 0.5f * (body.wheels[2].compression + body.wheels[3].compression);
  float front = 0.0f;
  float rear = 0.0f;
  for (std::size_t i = 0; i < BodyModel::kRingSamples; ++i) {
    // The ring smooths the ride height over recent steps; the weight of 0.25 makes a true mean for
    // a ring of four samples.
    front += body.underbodyRing[0][i] * 0.25f;
    rear += body.underbodyRing[1][i] * 0.25f;
  }
  const auto bump = [this](std::size_t first, float threshold, float height, float linear, float progressive) {
    if (!(threshold > height)) return;
    const float depth = threshold - height;
    // The progressive part stops growing at a depth of 0.01: depth 0.02 with linear 1000 and
    // progressive 50000 adds 30 to each wheel.
    const float extra = depth * (linear + std::min(depth, 0.01f) * progressive);
    body.wheels[first].load += extra;
    body.wheels[first + 1].load += extra;
  };
  bump(0, p.frontBumpThreshold, front, p.frontBumpLinear, p.frontBumpProgressive);
  bump(2, p.rearBumpThreshold, rear, p.rearBumpLinear, p.rearBumpProgressive);

  // Factor 0 is the rear height and 1 the front; values outside that range extend the line past
  // the axles.
  const float nose = rear + (front - rear) * p.noseFactor;
  const float tail = rear + (front - rear) * p.tailFactor;
  const bool fast = Speed() > kSparkSpeed;
  const Vector3 at{localVelocity.x * 0.5f, localVelocity.y * 0.5f + 3.0f, localVelocity.z * 0.5f};
  if (fast && nose < kSparkDepth && (body.wheels[0].sparks || body.wheels[1].sparks))
    QueueSpark(body.sparkCursor++, randomSource.NextUnit() < 0.5f ? 0 : 1, 15, at);
  if (fast && tail < kSparkDepth) QueueSpark(body.sparkCursor++, randomSource.NextUnit() < 0.5f ? 2 : 3, 10, at);
  // Cut to zero only after the spark tests, which need the negative depths.
  body.frontHeight = std::max(nose, 0.0f);
  body.rearHeight = std::max(tail, 0.0f);
}

// Tyre forces need the finished loads, so contact, anti-roll, bump stops and the quasi-static
// share come first.
void Vehicle::UpdateWheelForces(float dt) {
  const BodyParameters& p = body.params;
  std::array<float, 4> compression{};
  for (std::size_t w = 0; w < wheels.size(); ++w) compression[w] = WheelGroundContact(w, dt);

  const auto antiRoll = [this](std::size_t left, float stiffness) {
    BodyWheelState& a = body.wheels[left];
    BodyWheelState& b = body.wheels[left + 1];
    // The shift is limited to the lighter wheel's load, so neither goes negative and the sum
    // stays: 3000 and 500 with 800 asked become 3500 and 0.
    const float limit = std::max(std::min(a.load, b.load), 0.0f);
    const float t = std::clamp((wheels[left].travel - wheels[left + 1].travel) * stiffness, -limit, limit);
    a.load += t;
    b.load -= t;
  };
  antiRoll(0, p.frontAntiRoll);
  antiRoll(2, p.rearAntiRoll);
  UnderbodyAndBumpStops();

  if (p.quasiStatic) {
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      BodyWheelState& state = body.wheels[w];
      const float c = compression[w];
      float share = 0.0f;
      if (c >= 0.0f) {
        share = 1.0f;
      } else if (c > -0.05f) {
        // Fades the share over the last 0.05 above the ground: a gap of 0.02 gives 0.6.
        share = (c + 0.05f) * 20.0f;
      }
      state.load += share * state.quasiStaticLoad * state.groundNormal.y;
    }
  }

  // Grip falls with speed: a factor of 100 at speed 25 gives 0.8.
  const float q = speedFactor / (speedFactor + Speed());
  TyreForce(q, dt);

  // Read after the tyre forces but before this step's wheel loads are added below; the result is
  // used in the next step.
  if (p.quasiStatic) {
    for (std::size_t w = 0; w < wheels.size(); ++w) {
      const std::array<float, 3>& k = p.wheels[w].loadTransfer;
      body.wheels[w].quasiStaticLoad = k[0] * force.y + k[1] * torque.x + k[2] * torque.z;
    }
  }
  for (std::size_t w = 0; w < wheels.size(); ++w)
    AddForceAtPoint({0.0f, body.wheels[w].load, 0.0f}, wheels[w].mount);
}
