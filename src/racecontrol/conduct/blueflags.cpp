// VehicleRules: blue flags. A car about to be lapped in a race, or slowing a
// car on a counting lap in the other sessions, is shown the blue flag; in
// races it must let the faster car by within 30 s.
#include "racecontrol/conduct/blueflagtime.h"

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "profile/session/sessionslots.h"
#include "racecontrol/conduct/conductcar.h"
#include "racecontrol/conduct/conductsession.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/session/stewardnotices.h"
#include "racecontrol/timing/rulesservices.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kGreenPhase = 5;
constexpr float kOnTrack = 8.0f;  // metres beyond the outer extent at most
constexpr float kMovingSpeed = 1.0f;
constexpr float kReach = 100.0f;
constexpr float kReachWhileShown = 105.0f;
constexpr float kShownExtraTime = 0.18f;
constexpr float kSlowestFasterCar = 5.0f;
constexpr float kStaleRemoteState = 1.0f;  // s
constexpr float kCountingLapPace = 0.4f;
constexpr float kWarningTime = 18.0f;
constexpr float kPenaltyTime = 30.0f;

}  // namespace

float BlueFlagFollowTime(std::int32_t mode, bool qualifying, bool shownBefore) {
  float follow = mode == 1 ? 0.5f : static_cast<float>(mode - 1) * 0.2f + 0.1f;
  if (qualifying) follow *= 2.0f;
  return shownBefore ? follow + kShownExtraTime : follow;
}

// Looks through the active cars for the one that would reach this car soonest and, in a race,
// times how long that same car is held up. blueFlagPassed marks cars by slot id that were lately
// ahead on the path, so that they don't bring the flag out at once.
void VehicleRules::CheckBlueFlags(float step) {
  Vehicle& car = slot->vehicle;
  ConductSession& session = Linked<ConductSession>();
  const std::int32_t mode = session.BlueFlags();
  const TrackWaypoint* w = car.NearestWaypoint();
  const float ownSpeed = car.Speed();
  const bool watched = !InPitLane() && Linked<RulesServices>().SessionPhase() == kGreenPhase && w != nullptr &&
                       conduct::OutsideDistance(*w, car.position) < kOnTrack && ownSpeed > kMovingSpeed &&
                       !session.PrivateQualifying() && mode != 0;
  if (!watched) {
    blueFlagTime = 0.0f;
    blueFlagPassed.reset();
    return;
  }
  const bool race = IsRaceSessionType(game.sessionType);
  const bool shownBefore = blueFlagShown;
  const std::int32_t previousSlot = blueFlagSlot;
  blueFlagShown = false;
  const float reach = shownBefore ? kReachWhileShown : kReach;
  const float follow = BlueFlagFollowTime(mode, IsQualifyingSessionType(game.sessionType), shownBefore);
  const float lapLength = Linked<TrackPath>().LapLength();
  const float ownDistance = car.GetPathDistance();
  const float ownRear = ownDistance - conduct::CarLength(car);
  const float now = static_cast<float>(Linked<VidManService>().SessionClock());
  float best = reach;

  DynMan& dynMan = Linked<DynMan>();
  const VehicleRulesFactory& records = Linked<VehicleRulesFactory>();
  for (std::int32_t n = 0; n < dynMan.ActiveSlotCount(); ++n) {
    Slot* other = dynMan.Active(n);
    if (other == nullptr || other == slot) continue;
    const std::int32_t id = other->Id();
    const VehicleRules* rules = records.Find(id);
    // The id indexes blueFlagPassed below, so it must lie within its range.
    if (rules == nullptr || id < 0 || id >= kBlueFlagSlots) continue;
    Vehicle& o = other->vehicle;
    const float dx = o.position.x - car.position.x;
    const float dz = o.position.z - car.position.z;
    if (!(dx * dx + dz * dz < reach * reach)) continue;
    float distance = o.GetPathDistance();
    // A car further along the path counts as a lap back. With a 5000 m lap, the own rear at 45 and
    // the other car at 4980, distance becomes -20 and behind 65 m.
    if (distance > ownDistance) distance -= lapLength;
    const float behind = ownRear - distance;
    const auto bit = static_cast<std::size_t>(id);
    // Near on the ground but far behind along the path, as a car just ahead is. Its mark stays
    // until it is seen behind by more than the follow time plus the extra.
    if (behind >= reach) {
      blueFlagPassed.set(bit);
      continue;
    }
    const float otherSpeed = o.Speed();
    if (other->pit.inPitLane || otherSpeed < kSlowestFasterCar) continue;
    // The gap is timed at the mean speed of the two cars, not their closing speed: 30 m at 50 and
    // 70 m/s gives 0.5 s.
    const float t = behind / ((otherSpeed + ownSpeed) / 2.0f);
    if (t >= follow) {
      if (t > follow + kShownExtraTime) blueFlagPassed.reset(bit);
      continue;
    }
    if (other->ControlKind() == SessionCar::kRemote && now - other->lastStateTime > kStaleRemoteState) continue;
    if (!shownBefore && blueFlagPassed.test(bit)) continue;
    // In a race, a better-placed car with no more laps and in the same sector is a rival for
    // position and doesn't count.
    const bool counts =
        race ? place > 0 && rules->place > 0 && rules->place < place &&
                   (rules->lapsCompleted > lapsCompleted || rules->sector != sector)
             : lapValidity != kLapCounts && rules->lapValidity == kLapCounts &&
                   ownSpeed > kCountingLapPace * w->referenceSpeed;
    if (!counts) continue;
    blueFlagShown = true;
    if (t < best) {
      best = t;
      blueFlagSlot = id;
    }
  }

  // The timer runs only while the same car is behind on successive steps; another car starts it
  // again from zero.
  if (!race || !blueFlagShown || blueFlagSlot != previousSlot) {
    blueFlagTime = 0.0f;
    return;
  }
  const float before = blueFlagTime;
  blueFlagTime += step;
  if (conduct::FlagRules() == 0 || mode <= 1) return;
  // Comparing the time before and after the step gives the warning once, as it passes 18 s. The
  // penalty after 30 s clears the timer, so a car that still holds the other up is warned and
  // penalised again.
  if (before <= kWarningTime && blueFlagTime > kWarningTime) {
    ShowTranslatedNotice("Blue Flag Warning: Move over soon or be penalized");
  } else if (blueFlagTime > kPenaltyTime) {
    ShowPenaltyNotice("Ignored Blue Flags", PenaltyEntry::kDriveThru, 0, 0, false);
    blueFlagTime = 0.0f;
  }
}
