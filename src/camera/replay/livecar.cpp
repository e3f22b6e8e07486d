/*
 * Lends a live car to the replay and returns it unchanged. TakeOverLiveCar copies the car's state
 * into a LiveCar record and marks the slot as replay-driven; GiveBackLiveCar writes the record
 * back and brings the graphics into line. The calls must come in pairs, since a second takeover
 * would overwrite the live values with replayed ones.
 */
#include "camera/replay/livecar.h"

#include "foundation/base/link.h"
#include "vehicle/links/presentationlink.h"
#include "vehicle/slots/slot.h"

namespace {

constexpr std::int32_t kReplayDriven = 3;
// The graphics' view mode from outside the car.
constexpr std::int32_t kOutsideView = 1;

// Every value of the slot's car that a replayed pose writes, with its place
// in the kept record: move(value, kept) copies one way or the other.
template <class Move>
void EachValue(Slot& slot, LiveCar& live, Move move) {
  // One list serves both directions, so saving and restoring cover the same values. Anything new
  // that a replayed pose writes has to be added here, or it would stay changed after the replay
  // frame.
  Vehicle& car = slot.vehicle;
  move(slot.entry.currentDriver, live.currentDriver);
  move(slot.receivedStatus, live.receivedStatus);
  move(slot.lastStateTime, live.lastStateTime);
  move(car.orientation, live.orientation);
  move(car.position, live.position);
  move(car.angles, live.angles);
  move(car.worldVelocity, live.worldVelocity);
  move(car.localVelocity, live.localVelocity);
  move(car.localAngularVelocity, live.localAngularVelocity);
  move(car.worldAcceleration, live.worldAcceleration);
  move(car.inputs, live.inputs);
  for (std::size_t w = 0; w < car.wheels.size(); ++w) {
    move(car.wheels[w].rotation, live.wheelRotation[w]);
    move(car.wheels[w].spin, live.wheelSpin[w]);
  }
  move(car.engineSpeed, live.engineSpeed);
  move(car.gear, live.gear);
  move(car.headlights, live.headlights);
  move(car.statusA, live.statusA);
  move(car.horn, live.horn);
  move(car.statusE, live.statusE);
  move(car.lineEligible, live.lineEligible);
  move(car.graphicsStatus, live.graphicsStatus);
}

}  // namespace

void TakeOverLiveCar(Slot& slot, LiveCar& live) {
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  EachValue(slot, live, [](const auto& value, auto& kept) { kept = value; });
  live.kept = true;
  // Saved apart from the list because each of these needs its own way back: a setter, a call to
  // the presentation, or a value that is overwritten just below.
  live.controlKind = slot.entry.controlKind;
  live.shown = slot.shown;
  live.partStates = presentation.PartStates(slot);
  live.viewMode = presentation.ViewMode(slot);
  slot.entry.controlKind = kReplayDriven;
  if (live.viewMode != kOutsideView) presentation.SetViewMode(slot, kOutsideView);
}

void GiveBackLiveCar(Slot& slot, LiveCar& live) {
  // A car that was not taken over, or was already given back, holds no valid record and is left
  // alone.
  if (!live.kept) return;
  live.kept = false;
  VehiclePresentation& presentation = Linked<VehiclePresentation>();
  EachValue(slot, live, [](auto& value, const auto& kept) { value = kept; });
  slot.entry.controlKind = live.controlKind;
  slot.SetShown(live.shown);
  const Vehicle& car = slot.vehicle;
  // Comes after the values are restored, because it passes the car's own position and angles to
  // the graphics.
  presentation.SetPose(slot, car.position, car.angles, car.orientation);
  // Part states and view mode are applied only where they differ from the record, which spares
  // needless calls.
  if (presentation.PartStates(slot) != live.partStates) presentation.ApplyPartStates(slot, live.partStates);
  if (presentation.ViewMode(slot) != live.viewMode) presentation.SetViewMode(slot, live.viewMode);
}
