// Contacts of a car driven on another machine: tested only while its
// received state is fresh and it is near the car on screen, and weaker the
// older that state is.
#include <algorithm>
#include <cmath>

#include "foundation/base/link.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/netlink.h"
#include "vehicle/slots/slot.h"

namespace {

// A received state older (or newer) than this leaves the car untested.
constexpr double kFreshState = 0.5;
// Where the viewed car will be this far ahead is the centre of the test.
constexpr float kViewedLookAhead = 0.5f;

}  // namespace

bool Vehicle::RemoteContactsDue() const {
  VehicleNet& net = Linked<VehicleNet>();
  double stateTime = 0.0;
  if (!net.RemoteCollidable(Owner().Id())) return false;
  if (!net.LatestStateTime(Owner().Id(), stateTime) || !(std::fabs(lastUpdateTime - stateTime) <= kFreshState))
    return false;
  const Slot* viewed = Owner().Manager().ViewedSlot();
  if (viewed == nullptr) return false;
  const Vehicle& seen = viewed->vehicle;
  const Vector3 ahead = seen.position + seen.worldVelocity * kViewedLookAhead;
  const float dx = position.x - ahead.x;
  const float dz = position.z - ahead.z;
  const float radius = net.NetworkCollisionRadius();
  return dx * dx + dz * dz <= radius * radius;
}

float Vehicle::RemoteImpulseShare(double time) const {
  VehicleNet& net = Linked<VehicleNet>();
  const float fade = net.RemoteContactFadeTime();
  double stateTime = 0.0;
  if (!(fade > 0.0f) || !net.LatestStateTime(Owner().Id(), stateTime)) return 1.0f;
  const auto age = static_cast<float>(std::fabs(time - stateTime));
  return std::max(0.0f, 1.0f - age / fade);
}
