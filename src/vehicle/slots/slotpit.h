#pragma once
// SlotPit: a slot's pit record as the vehicles hold it. The plain fields are
// those the car reads (pit state, in the pit lane); race control makes the
// real record, with its states, service and lane rules, through the factory
// it registers at start-up (slotpitfactory.h). The plain form is a program
// without pit stops: nothing is requested, serviced or checked.
#include <cstdint>

#include "vehicle/slots/slotrecords.h"

class SlotPit : public PitRecord {
 public:
  virtual ~SlotPit() = default;

  // Back to its state before a session: on track, in the pit lane.
  virtual void Clear() {}
  // The per-frame pit state machine at session time `now`.
  virtual void UpdateTimer(double /*now*/) {}
  // The car's vehicle was built from its definition: a fresh plan.
  virtual void LoadPlan(std::int32_t /*pitPlan*/) {}
  // The slot loaded or reloaded its vehicle: the pit area around it.
  virtual void SetUpPitArea() {}
  // The car was put on its start spot in the pits, or on the track.
  virtual void PlaceInGarage() {}
  virtual void PlaceOnTrack() {}
  // Asks for pit state 0..4 (a request, a cancel, a forced state).
  virtual void SetState(std::int32_t /*state*/) {}
  // The player's request control.
  virtual void ToggleRequest() {}
  // The car crossed the pit-lane entry or exit line.
  virtual void CheckPitEntry(bool /*showMessages*/) {}
  virtual void CheckPitExit(bool /*showMessages*/) {}
  // The pit menu's fuel choice nearest to `amount`.
  virtual void SetFuelChoice(float /*amount*/) {}
  // The repair level planned for the next stop, and raising it.
  virtual std::int32_t PendingRepairLevel() const { return 0; }
  virtual void RaiseRepairLevel(std::int32_t /*level*/) {}
  // The driver the pit menu picked to take the car; -1: keep the current one.
  virtual std::int32_t RequestedDriver() const { return -1; }
  // A compound index for axle 0 (front) or 2 (rear) moved to one the
  // session's rules allow. Plain: every compound is allowed.
  virtual std::int32_t RestrictCompound(std::int32_t /*axle*/, std::int32_t compound) const { return compound; }
  // The lap of the next stop the car's plan holds; -1 when none is planned.
  virtual std::int32_t NextPlannedStopLap() const { return -1; }
};
