#pragma once
// SlotSession: the dynamics manager's slots as the session code reaches
// them (SessionSlots): the opponent set-up, the starting grid and the
// session simulation act on the slots' entries directly.
#include "profile/session/sessionslots.h"

class DynMan;
class Slot;

class SlotSession : public SessionSlots {
 public:
  explicit SlotSession(DynMan& dynMan) : dynMan_(dynMan) {}

  std::int32_t ActiveCount() override;
  SessionCar* Active(std::int32_t index) override;
  SessionCar* Slot(std::int32_t number) override;
  std::int32_t ExtraSlotCount() override { return 1; }
  std::int32_t PlayerSlotId() override;
  // The first `count` race slots take part: the first is the local
  // player's when one is present, the others computer-driven.
  void SetVehicleCount(std::int32_t count) override;
  void RebuildActiveList() override;
  void SetVehicleByIndex(SessionCar& car, std::int32_t index) override;
  void SetControlKind(SessionCar& car, std::int32_t kind) override;
  void ApplyTrackVehicleConfig(SessionCar& car) override;
  void PreparePerformanceAll() override;
  double SessionClock() override;
  void SetSessionClock(double seconds) override;

 private:
  ::Slot* SlotOf(const SessionCar& car);

  DynMan& dynMan_;
};
