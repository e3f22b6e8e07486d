/*
 * Answers a driver's race questions by passing each one to whatever holds the value: the slot and
 * its vehicle, the slot's rules record, or the linked race control services. Nothing is kept here
 * between calls, so each answer is worked out when asked. Queries that go through Record fall back
 * to a fixed default when no record belongs to the slot. The two placements fetch a spot from race
 * control and hand it to PlaceOn, which moves the driver's car.
 */
#include "ai/driver/slotrace.h"

#include <algorithm>
#include <string>

#include "ai/aidatabase.h"
#include "ai/driver/drivercar.h"
#include "app/game.h"
#include "foundation/base/link.h"
#include "profile/session/sessionslots.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "racecontrol/pitstops/pitstops.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrol/steward.h"
#include "racecontrol/rules/vehiclerulesfactory.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/links/racecontrollink.h"
#include "vehicle/slots/slot.h"

namespace {

// A car in caution mode slows to the formation speed until this long after
// a car crossed the start/finish line under caution.


}  // namespace

// The factory searches by id alone, so the record's slot pointer is compared too: a record found
// under this id but tied to another slot counts as none. Callers must handle null.
const VehicleRules* SlotRace::Record() const {
  const VehicleRules* rules = Linked<VehicleRulesFactory>().Find(slot_.Id());
  return rules != nullptr && rules->slot == &slot_ ? rules : nullptr;
}

std::int32_t SlotRace::GridPosition() const { return slot_.Rules().gridPosition; }
std::int32_t SlotRace::LapsCompleted() const { return slot_.Rules().lapsCompleted; }
// Only status 1 counts as finished; a caller that must tell the other statuses apart reads
// FinishStatus.
bool SlotRace::Finished() const { return slot_.Rules().finishStatus == 1; }
bool SlotRace::Running() const {
  const Vehicle& car = slot_.vehicle;
  // The failure states are ordered, and those below kTerminal leave the car running. A tank at
  // exactly 0 counts as stopped.
  return car.upkeep.failureState < VehicleUpkeep::kTerminal && car.fuel > 0.0f;
}

// Running does not look at this flag, so a caller that cares about both has to ask both.
bool SlotRace::EngineFailed() const { return slot_.vehicle.upkeep.engineFailed; }

// Light damage (1) and heavy damage (2) read the same here.
bool SlotRace::Damaged() const { return slot_.vehicle.aeroSeverity > 0; }

std::int32_t SlotRace::FinishStatus() const { return slot_.Rules().finishStatus; }
std::int32_t SlotRace::Place() const { return slot_.Rules().place; }

std::int32_t SlotRace::RaceState() const {
  const VehicleRules* rules = Record();
  // A slot without a record counts as racing, so the driver still gets a valid state.
  return rules != nullptr ? rules->raceState : VehicleRules::kRacing;
}

// The grid-spot approach waits for this: the car has passed sector line 1
// on its formation lap.
bool SlotRace::FormationLine1() const {
  const VehicleRules* rules = Record();
  // No record reads as not passed, so a caller waiting on this goes on waiting.
  return rules != nullptr && rules->formationLine1;
}

// The lines race control keeps: single file under caution (every car in the
// second line), the grid's two lines on a formation lap.
bool SlotRace::InSecondLine() const { return Linked<Steward>().lineOrder.InSecondLine(&slot_); }

float SlotRace::CautionSlowUntil() { return Linked<Steward>().cautionSlowUntil; }

std::int32_t SlotRace::FollowedId() const { return Linked<Steward>().lineOrder.GetFollowedId(&slot_); }

std::int32_t SlotRace::AlongsideId() const { return Linked<Steward>().lineOrder.GetAlongside(&slot_); }

// A negative position from the line order is raised to 0, so -1 and a true 0 look the same to the
// caller.
std::int32_t SlotRace::LinePosition() const { return std::max(0, Linked<Steward>().lineOrder.GetPosition(&slot_)); }

std::optional<float> SlotRace::GapToFollowed() const {
  const VehicleRules* rules = Record();
  return rules != nullptr ? rules->GapToFollowed() : 0.0f;
}

float SlotRace::BestLapTime() const {
  const VehicleRules* rules = Record();
  // The -1 stands for no record. Test for it before comparing times, or it would beat every real
  // lap.
  return rules != nullptr ? rules->bestLapLapTime : -1.0f;
}

std::int32_t SlotRace::LapValidity() const {
  const VehicleRules* rules = Record();
  return rules != nullptr ? rules->lapValidity : 2;
}

void SlotRace::SetRetired(bool retired) { slot_.Rules().SetRetired(retired); }

// Race control's false start check, inverted: the car is lined up as long as that check reports
// nothing.
bool SlotRace::LinedUpOnGrid() const { return !Linked<VehicleRaceControl>().CheckFalseStart(slot_); }

// Only angles.y is used, as the yaw; the spot's other two angles are dropped. Stop comes after the
// move so that the car ends at rest on its new spot. Without a car the fetched spot is simply
// discarded.
void SlotRace::PlaceOn(const Vector3& position, const Vector3& angles) {
  if (car_ == nullptr) return;
  car_->PlaceAt(position, angles.y);
  car_->Stop();
}

void SlotRace::PlaceOnGarageSpot() {
  Vector3 position;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetGarageSpot(slot_, position, angles);
  PlaceOn(position, angles);
}

void SlotRace::PlaceOnGridSpot() {
  Vector3 position;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetGridSpot(slot_, position, angles);
  PlaceOn(position, angles);
}

// This goes through the slot's vehicle and not car_, so unlike the placements it also acts when no
// car was given.
void SlotRace::ReturnToGarage() { slot_.vehicle.ReturnToGarageSpot(); }

bool SlotRace::IsLocalPlayer() const { return slot_.IsPlayerVehicle(); }
const char* SlotRace::DriverName() const { return slot_.entry.CurrentDriverName().c_str(); }
const char* SlotRace::DriverAbbreviation() const {
  const std::int32_t n = slot_.entry.currentDriver;
  // The index is checked at both ends: with two drivers 0 and 1 pass, while -1 and 2 give an empty
  // string. Otherwise the pointer leads into the slot's own driver data and must not be kept
  // beyond a change to it.
  if (n < 0 || n >= static_cast<std::int32_t>(slot_.drivers.size())) return "";
  return slot_.drivers[static_cast<std::size_t>(n)].abbreviation.c_str();
}
const char* SlotRace::VehicleFile() const { return slot_.entry.vehicleFile.c_str(); }
std::uint64_t SlotRace::UpgradeCode() const {
  const VehicleEntry* entry = vehicleList.Entry(slot_.entry.vehicleIndex);
  // A vehicle index without an entry passes a null list on, which UpgradeKey turns into key 0.
  return UpgradeKey(entry != nullptr ? entry->upgradeList : nullptr, slot_.entry.upgrades);
}

std::uint64_t SlotRace::UpgradeKey(const UpgradeList* list, const UpgradeSelection& upgrades) {
  return list != nullptr ? list->PackedCode(upgrades) : 0;
}

std::int32_t SlotRace::PitState() const { return slot_.pit.state; }
void SlotRace::SetPitState(std::int32_t state) { Linked<VehicleRaceControl>().SetPitState(slot_, state); }

// Group 0 is a real group; only negative values mean none.
bool SlotRace::HasPitGroup() const { return slot_.pitGroup >= 0; }

Vector3 SlotRace::GarageSpot() const {
  Vector3 position;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetGarageSpot(slot_, position, angles);
  return position;
}

Vector3 SlotRace::PitSpot() const {
  Vector3 position;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetPitSpot(slot_, position, angles);
  return position;
}

float SlotRace::PitSpotYaw() const {
  Vector3 position;
  Vector3 angles;
  Linked<VehicleRaceControl>().GetPitSpot(slot_, position, angles);
  return angles.y;
}

// The box is the car's pit group (1 on); the garage spot only says which of
// the group's garages the car stands in.
std::int32_t SlotRace::PitBoxNumber() const { return std::max(slot_.pitGroup, 0) + 1; }

std::int32_t SlotRace::PitBoxStatus() const { return Linked<VehicleRaceControl>().PitBoxStatus(slot_); }

float SlotRace::FuelPerLap() const {
  const float laps = slot_.vehicle.definition.lapsPerFuel;
  // The inverse of the laps figure: 12.5 laps give 0.08. A figure of zero or less would divide
  // badly, so it gives 0, which callers must read as unknown and not as a lap that costs nothing.
  return laps > 0.0f ? 1.0f / laps : 0.0f;
}

void SlotRace::SetPitMenuFuel(float fuel) { Linked<VehicleRaceControl>().SetPitMenuFuel(slot_, fuel); }

// The lap of the stop is the record's own count of completed laps.
void SlotRace::RecordStopLap(std::int32_t /*lap*/) {
  // Record returns a const pointer, so the look-up and its slot check are repeated here to get a
  // record that can be changed. Without one the stop is not recorded.
  VehicleRules* rules = Linked<VehicleRulesFactory>().Find(slot_.Id());
  if (rules != nullptr && rules->slot == &slot_) rules->RecordPitLap();
}

void SlotRace::SetGarageOccupant(bool on) { Linked<PitStops>().SetGarageOccupant(slot_, on); }
bool SlotRace::MayLeaveGarage() const { return Linked<PitStops>().MayLeaveGarage(slot_); }
void SlotRace::ResetToStart() { slot_.ResetToStart(false, false); }
void SlotRace::ClearControlState() { slot_.vehicle.ClearControlState(); }
