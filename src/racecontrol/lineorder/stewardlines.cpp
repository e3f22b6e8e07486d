// The Steward's upkeep of the lines: the grid's lines at the race's start,
// the followed links and the lines message once a second, the line-lap
// corrections, and the field placed in its rolling order when the formation
// lap is skipped.
#include <algorithm>
#include <cmath>

#include "app/game.h"
#include "app/services/ai.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/messages/vehiclemessage.h"
#include "racecontrol/field/fieldvehicles.h"
#include "racecontrol/lineorder/lineordercontrol.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/slots/slot.h"

namespace {

// Cars that sit in the pit lane this long into the formation lap leave the
// lines (s).
constexpr float kPitLaneGrace = 4.0f;
// The lines go out at most once a second.
constexpr float kSendInterval = 1.0f;
constexpr float kCheckedNow = -10.0f;
// A skipped rolling formation starts the field at this share of the
// formation speed.
constexpr float kRollingSpeedShare = 0.75f;
constexpr std::int32_t kSectorBeforeFinish = 2;

float Now() { return static_cast<float>(Linked<VidManService>().SessionClock()); }

}  // namespace

void Steward::SetUpGrid() {
  LineOrderControl(*this, Linked<DynMan>()).SetUpGrid(Linked<AIDatabaseService>().OddPlacesFirstLine());
}

void Steward::AdjustLineLaps(const VehicleMessage& message) {
  const std::int32_t slotId = message.ReadU8(0);
  if (slotId >= DynMan::kRaceSlots) return;
  const auto delta = static_cast<std::int8_t>(message.ReadU8(1));
  if (VehicleRules* rules = Linked<VehicleRulesFactory>().Find(slotId)) rules->lineLaps += delta;
}

void Steward::UpdateLineOrder() {
  DynMan& field = Linked<DynMan>();
  const float now = Now();
  if (game.sessionPhase == kFormationLap && now >= phaseStartTime + kPitLaneGrace) {
    for (Slot* slot : FieldVehicles(field).Active()) {
      if (FieldVehicles::InPitLane(*slot) && lineOrder.Contains(slot)) {
        lineOrder.RemoveVehicle(slot);
        lineOrderCheckTime = kCheckedNow;
      }
    }
  }
  if (std::abs(lineOrderCheckTime - now) < kSendInterval) return;
  lineOrderCheckTime = now;
  lineOrder.first.CheckSpacing(field);
  lineOrder.second.CheckSpacing(field);
  lineOrder.SendLines(field);
}

bool Steward::SplitDoubleFile(std::int32_t minimumLapsLeft) {
  return LineOrderControl(*this, Linked<DynMan>()).SplitDoubleFile(minimumLapsLeft);
}

void Steward::ApplyLongestLine() { LineOrderControl(*this, Linked<DynMan>()).ApplyLongestLine(); }

void Steward::PlaceRollingField() {
  const AIDatabaseService& database = Linked<AIDatabaseService>();
  Vector3 position;
  Vector3 angles;
  database.GetTeleportLocation(0, position, angles);
  if (!IsLocationSet(position, angles)) return;
  skipTime = kDone;
  DynMan& field = Linked<DynMan>();
  const float now = Now();
  if (field.SafetyCar() != nullptr) {
    // The player's car keeps its driver: nothing would hand it back.
    field.SetStepClock(now);
  }
  const std::vector<Slot*> cars = FieldVehicles(field).Active();
  const auto last = static_cast<std::int32_t>(cars.size()) - 1;
  for (Slot* slot : cars) {
    VehicleRules* rules = Linked<VehicleRulesFactory>().Find(slot->Id());
    if (rules == nullptr) continue;
    if (!slot->vehicle.InGarageSpot()) {
      database.GetTeleportLocation(std::clamp(rules->gridPosition - 1, 0, std::max(last, 0)), position, angles);
      slot->vehicle.PlaceAt(position, angles, true);
      slot->vehicle.SetForwardSpeed(kRollingSpeedShare * formationSpeed);
      Linked<VehicleRaceControl>().CheckPitExit(*slot);
      rules->sector = kSectorBeforeFinish;
    }
    rules->lineLaps = 0;
    rules->penaltyCount = 0;
    Linked<AIDatabaseService>().ResetPathState(slot->Id(), -1);
  }
  // The safety car waits on its spot: the green is now the field's own,
  // given as its first cars come up to the line.
  SafetyCarControl& safetyCar = Linked<SafetyCarControl>();
  safetyCar.ReturnToStart();
  safetyCar.SetActive(false);
}
