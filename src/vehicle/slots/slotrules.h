#pragma once
// SlotRules: a slot's rules record as the vehicles hold it. Race control
// makes the real one (its per-car rules record) through the factory it
// registers at start-up (slotrulesfactory.h); the plain form is a program
// without race control: the shared session values and no rules.
#include <cstdint>

#include "profile/session/carrules.h"
#include "vehicle/slots/laprecord.h"

class SlotRules : public CarRules {
 public:
  // Per-session fields back to their start values; the lap array freed.
  virtual void Clear() {}
  // Clear, then the lap array sized for the running session.
  virtual void InitSession() {}
  // The weekend's timing (qualifying and race results), fines, penalty mass
  // and locked compounds back to none.
  virtual void ResetTiming() {}
  // The slot took a vehicle: not finished, listed and eligible.
  virtual void ResetForVehicle() {}
  // The car was put back on its start spot: conduct bookkeeping cleared.
  virtual void ResetConduct() {}
  // Race sessions: the car retires (or comes back), and the other machines
  // are told.
  virtual void SetRetired(bool /*retired*/) {}
  // The car's own count a race session's parc-fermé tyre rule is held
  // against; 0 without race control.
  virtual std::int32_t ParcFermeCount() const { return 0; }
  // The drive-through penalties the car has still to serve; none without
  // race control.
  virtual std::int32_t CountDriveThrus() const { return 0; }
  // Puts a whole lap record into the lap array (a lap outside it is
  // ignored); without race control no lap is kept.
  virtual void SetLapRecord(std::int32_t /*lap*/, const LapRecord& /*record*/) {}
  // The laps race control adds to the car's distance while it runs in a
  // line (lap corrections under caution); 0 without race control.
  virtual std::int32_t LineLaps() const { return 0; }
  // The local player's car is told which car it follows in its line
  // (-2: none); nothing without race control.
  virtual void LineMessage(std::int32_t /*followedId*/) {}
  // The car touched timing line 0..2 (0 the start/finish line) at the
  // session time; without race control nothing is timed.
  virtual void OnTimingLine(std::int32_t /*line*/, float /*time*/) {}
};
