// When the caution may end: the pits open as the safety car passes the pit
// entry, and the green is given once the field's first car comes up to the
// line in order.
#include <algorithm>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "racecontrol/caution/cautionfield.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/receipt/racemessages.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/steward.h"
#include "racecontrol/timing/activerules.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/safetycar/safetycarqueries.h"
#include "vehicle/slots/slot.h"

namespace {

// Metres: the pit entry is looked at from 100 m before it; the safety car
// counts as just past it within 30 m.
constexpr float kBeforePitEntry = 100.0f;
constexpr float kJustPast = 30.0f;
constexpr float kLeastApproach = 200.0f;
constexpr float kApproachShare = 0.6f;
// The leader has come round this share of the lap before the green is looked at.
constexpr float kLapShareRound = 0.75f;
// Seconds: the first cars must not reach the line within these; the lines
// must have stood this long.
constexpr float kHoldBeforeLine = 1.75f;
constexpr float kReachLine = 1.5f;
constexpr float kLinesSettled = 2.0f;

float Unwrapped(float value, float origin, float lap) {
  if (value > origin + kJustPast) return value - lap;
  if (value < origin - (lap - kJustPast)) return value + lap;
  return value;
}

// The length of the frame being run (a scripted race steps half a second).
float FrameLength() { return std::max(static_cast<float>(Linked<VidManService>().FrameTime()), 0.0f); }

// The active car furthest round the lap; null without one.
const VehicleRules* FurthestRound() {
  const VehicleRules* furthest = nullptr;
  for (const VehicleRules* car : ActiveRulesRecords())
    if (car->slot != nullptr && (furthest == nullptr || car->lapDistance > furthest->lapDistance)) furthest = car;
  return furthest;
}

// The first car of the lines; while the lines hold nobody, the car
// furthest round the lap.
const VehicleRules* FieldLeader(const LineOrder& lines) {
  if (const VehicleRules* first = cautionfield::ActiveRecord(lines.GetSlotAt(0))) return first;
  return FurthestRound();
}

// The lap distance of the track's waypoint nearest auxiliary location 0;
// false when the track has none.
bool HoldPoint(float& lapDistance) {
  Vector3 position;
  Vector3 angles;
  Linked<AIDatabaseService>().GetAuxLocation(0, position, angles);
  if (!IsLocationSet(position, angles)) return false;
  TrackPath& path = Linked<TrackPath>();
  const TrackWaypoint* w = path.Waypoint(path.FindNearestWaypoint(position, -1));
  if (w == nullptr) return false;
  lapDistance = w->pathDistance;
  return true;
}

// The rolling start's formation lap: the safety car leads the field round
// and heads for the pits at the green, which falls a second after the car
// furthest round the lap comes up to the line (past the second sector line,
// within 1.75 s of it but not yet within 1.5 s, so that the green falls
// before it gets there). Any car may be in front while the lines form
// behind it. A coarse frame shows the car up to a frame late and lets it
// run a frame further before the next look, so both ends of the window move
// back by the frame's length, the far end twice.
bool FormationFrontAtLine(float lap, float frame) {
  constexpr std::int32_t kPastSecondSectorLine = 2;
  const VehicleRules* front = FurthestRound();
  if (front == nullptr) return true;
  if (front->sector != kPastSecondSectorLine || front->lapDistance < kLapShareRound * lap) return false;
  const float v = FieldVehicles::HorizontalSpeed(*front->slot);
  const float toLine = lap - front->lapDistance;
  return toLine <= (kHoldBeforeLine + 2.0f * frame) * v && toLine > (kReachLine + frame) * v;
}

}  // namespace

bool Steward::SafetyCarNearPitEntry(std::int32_t laps) {
  const float lap = Linked<AIDatabaseService>().TrackLength();
  if (!(lap > 0.0f)) return false;
  const float o = Linked<AIDatabaseService>().PitEntryDistance() - kBeforePitEntry;
  const float r = Unwrapped(SafetyCarPathDistance(), o, lap);
  const float m = Unwrapped(cautionStartDistance, o, lap);
  const float product = 1.25f * aiRaceTimeMid * formationSpeed;
  const float h = aiRaceTimeMid > 0.0f && product >= kLeastApproach ? product : kLeastApproach;
  const float w = std::min(h, kApproachShare * lap);
  const std::int32_t needed = laps + (o - w < m ? 1 : 0);
  return o < r && Linked<SafetyCarControl>().counter >= needed;
}

bool Steward::ReadyForGreen() {
  const bool waited = greenWait;
  const SafetyCarControl& safetyCar = Linked<SafetyCarControl>();
  const Slot* safetyCarSlot = Linked<DynMan>().SafetyCar();
  if (safetyCarSlot != nullptr && safetyCarSlot->Id() >= 0 && safetyCar.active) {
    greenWait = false;
    // Still out: the green waits for it to turn into the pit lane at the
    // lap's end, unless the formation's front reaches the line first.
    return game.sessionPhase == kFormationLap &&
           FormationFrontAtLine(Linked<AIDatabaseService>().TrackLength(), FrameLength());
  }
  const float lap = Linked<AIDatabaseService>().TrackLength();
  if (const VehicleRules* leader = FieldLeader(lineOrder)) {
    const float d = leader->lapDistance;
    if (d < kLapShareRound * lap) {
      if (leader->lineLaps == 1 && waited) cautionfield::CountCautionLap();
      greenWait = false;
      return false;
    }
    const float v = FieldVehicles::HorizontalSpeed(*leader->slot);
    // A coarse frame (a scripted race steps half a second) must neither step
    // over the window nor let the first cars reach the line in the frame the
    // green falls: both ends of the window move back by the frame's length.
    const float frame = FrameLength();
    const float reach = kReachLine + frame;
    float p = 0.0f;
    if (HoldPoint(p) && d < lap - (kHoldBeforeLine + 2.0f * frame) * v) {
      float near = d;
      if (d > 0.5f * lap + p) near = d - lap;
      if (d < p - 0.5f * lap) near = d + lap;
      if (near < p + greenCheckMargin) return false;
    }
    if (lap < d + reach * v) return false;
    const bool secondLine = lineOrder.InSecondLine(leader->slot);
    const VehicleRules* other =
        cautionfield::ActiveRecord(secondLine ? lineOrder.first.GetSlotId(0) : lineOrder.second.GetSlotId(0));
    if (other != nullptr && other != leader &&
        other->lapDistance + reach * FieldVehicles::HorizontalSpeed(*other->slot) > lap)
      return false;
  }
  if (cautionfield::Now() - lineOrder.changeTime < kLinesSettled) {
    greenWait = true;
    return false;
  }
  return true;
}
