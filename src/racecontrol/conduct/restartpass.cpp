// Passing the car to follow before the line at a restart: free when that car
// is slow against the field around it, else as the mod's rule for road
// courses or ovals allows (1: on the side of lower lateral offset, 2: on the
// other, 3: either; anything else: never).
#include <algorithm>
#include <cmath>

#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/conduct/followedcar.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/scoring/scoringsetting.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kReach = 30.0f;
constexpr float kSlowShare = 0.75f;

}  // namespace

void VehicleRules::CheckRestartPass(const FollowedCar& followed, float /*lapLength*/) {
  if (slot == nullptr) return;
  const TrackWaypoint* w = slot->vehicle.NearestWaypoint();
  if (w == nullptr) return;
  const Vector3 along = PathDirection(*w);
  const Vector3 ownOffset = slot->vehicle.position - w->position;
  const Vector3 otherOffset = followed.position - w->position;
  const float ownLateral = ownOffset.Dot(w->lateral);
  const float otherLateral = otherOffset.Dot(w->lateral);
  if (otherLateral < -w->leftWidth || otherLateral > w->rightWidth) return;
  if (std::fabs(otherOffset.Dot(along) - ownOffset.Dot(along)) > kReach) return;

  DynMan& field = Linked<DynMan>();
  float weighted = 0.0f;
  float weights = 0.0f;
  for (std::int32_t n = 0; n < field.ActiveSlotCount(); ++n) {
    const Slot* car = field.Active(n);
    if (car == nullptr || car == slot || car->Id() == followed.slotId) continue;
    const float weight = 1.0f / std::max(1.0f, (car->vehicle.position - slot->vehicle.position).Length());
    weighted += weight * car->vehicle.worldVelocity.Dot(along);
    weights += weight;
  }
  const float followedSpeed = followed.velocity.Dot(along);
  const bool freePass = weights > 0.0f && !(followedSpeed > kSlowShare * weighted / weights);
  const float now = static_cast<float>(Linked<VidManService>().SessionClock());
  if (!freePass) {
    const std::int32_t rule =
        ScoringInt(Linked<Steward>().roadCourse ? "PassingBeforeLineRoad" : "PassingBeforeLineOval", 0);
    const bool allowed = (rule == 1 && otherLateral < ownLateral) || (rule == 2 && otherLateral > ownLateral) || rule == 3;
    if (!allowed) {
      PenalizePassingUnderYellow("Illegally Passed Before Start/Finish", now);
      return;
    }
  }
  lastPassingPenaltyTime = now;
}
