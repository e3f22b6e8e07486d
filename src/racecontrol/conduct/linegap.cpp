// How far a car runs behind the car it follows in line, and when running
// slowly is excused.
#include <algorithm>
#include <cmath>

#include "app/services/ai.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/conduct/followedcar.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/steward.h"
#include "vehicle/lineorder/lineordersession.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

// A followed car's state older than this says nothing (s).
constexpr float kStaleState = 0.8f;
// Slow is excused above this share of the line's speed, or while braking
// near this share of the car's limit.
constexpr float kExcusedShare = 0.7f;
constexpr float kGravity = 9.81f;

}  // namespace

float VehicleRules::GapToFollowed() const {
  if (slot == nullptr) return 0.0f;
  const Steward& steward = Linked<Steward>();
  if (!steward.lineOrder.Contains(slot)) return 0.0f;
  const std::int32_t followed = steward.lineOrder.GetFollowedId(slot);
  const float lapLength = Linked<AIDatabaseService>().TrackLength();
  const FollowedCar other = FindFollowed(*slot, followed < 0 ? -1 : followed, lapLength);
  if (!other.found) return 0.0f;
  const float now = static_cast<float>(Linked<VidManService>().SessionClock());
  if (other.stateTime < now - kStaleState) return 0.0f;
  const float own = slot->vehicle.GetLapDistance();
  return other.lapDistance - own - lapLength * static_cast<float>(lineLaps - other.lineLaps);
}

bool VehicleRules::IsExcusedSlow() const {
  if (slot == nullptr) return true;
  Vehicle& car = slot->vehicle;
  const TrackWaypoint* w = car.NearestWaypoint();
  if (w == nullptr) return true;
  const float speed = car.Speed();
  if (speed > kExcusedShare * w->targetSpeed) return true;
  const float limit = car.AICornerLimit(speed, 0.0f, Vector3{0.0f, -kGravity, 0.0f}, 0.0f, 1.0f);
  // Forward is the body's -z: a braking car's local z acceleration is positive.
  return kExcusedShare * limit < car.localAcceleration.z;
}
