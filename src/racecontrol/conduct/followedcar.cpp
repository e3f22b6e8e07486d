/*
 * Takes a snapshot of the car, or the safety car, that a given car follows, so that callers can
 * compare laps, speed and distance from one record. FindFollowed fills the record and then, for
 * cars running close, replaces the gap along the lap with one measured from their positions.
 * WrapHalfLap keeps that gap right across the start line, and PathDirection gives the axis it is
 * measured on.
 */
#include "racecontrol/conduct/followedcar.h"

#include <cmath>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "profile/session/sessioncar.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/lineorder/lineordersession.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

// Cars closer than this along the lap are measured by their positions (m).
constexpr float kClose = 20.0f;

std::int32_t SectorOf(const Slot& car) {
  const VehicleRules* rules = Linked<VehicleRulesFactory>().Find(car.Id());
  return rules != nullptr ? rules->sector : 0;
}

}  // namespace

// Without a next waypoint the lateral is turned a quarter in the horizontal plane. Two waypoints
// at the same place give a zero vector, not a division by zero.
Vector3 PathDirection(const TrackWaypoint& w) {
  const TrackWaypoint* next = Linked<TrackPath>().Waypoint(w.next);
  if (next == nullptr) return Vector3{-w.lateral.z, 0.0f, w.lateral.x};
  Vector3 d = next->position - w.position;
  const float length = d.Length();
  return length > 0.0f ? d * (1.0f / length) : Vector3{};
}

// With a 5000 m lap, 4990 becomes -10 and -4990 becomes 10. The negated test also lets a NaN lap
// length through to the early return.
float WrapHalfLap(float d, float lapLength) {
  if (!(lapLength >= 1.0f) || !std::isfinite(d)) return d;
  float r = std::fmod(d + lapLength * 0.5f, lapLength);
  if (r < 0.0f) r += lapLength;
  return r - lapLength * 0.5f;
}

FollowedCar FindFollowed(Slot& car, std::int32_t followedId, float lapLength) {
  FollowedCar f;
  DynMan& field = Linked<DynMan>();
  const float now = static_cast<float>(Linked<VidManService>().SessionClock());
  if (followedId >= 0) {
    Slot* other = field.GetSlot(followedId);
    if (other == nullptr) return f;
    f.found = true;
    f.slotId = followedId;
    f.lapDistance = other->vehicle.GetLapDistance();
    // A remote car's state is as old as its last rules time; other cars count as current, so
    // callers' staleness checks pass them.
    f.stateTime = other->ControlKind() == SessionCar::kRemote ? other->rulesTime : now;
    f.lineLaps = other->Rules().LineLaps();
    f.speed = other->vehicle.Speed();
    f.pathDistance = other->vehicle.GetPathDistance();
    f.followsId = Linked<Steward>().lineOrder.GetFollowedId(other);
    f.position = other->vehicle.position;
    f.velocity = other->vehicle.worldVelocity;
  } else {
    LineOrderSession& session = Linked<LineOrderSession>();
    Slot* safetyCar = field.SafetyCar();
    if (!session.SafetyCarDeployed() || safetyCar == nullptr) return f;
    f.found = true;
    f.safetyCar = true;
    f.lapDistance = session.SafetyCarLapDistanceOnPath(SectorOf(car));
    f.stateTime = now;
    f.lineLaps = safetyCar->Rules().LineLaps();
    f.speed = safetyCar->vehicle.Speed();
    f.pathDistance = safetyCar->vehicle.GetPathDistance();
    f.position = safetyCar->vehicle.position;
    f.velocity = safetyCar->vehicle.worldVelocity;
  }
  const float own = car.vehicle.GetLapDistance();
  const float g = WrapHalfLap(f.lapDistance - own, lapLength);
  // Swaps the wrapped gap for the projected one: own 4995, other 5, lap 5000 gives g = 10; if the
  // positions say 12, lapDistance becomes 7, which wraps to a gap of 12.
  if (std::fabs(g) < kClose) {
    if (const TrackWaypoint* w = car.vehicle.NearestWaypoint())
      f.lapDistance += (f.position - car.vehicle.position).Dot(PathDirection(*w)) - g;
  }
  return f;
}
