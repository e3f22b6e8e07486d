// The authority's watch over the track: slow, stopped, off-track and
// spinning cars flag the segment behind them and add to a danger sum that
// calls the full-course yellow; the flags go to every machine.
#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/ai.h"
#include "foundation/base/link.h"
#include "foundation/base/trace.h"
#include "foundation/messages/vehiclemessage.h"
#include "profile/playerfile/playerfileitems.h"
#include "profile/session/sessioncar.h"
#include "racecontrol/caution/cautionfield.h"
#include "racecontrol/caution/incidentdanger.h"
#include "racecontrol/caution/segmentflags.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/activerules.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kCheckInterval = 0.07f;
// Unchanged flags are sent again once this many seconds have passed.
constexpr float kBroadcastInterval = 5.0f;
// The waypoint kinds of the main path and the pit lane.
constexpr std::int32_t kMainPath = 0;
// No caution is called this close to the race's time limit.
constexpr float kLastSeconds = 2.0f;
// A car being driven away: heading along its travel, at speed, all four
// wheels down.
constexpr float kDrivenAlignment = 0.5f;
constexpr float kDrivenSpeed = 10.0f;
// The reference speeds of the track's straights come from a corner-speed
// table that knows no top speed: a waypoint's reference speed counts at
// most this much (m/s), which makes a car on a fast straight slow below 30.
constexpr float kMostReferenceSpeed = 90.0f;
// Yaw rate (rad/s) above which a car counts as spinning.
constexpr float kSpinRate = 5.0f;

// Both range tests rely on the session types of a kind having consecutive values.
bool Qualifying(std::int32_t type) { return type >= Game::kQualify1 && type <= Game::kQualify4; }
bool Race(std::int32_t type) { return type >= Game::kRace1 && type <= Game::kRace4; }

bool DrivenAway(const Vehicle& car) {
  const bool grounded =
      std::all_of(car.wheels.begin(), car.wheels.end(), [](const Vehicle::Wheel& w) { return w.grounded; });
  return car.TravelAlignment() >= kDrivenAlignment && car.Speed() >= kDrivenSpeed && grounded;
}

// The car's velocity along the track's direction at its waypoint (towards
// the next one); its speed where the path gives no direction.
float SpeedAlongTrack(const Vehicle& car, const TrackWaypoint& w) {
  const TrackWaypoint* next = Linked<TrackPath>().Waypoint(w.next);
  if (next == nullptr) return car.Speed();
  Vector3 forward = next->position - w.position;
  if (forward.LengthSquared() <= 0.0f) return car.Speed();
  forward.Normalise();
  // A car sliding across the track reads near 0 and one going the wrong way reads negative, so
  // either can count as slow however fast it moves.
  return car.worldVelocity.Dot(forward);
}

}  // namespace

// Puts the caution's state back to its start. The flag arrays are sized from segmentEnds, so the
// segments must be known before this runs; DetectIncidents and ApplySegmentFlags write only within
// that size.
void Steward::ResetCaution() {
  greenRestart = 0;
  luckyDogDone = false;
  greenWait = false;
  cautionStartDistance = 0.0f;
  // -1 means no lap count has been taken yet; CountLeaderLap then only records one.
  leaderCautionLaps = -1;
  frozenOrder.Clear();
  segmentFlags.assign(segmentEnds.size(), segmentflags::kClear);
  previousSegmentFlags.assign(segmentEnds.size(), segmentflags::kClear);
  // Far enough in the past that the first check sends the flags even when none has changed.
  segmentBroadcastTime = -1e9f;
  incidentCheckTime = -1.0f;
  // The player's threshold for the current mode, scaled by the scoring rules. DetectIncidents
  // compares the danger sum with it, so a larger multiplier makes a caution rarer.
  yellowThreshold = Linked<PlayerFileItems>().safetyCarThresh[kModeCurrent].value * scoring.safetyCarMult;
  cautionSlowUntil = -1.0f;
}

// Each check rebuilds the segment flags and the danger sum from the cars as they are now, lets
// UpdateYellow call or advance the caution, and then sends the flags if they changed or are due
// again. Nothing carries over from the previous danger sum: the cars must be dangerous together,
// at the same check.
void Steward::DetectIncidents() {
  const float now = cautionfield::Now();
  // The absolute difference lets the check run at once when the clock has gone back, instead of
  // waiting for it to catch up.
  if (std::fabs(now - incidentCheckTime) < kCheckInterval) return;
  incidentCheckTime = now;
  const std::int32_t count = static_cast<std::int32_t>(segmentEnds.size());
  // Starting from clear makes a flag vanish at the first check that finds no slow car ahead of it.
  segmentFlags.assign(segmentEnds.size(), segmentflags::kClear);
  const std::int32_t type = game.sessionType;
  const float lap = Linked<AIDatabaseService>().TrackLength();
  const PlayerFileItems& settings = Linked<PlayerFileItems>();
  float dangerSum = 0.0f;
  // In private qualifying no car is examined, but the cleared flags below are still compared and
  // sent.
  if (!(privateQualifying && Qualifying(type))) {
    for (VehicleRules* rules : ActiveRulesRecords()) {
      if (rules->finishStatus == SessionCar::kRetired || rules->slot == nullptr) continue;
      Slot& slot = *rules->slot;
      Vehicle& car = slot.vehicle;
      const TrackWaypoint* w = car.NearestWaypoint();
      if (w == nullptr) continue;
      CarHazard hazard;
      if (w->kind == kMainPath) {
        const float reference = std::min(w->targetSpeed, kMostReferenceSpeed);
        // A reference of 90 m/s gives 30 (90 - 60); one of 70 gives 14.7, as 21% then exceeds the
        // 10 left by the subtraction. The share takes over below about 76 m/s and keeps the limit
        // positive in slow corners.
        hazard.slowBelow = std::max(reference - 60.0f, 0.21f * reference);
      } else if (FieldVehicles::InPitLane(slot)) {
        // A negative limit keeps stopped and crawling cars in the pit lane from counting as slow;
        // a spin there still adds danger, at a twentieth of the weight.
        hazard.slowBelow = -1.0f;
        hazard.weight = 0.05f;
      } else {
        // Off the main path but not in the pit lane proper, half the pit speed limit is the
        // measure.
        hazard.slowBelow = 0.5f * pitSpeedLimit;
        hazard.weight = 0.3f;
      }
      if (Race(type) && game.sessionPhase == kGreenFlag)
        hazard.slowBelow = EasedSlowSpeed(hazard.slowBelow, now - phaseStartTime);
      // A remote car whose last state is older than the extrapolation time is left out: its
      // position and speed no longer tell where it really is.
      if (slot.ControlKind() == SessionCar::kRemote &&
          now - slot.lastStateTime > multiplayerOptions.extrapolationTime.value)
        continue;
      hazard.speed = SpeedAlongTrack(car, *w);
      hazard.offTrack = car.IsOffTrack();
      hazard.drivenAway = DrivenAway(car);
      hazard.spinning = std::fabs(car.localAngularVelocity.y) > kSpinRate;
      hazard.spinSeverity = scoring.spinSeverity;
      if (IsSlow(hazard) && localYellows) {
        // The flag goes on the segment before the car's own, so drivers meet the yellow before
        // they meet the car. A car in segment 0 flags the last segment.
        const std::int32_t behind =
            segmentflags::IndexBefore(segmentflags::IndexAt(car.GetPathDistance(), segmentsPerMetre, count), count);
        if (behind >= 0) segmentFlags[static_cast<std::size_t>(behind)] = segmentflags::kLocalYellow;
      }
      const float danger = CarDanger(hazard);
      if (danger > 0.0f)
        TRACE(3, "Car %d endangers the track by %.2f: %.1f m/s along it, slow below %.1f", slot.Id(), danger,
              hazard.speed, hazard.slowBelow);
      dangerSum += danger;
      const float adjust = settings.adjustFrozenOrder.value;
      const std::int32_t frozenAt = frozenOrder.Find(slot.Id());
      // A car loses its frozen place only if its own danger exceeds a share of the threshold (with
      // 0.5 and a threshold of 2, more than 1) and it has not yet gone under caution. The order is
      // empty unless a freeze was taken, and an adjust value of 0 turns this off.
      if (frozenOrder.count > 0 && adjust > 0.0f && danger > adjust * yellowThreshold &&
          rules->raceState != VehicleRules::kUnderCaution && frozenAt >= 0) {
        frozenOrder.FallBack(
            frozenAt,
            [lap](std::int32_t id) {
              const VehicleRules* other = cautionfield::ActiveRecord(id);
              return other != nullptr ? cautionfield::TotalDistance(*other, lap) : 0.0;
            },
            lap);
      }
    }
  }
  if (Race(type) && settings.flagRules[kModeCurrent].value == 2) {
    const std::int32_t leaderId = GetVehicleAtPlace(0);
    const VehicleRules* leader = cautionfield::ActiveRecord(leaderId);
    const std::int32_t leaderLaps = leader != nullptr ? leader->lapsCompleted : 0;
    // With a limit of 50 laps, no caution is called once the leader has completed 49 and is on the
    // last lap.
    const bool trigger =
        dangerSum > yellowThreshold && leaderLaps < raceLapLimit - 1 && now < phaseDeadline - kLastSeconds;
    if (trigger && yellowState == 0) TRACE(2, "Track unsafe: danger %.2f over %.2f", dangerSum, yellowThreshold);
    // A caution already under way needs this call at every check, trigger or not, because
    // UpdateYellow also moves it from state to state.
    if (trigger || yellowState != 0) UpdateYellow(trigger, -1);
  }
  bool changed = false;
  for (std::size_t i = 0; i < segmentFlags.size() && i < previousSegmentFlags.size(); ++i) {
    if (previousSegmentFlags[i] == segmentFlags[i]) continue;
    // Every difference is copied, with no early exit, so the next check compares against the
    // complete set of flags.
    previousSegmentFlags[i] = segmentFlags[i];
    changed = true;
  }
  if (!changed && now - segmentBroadcastTime <= kBroadcastInterval) return;
  segmentBroadcastTime = now;
  const auto records = segmentflags::PackEntries(segmentFlags, racemessages::kSegmentEntries);
  for (std::size_t r = 0; r < records.size(); ++r) {
    // The first record has its own type because it makes the receiver wipe its flags; the others
    // only add to them. A clear track still sends one empty record, which does the wiping.
    VehicleMessage& record = RaiseRaceMessage(r == 0 ? racemessages::kSegmentFlags : racemessages::kSegmentFlagsMore,
                                              racemessages::kSegmentDelivery);
    // Two bytes per entry, so 3 entries make a length of 6; the receiver gets its entry count back
    // from the length.
    record.SetLength(static_cast<int>(2 * records[r].size()));
    for (std::size_t e = 0; e < records[r].size(); ++e) record.WriteU16(2 * e, records[r][e]);
  }
}

// Undoes PackEntries: 130 is segment 2 with flag 2. The wipe comes before the entries are read, so
// the first record of a set must be applied before those that follow it.
void Steward::ApplySegmentFlags(const VehicleMessage& message) {
  if (message.Type() == racemessages::kSegmentFlags.type) std::fill(segmentFlags.begin(), segmentFlags.end(), 0);
  const std::size_t entries = message.UsedLength() / 2;
  for (std::size_t e = 0; e < entries; ++e) {
    const std::uint16_t entry = message.ReadU16(2 * e);
    const std::size_t segment = entry / segmentflags::kPerSegment;
    // A segment number beyond this machine's own segments is dropped.
    if (segment < segmentFlags.size()) segmentFlags[segment] = entry % segmentflags::kPerSegment;
  }
}

// Reads the flags that DetectIncidents or ApplySegmentFlags last wrote; without segments the
// answer is 0, which is clear.
std::int32_t Steward::SegmentFlagAt(float lapDistance) const {
  const std::int32_t count = static_cast<std::int32_t>(segmentFlags.size());
  const std::int32_t i = segmentflags::IndexAt(lapDistance, segmentsPerMetre, count);
  return i >= 0 ? segmentFlags[static_cast<std::size_t>(i)] : 0;
}

std::int32_t Steward::SegmentFlagBehind(float lapDistance) const {
  const std::int32_t count = static_cast<std::int32_t>(segmentFlags.size());
  // Wraps at the line: in the first segment, the last one is read.
  const std::int32_t i = segmentflags::IndexBefore(segmentflags::IndexAt(lapDistance, segmentsPerMetre, count), count);
  return i >= 0 ? segmentFlags[static_cast<std::size_t>(i)] : 0;
}

// Sectors run from 0 to 2. Any other number, or a track without sector data, reads as clear.
std::int32_t Steward::SectorFlag(std::int32_t sector) const {
  if (sector < 0 || sector > 2 || lapSectors == nullptr) return 0;
  return segmentflags::WorstFlag(segmentFlags, lapSectors->FirstSegment(sector), lapSectors->LastSegment(sector));
}
