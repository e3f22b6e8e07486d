#include "camera/replay/livecar.h"

#include "foundation/base/link.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kReplayDriven = 3;
// The graphics' view mode from outside the car.
constexpr std::int32_t kOutsideView = 1;

}  // namespace

void TakeOverLiveCar(Slot& slot, LiveCar& live) {
  const Vehicle& car = slot.vehicle;
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  live.kept = true;
  live.controlKind = slot.entry.controlKind;
  live.shown = slot.shown;
  live.currentDriver = slot.entry.currentDriver;
  live.receivedStatus = slot.receivedStatus;
  live.lastStateTime = slot.lastStateTime;
  live.orientation = car.orientation;
  live.position = car.position;
  live.angles = car.angles;
  live.worldVelocity = car.worldVelocity;
  live.localVelocity = car.localVelocity;
  live.localAngularVelocity = car.localAngularVelocity;
  live.worldAcceleration = car.worldAcceleration;
  live.inputs = car.inputs;
  for (std::size_t w = 0; w < car.wheels.size(); ++w) {
    live.wheelRotation[w] = car.wheels[w].rotation;
    live.wheelSpin[w] = car.wheels[w].spin;
  }
  live.engineSpeed = car.engineSpeed;
  live.gear = car.gear;
  live.headlights = car.headlights;
  live.statusA = car.statusA;
  live.horn = car.horn;
  live.statusE = car.statusE;
  live.lineEligible = car.lineEligible;
  live.graphicsStatus = car.graphicsStatus;
  live.partStates = presentation.PartStates(slot);
  live.viewMode = presentation.ViewMode(slot);
  slot.entry.controlKind = kReplayDriven;
  if (live.viewMode != kOutsideView) presentation.SetViewMode(slot, kOutsideView);
}

void GiveBackLiveCar(Slot& slot, LiveCar& live) {
  if (!live.kept) return;
  live.kept = false;
  Vehicle& car = slot.vehicle;
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  slot.entry.controlKind = live.controlKind;
  slot.SetShown(live.shown);
  slot.entry.currentDriver = live.currentDriver;
  slot.receivedStatus = live.receivedStatus;
  slot.lastStateTime = live.lastStateTime;
  car.orientation = live.orientation;
  car.position = live.position;
  car.angles = live.angles;
  car.worldVelocity = live.worldVelocity;
  car.localVelocity = live.localVelocity;
  car.localAngularVelocity = live.localAngularVelocity;
  car.worldAcceleration = live.worldAcceleration;
  car.inputs = live.inputs;
  for (std::size_t w = 0; w < car.wheels.size(); ++w) {
    car.wheels[w].rotation = live.wheelRotation[w];
    car.wheels[w].spin = live.wheelSpin[w];
  }
  car.engineSpeed = live.engineSpeed;
  car.gear = live.gear;
  car.headlights = live.headlights;
  car.statusA = live.statusA;
  car.horn = live.horn;
  car.statusE = live.statusE;
  car.lineEligible = live.lineEligible;
  car.graphicsStatus = live.graphicsStatus;
  presentation.SetPose(slot, car.position, car.angles, car.orientation);
  if (presentation.PartStates(slot) != live.partStates) presentation.ApplyPartStates(slot, live.partStates);
  if (presentation.ViewMode(slot) != live.viewMode) presentation.SetViewMode(slot, live.viewMode);
}
