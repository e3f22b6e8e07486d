// When a computer-driven car comes in: the session's plan of stops made at
// the start, the lap-by-lap decision at the line, the extra reasons under a
// full-course caution, and the five-second damage checks.
#include <algorithm>

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/states/aistate.h"
#include "ai/strategy/pitplan.h"
#include "foundation/base/trace.h"

namespace {

// A car that does not use its fuel up (or cannot tell how long it lasts).
constexpr std::int32_t kEndlessLaps = 100;
// Mean tread below which a car without a window takes tyres under caution.
constexpr float kCautionTyreWear = 0.815f;

bool IsQualifyingType(std::int32_t type) { return type >= 5 && type <= 8; }

}  // namespace

std::int32_t AIDriver::FuelLaps() const {
  if (vehicle == nullptr || field_ == nullptr || field_->fuelMultiplier == 0 || !(vehicle->LapsPerFuel() > 0.0f))
    return kEndlessLaps;
  return static_cast<std::int32_t>(vehicle->Fuel() * vehicle->LapsPerFuel() - 0.2f);
}

std::int32_t AIDriver::TankLaps() const {
  if (vehicle == nullptr || field_ == nullptr || field_->fuelMultiplier == 0 || !(vehicle->LapsPerFuel() > 0.0f))
    return kEndlessLaps;
  return static_cast<std::int32_t>(vehicle->TankCapacity() * vehicle->LapsPerFuel() - 0.2f);
}

void AIDriver::PlanPitStrategy() {
  if (vehicle == nullptr || field_ == nullptr || vehicle->ControlKind() != 1) return;
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  DriverField& f = *field_;
  const float trackFuelUse = f.database != nullptr ? f.database->FuelUse : 0.0f;
  fuelPerLap = std::max({vehicle->FuelUseFactor() * trackFuelUse, 1.0f, 1.2f * static_cast<float>(f.fuelMultiplier)});

  PitPlanInput input;
  input.sessionType = f.sessionType;
  input.raceLaps = f.raceLaps;
  input.raceSeconds = f.raceSeconds;
  input.fuelMultiplier = f.fuelMultiplier;
  input.tyreWearMultiplier = f.tyreWearMultiplier;
  input.autocalibrate = f.autocalibrate != 0;
  input.fuelPerLap = fuelPerLap;
  // A formation lap (before a standing or a rolling start) burns fuel too;
  // without it in the tank a short race's field came in after its first lap.
  input.formationLaps = f.startType == 1 || f.startType == 2 ? 1 : 0;
  ReadSeasonPitValues(f.seasonRace, race.DriverName(), input);
  const PitPlan plan = MakePitPlan(input, f.rand);

  pitWindow = plan.window;
  lastStopLap = 0;
  plannedStopCount = plan.count;
  for (std::size_t k = 0; k < plannedStops.size(); ++k) {
    plannedStops[k] = PlannedStop{};
    plannedStops[k].lap = plan.laps[k];
    plannedStops[k].fuel = plan.fuel[k];
  }
  plannedStopIndex = 0;
  TRACE(2, "Pit strategy of %s: %d planned stops, the first at lap %d; window %d; %.2f fuel a lap",
        race.DriverName(), plannedStopCount, plannedStops[0].lap, pitWindow, fuelPerLap);

  const float capacity = vehicle->TankCapacity();
  startFuel = plan.startFuel;
  if (capacity > 0.0f) startFuel = std::min(startFuel, capacity);
  const bool fullTank = vehicle->DefinitionRules() == 1 && f.sessionType != 0 && capacity > 0.0f;
  vehicle->SetFuel(fullTank ? capacity : startFuel);

  dryCompoundKind = 2;
  if (vehicle->TyreCompoundCount() > 0) {
    // A car already on the chosen compound keeps its tyres, and their warmth.
    const std::int32_t compound = ChooseTyreCompound();
    if (vehicle->FittedTyreCompound(0) != compound || vehicle->FittedTyreCompound(2) != compound)
      vehicle->FitTyres(compound, compound);
  }
  for (int w = 0; w < 4; ++w) tyrePitThreshold[static_cast<std::size_t>(w)] = vehicle->TyrePitThreshold(w);
}

void AIDriver::CheckPitAtLine() {
  if (field_ == nullptr || vehicle == nullptr || wantedBranch == 1) return;
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  const std::int32_t laps = race.LapsCompleted();
  const std::int32_t left = field_->raceLaps - laps;
  const std::int32_t fuelLaps = FuelLaps();

  // Cars sharing a box take turns: those with no more fuel than this one
  // go first, and nobody comes in while one of them stands in the box.
  std::int32_t sharing = 0;
  const std::int32_t box = race.PitBoxNumber();
  for (std::int32_t n = 0; n < std::min(field_->activeCars, DriverField::kSlots); ++n) {
    const AIDriver* other = field_->Driver(field_->activeIds[static_cast<std::size_t>(n)]);
    if (other == nullptr || other == this || other->race_ == nullptr || other->race_->PitBoxNumber() != box) continue;
    if (other->FuelLaps() > fuelLaps) continue;
    if (other->race_->PitBoxStatus() == 1) return;
    ++sharing;
  }
  bool stop = fuelLaps <= sharing + 2 && fuelLaps < left;

  if (IsQualifyingType(field_->sessionType) && laps >= field_->raceLaps - 1) stop = true;

  if (!race.IsLocalPlayer()) {
    // A driver without a plan (none made, or every stop made) has no
    // planned stop to come in for.
    if (plannedStopIndex >= 0 && plannedStopIndex < std::min(plannedStopCount, 4)) {
      const PlannedStop& next = plannedStops[static_cast<std::size_t>(plannedStopIndex)];
      if (next.lap - (IsQualifyingType(field_->sessionType) ? 1 : 0) <= laps) stop = true;
    }
    if (race.FinishStatus() == 1 || race.FinishStatus() == 3) stop = true;
    bool worn = false;
    for (int w = 0; w < 4; ++w)
      if (vehicle->WheelWear(w) < tyrePitThreshold[static_cast<std::size_t>(w)]) worn = true;
    const bool damaged = vehicle->DamageState() == 1;
    const std::int32_t stint = laps - lastStopLap;
    if (pitWindow != -1) {
      if (damaged && stint < pitWindow - 5) worn = true;
      if (fuelLaps < left) {
        if (stint >= pitWindow - 1 || worn) stop = true;
      } else if (worn) {
        stop = true;
      }
    } else if (damaged || worn) {
      stop = true;
    }
  }
  if (stop) RequestPitStop();
  if (field_->yellowState == 4) CheckPitUnderCaution();
}

void AIDriver::CheckPitUnderCaution() {
  if (field_ == nullptr || vehicle == nullptr || wantedBranch == 1) return;
  DriverRace plainRace;
  DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  if (race.IsLocalPlayer()) return;
  const std::int32_t laps = race.LapsCompleted();
  const std::int32_t left = field_->raceLaps - laps;
  const std::int32_t fuelLaps = FuelLaps();
  bool stop = race.FinishStatus() == 1 || race.FinishStatus() == 3 || vehicle->DamageState() == 1;
  if (pitWindow == -1) {
    float wear = 0.0f;
    for (int w = 0; w < 4; ++w) wear += vehicle->WheelWear(w);
    if (wear / 4.0f < kCautionTyreWear) stop = true;
  } else if (laps - lastStopLap >= pitWindow / 2 - 1) {
    stop = true;
  }
  if (field_->IsRace()) {
    // Whether coming in now saves a stop later; a tank that lasts less than
    // a lap cannot tell.
    const std::int32_t tank = TankLaps();
    if (tank > 0) {
      const std::int32_t now = (left - fuelLaps) / tank;
      const std::int32_t later = (left - fuelLaps + 1) / tank;
      if ((later > now || fuelLaps < 2) && fuelLaps < left) stop = true;
    }
  }
  // One stop now reaches the finish.
  const float tankLaps = vehicle->LapsPerFuel() > 0.0f && field_->fuelMultiplier != 0
                             ? vehicle->TankCapacity() * vehicle->LapsPerFuel() - 0.2f
                             : static_cast<float>(kEndlessLaps);
  if (fuelLaps < left && static_cast<float>(left) < tankLaps) stop = true;
  if (stop) RequestPitStop();
}

void AIDriver::CheckPitForDamage() {
  if (field_ == nullptr || vehicle == nullptr) return;
  DriverRace plainRace;
  const DriverRace& race = race_ != nullptr ? *race_ : plainRace;
  if (vehicle->DamageState() == 1 && vehicle->MechanicalFailure() && race.LapsCompleted() + 2 < field_->raceLaps)
    RequestPitStop();
}

void AIDriver::ServiceInPlace() {
  if (field_ == nullptr || vehicle == nullptr || field_->IsRace() || state != AIState::Disabled || speed >= 1.0f)
    return;
  PlanPitFuel();
  const PlannedStop& stop = plannedStops[static_cast<std::size_t>(std::clamp(plannedStopIndex, 0, 4))];
  const float capacity = vehicle->TankCapacity();
  float litres = capacity > 0.0f ? std::min(stop.fuel, capacity) : stop.fuel;
  vehicle->SetFuel(std::max(1.0f, litres));
  FinishPitStop();
  vehicle->Stop();
  SetState(AIState::Parked);
  branchId = garagePitLane;
  nextTickAt = now + 180.0f;
}
