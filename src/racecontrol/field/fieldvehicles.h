#pragma once
// The session's vehicles as the Steward reads and changes them: the active
// slots and the values of their cars and rules records that the session flow
// needs.
#include <cstdint>
#include <vector>

class DynMan;
class Slot;

class FieldVehicles {
 public:
  // The dynamics manager the program registered (DynMan's link).
  FieldVehicles();
  explicit FieldVehicles(DynMan& dynMan) : dynMan_(dynMan) {}

  // Active slots in slot order.
  std::vector<Slot*> Active() const;
  Slot* Player() const;

  static bool DrivenHere(const Slot& slot);  // local player or computer
  // Speed over the ground, ignoring the vertical.
  static float HorizontalSpeed(const Slot& slot);
  static bool HasFinishStatus(const Slot& slot);
  static void GiveFinishStatus(Slot& slot);
  static bool InPitLane(const Slot& slot);
  static std::int32_t LapsCompleted(const Slot& slot);
  // A counting lap that has passed a sector line.
  static bool CountingLapPastSector(const Slot& slot);

  // Rules record operations.
  static void StartTimedLap(Slot& slot, float time);
  static void SetRaceState(Slot& slot, std::int32_t state);
  // The judgement at the green of a car that left its grid box.
  static void CheckFalseStart(Slot& slot);
  // The car stands still in its grid box (or in the pit lane).
  static bool LinedUp(Slot& slot);
  // Mode 1: the green of a rolling start has fallen.
  static void CheckYellowConduct(Slot& slot, std::int32_t mode);
  static void ClearRules(Slot& slot);

 private:
  DynMan& dynMan_;
};
