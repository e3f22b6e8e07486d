/*
 * Passes the safety car's run commands to the computer driver of its slot and reads the driver's
 * state and waypoint back. A call that takes a slot looks the driver up by slot id in the shared
 * field; for a slot without one, commands do nothing and queries answer false or 0. The track
 * length and the deploy window come from the field's database instead.
 */
#include "ai/driver/safetycaraidriver.h"

#include "ai/aidatabase.h"
#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/states/aistate.h"
#include "ai/waypoint.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr float kModeChangeRate = 0.005f;
constexpr float kNoDeadline = -1.0f;

}  // namespace

AIDriver* SafetyCarAIDriver::DriverOf(const Slot& car) const { return field_.Driver(car.Id()); }

void SafetyCarAIDriver::PrepareRun(Slot& car) {
  AIDriver* driver = DriverOf(car);
  if (driver == nullptr) return;
  driver->ClearLookAhead();
  driver->TrackPath();
  driver->SetState(AIState::WaitForRelease);
  // Set after the calls above, so both speeds hold the formation speed whatever those calls left
  // in them. The value is read here once; a later change in the field does not reach them through
  // this class until the next PrepareRun.
  driver->targetSpeed = field_.formationSpeed;
  driver->limitSpeed = field_.formationSpeed;
}

void SafetyCarAIDriver::CancelPitAndReset(Slot& car) {
  if (AIDriver* driver = DriverOf(car)) driver->CancelPitAndReset();
}

void SafetyCarAIDriver::ResetDrivingState(Slot& car) {
  if (AIDriver* driver = DriverOf(car)) driver->RequestPitStop();
}

void SafetyCarAIDriver::RequestMode(Slot& car, std::int32_t mode) {
  if (AIDriver* driver = DriverOf(car)) driver->ChangeLine(mode, kModeChangeRate, false, kNoDeadline);
}

bool SafetyCarAIDriver::HeadingIn(const Slot& car) {
  const AIDriver* driver = DriverOf(car);
  return driver != nullptr && (driver->state == AIState::ToPitEntry || driver->state == AIState::PitLane);
}

bool SafetyCarAIDriver::CurrentWaypoint(const Slot& car, SafetyCarWaypoint& out) {
  const AIDriver* driver = DriverOf(car);
  Waypoint* current = driver != nullptr ? driver->Current() : nullptr;
  // A null waypoint covers a missing driver too, so driver needs no test of its own below. On
  // false, out keeps what the caller had in it.
  if (current == nullptr) return false;
  const Waypoint* next = driver->NextOnPath(current, -1);
  out.forward = current->lineDir;
  out.hasNext = next != nullptr;
  out.nextLeavesPath = next != nullptr && next->branchId != 0;
  out.lapDistance = current->scoreDistance;
  return true;
}

float SafetyCarAIDriver::TrackDistanceBetween(const Slot& from, const Slot& to) {
  const AIDriver* a = DriverOf(from);
  const AIDriver* b = DriverOf(to);
  return a != nullptr && b != nullptr ? a->LapGapTo(b) : 0.0f;
}

float SafetyCarAIDriver::TrackLength() { return field_.database != nullptr ? field_.database->TrackLength() : 0.0f; }

float SafetyCarAIDriver::DeployWindowStart() {
  // The qualified call reaches the base class's value; unqualified, it would call this method
  // again without end.
  return field_.database != nullptr ? field_.database->SafetyCarReleaseDist[0] : SafetyCarDriver::DeployWindowStart();
}

float SafetyCarAIDriver::DeployWindowEnd() {
  return field_.database != nullptr ? field_.database->SafetyCarReleaseDist[1] : SafetyCarDriver::DeployWindowEnd();
}
