#pragma once
// RaceSessionSlots: the vehicle slots as the session code reaches them,
// with the session's values taken from the Steward: its race lap limit,
// the start and deadline of its phase, and the local events emptied when a
// simulated session ends (what it raised is not sent).
#include "racecontrol/steward.h"
#include "vehicle/dynamics/slotsession.h"

class RaceSessionSlots final : public SlotSession {
 public:
  RaceSessionSlots(DynMan& dynMan, const Steward& steward) : SlotSession(dynMan), steward_(steward) {}

  std::int32_t SessionLapCount() override { return steward_.raceLapLimit; }
  float SessionStartTime() override { return steward_.phaseStartTime; }
  float SessionEndTime() override { return steward_.phaseDeadline; }
  void ClearMessageQueues() override;

 private:
  const Steward& steward_;
};
