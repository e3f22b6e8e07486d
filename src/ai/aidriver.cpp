/*
 * Ties an AI driver to its car, to its slot in a shared driver field and to the waypoint network,
 * and measures where it stands by lap and path distance. SetVehicle supplies the field, through
 * which the database, the pit lane speed limit and the slot table are reached, so it has to come
 * before SetSlotId for the driver to be listed. The first look-ahead waypoint is the hint for
 * finding the current one and the reference for path gaps and the off-road test.
 */
#include "ai/aidriver.h"

#include <algorithm>
#include <cmath>

#include "ai/aidatabase.h"
#include "ai/driver/drivercar.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"

AIDriver::AIDriver() { SetState(0); }

AIDriver::~AIDriver() { Unlist(); }

void AIDriver::Unlist() {
  if (field_ == nullptr || slotId < 0 || slotId >= DriverField::kSlots) return;
  AIDriver*& entry = field_->drivers[static_cast<std::size_t>(slotId)];
  // Cleared only if it still points here, since another driver may have been entered in the same
  // slot.
  if (entry == this) entry = nullptr;
}

void AIDriver::SetVehicle(DriverCar* car, DriverField* field) {
  // Must run before field_ changes, or the old field would keep a pointer to this driver.
  Unlist();
  vehicle = car;
  field_ = car != nullptr ? field : nullptr;
  if (vehicle != nullptr) steerLock = vehicle->SteerLock();
  if (field_ != nullptr && field_->database != nullptr) drivingLines = field_->database->drivinglines;
}

void AIDriver::SetSlotId(std::int32_t id) {
  Unlist();
  slotId = id;
  if (field_ != nullptr && id >= 0 && id < DriverField::kSlots) field_->drivers[static_cast<std::size_t>(id)] = this;
}

bool AIDriver::IsSafetyCar() const {
  return slotId == kSafetyCarId || (vehicle != nullptr && vehicle->IsSafetyCar());
}

Waypoint* AIDriver::Aim() const {
  return aimIndex >= 0 && aimIndex < kLookAhead ? lookAhead[static_cast<std::size_t>(aimIndex)] : nullptr;
}

void AIDriver::SetSpeedHint(std::int32_t v) {
  if (IsSafetyCar()) return;
  // The value 18 selects the field's pit lane limit; other values are used as the speed itself.
  speedHint = v == 18 && field_ != nullptr ? field_->pitLaneSpeedLimit : static_cast<float>(v);
}

Waypoint* AIDriver::FindCurrentWaypoint() {
  if (vehicle == nullptr || field_ == nullptr || field_->database == nullptr) return nullptr;
  return field_->database->FindWaypointOnBranch(vehicle->Position(), lookAhead[0], branchId, false, nullptr);
}

void AIDriver::SetDefinitionWords(const std::int32_t values[8]) {
  std::copy(values, values + 8, definitionWords.begin());
}

void AIDriver::SetThrottleScales(const float values[2]) {
  throttleScales = {std::max(1.0f, values[0]), std::max(1.0f, values[1])};
}

// A branch of -1 stands for wantedBranch. The side branch is taken only where it starts at this
// waypoint and is the one asked for.
Waypoint* AIDriver::NextOnPath(Waypoint* w, std::int32_t branch) const {
  if (w == nullptr) return nullptr;
  const std::int32_t b = branch == -1 ? wantedBranch : branch;
  if (b != 0 && w->branchNext != nullptr && w->branchNext->branchId == b) return w->branchNext;
  return w->next;
}

// Takes the shorter way round the lap: on a lap of 5000, from 4900 to a driver at 100 is +200, not
// -4800.
float AIDriver::LapGapTo(const AIDriver* other) const {
  const float gap = other->lapDistance - lapDistance;
  const float lap = field_ != nullptr && field_->database != nullptr ? field_->database->lap_length : 0.0f;
  const float wrapped = gap > 0.0f ? gap - lap : gap + lap;
  return std::fabs(wrapped) < std::fabs(gap) ? wrapped : gap;
}

float AIDriver::LapGapToWaypoint(const Waypoint* w) const {
  float gap = w->scoreDistance - lapDistance;
  const float lap = field_ != nullptr && field_->database != nullptr ? field_->database->lap_length : 0.0f;
  if (gap > 0.5f * lap) gap -= lap;
  if (gap < -0.5f * lap) gap += lap;
  return gap;
}

float AIDriver::PathGapToWaypoint(const Waypoint* w) const {
  if (w == nullptr) return 0.0f;
  if (lookAhead[0] == nullptr) return -1.0f;
  return w->pathDistance - lookAhead[0]->pathDistance;
}

bool AIDriver::IsOffRoad(float offset) const {
  const Waypoint* w = lookAhead[0];
  if (w == nullptr) return false;
  // The offset is measured from the racing line, so lineLat shifts both limits. With both widths 6
  // and lineLat 2, the limits are 5.5 on the positive side and 9.5 on the other.
  return offset > 0.0f ? offset > w->width[1] - w->lineLat + 1.5f : -offset > w->width[0] + w->lineLat + 1.5f;
}

std::int32_t AIDriver::GetPlannedStopLap() const {
  // A count of 0 reads the first stop, and counts above 5 read the fifth.
  const std::int32_t k = std::clamp(plannedStopCount - 1, 0, 4);
  return plannedStops[static_cast<std::size_t>(k)].lap;
}

bool AIDriver::AtGarageSpot() const {
  return race_ != nullptr && vehicle != nullptr && (vehicle->Position() - race_->GarageSpot()).LengthSquared() < 3.0f;
}

bool AIDriver::AtPitSpot() const {
  return race_ != nullptr && vehicle != nullptr && (vehicle->Position() - race_->PitSpot()).LengthSquared() < 3.0f;
}

void AIDriver::FindGarageWaypoint() {
  ClearLookAhead();
  garageWaypoint = nullptr;
  garagePitLane = 1;
  if (race_ == nullptr || !race_->HasPitGroup() || garageBranch < 0 || field_ == nullptr || field_->database == nullptr)
    return;
  // The pit box's own waypoint: the one of its branch nearest the box, else
  // the nearest of the whole path.
  AIDatabase& db = *field_->database;
  const Vector3 box = race_->PitSpot();
  garageWaypoint = db.FindWaypointOnBranch(box, nullptr, garageBranch, false, nullptr);
  if (garageWaypoint == nullptr) garageWaypoint = db.FindNearestWaypoint(box, nullptr, false);
  if (garageWaypoint != nullptr) garagePitLane = garageWaypoint->pitLane;
}

// Signed turn from a to b, wrapped at most once, so both angles should lie within -pi to pi. From
// 3 to -3 the raw -6 becomes about 0.283.
float AngleDifference(float a, float b) {
  constexpr float kPi = 3.14159265358979f;
  float d = b - a;
  if (d >= kPi) d -= 2.0f * kPi;
  else if (d <= -kPi) d += 2.0f * kPi;
  return d;
}
