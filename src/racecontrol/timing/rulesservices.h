#pragma once
// RulesServices: what the per-car timing and penalty rules ask of the rest
// of the program beyond the session values of RulesSession: the career's
// money, the chat, the session phase and the caution states, the lap limit
// they may extend, the pit menu's stop/go item and the Steward's log. The
// composition root registers the real form (StewardRulesServices); the plain
// form is a session with no career, no caution and no log.
#include <cstdint>

class RulesServices {
 public:
  virtual ~RulesServices() = default;

  // Career: charges a fine (the career applies its rate) and answers what it
  // took; pays a lap reward; the money held.
  virtual std::int32_t ChargeFine(float /*amount*/) { return 0; }
  virtual void AddReward(float /*amount*/) {}
  virtual std::int32_t Money() { return 0; }
  // A chat line to every machine.
  virtual void SendChat(const char* line);
  // A line of the Steward's event log under a name ("Penalty", "Score").
  virtual void LogEvent(const char* /*name*/, const char* /*text*/) {}

  // Session phase (8: the checkered flag is out) and the caution states.
  virtual std::int32_t SessionPhase() { return 5; }
  virtual void ShowCheckered() {}
  virtual std::int32_t YellowState() { return 0; }
  virtual std::int32_t GreenRestartState() { return 0; }
  virtual void SetGreenRestartState(std::int32_t /*state*/) {}
  // The race lap limit grows or is set by the timed-race rule.
  virtual void SetRaceLapLimit(std::int32_t /*limit*/) {}

  // Pit record of the slot: the pit menu's STOP/GO item and whether the pit
  // lane is open for the car.
  virtual void SetStopGo(std::int32_t /*slotId*/, bool /*pending*/) {}
  virtual bool IsPitLaneOpen(std::int32_t /*slotId*/) { return true; }
  // The car's pit record asks for a stop when one of its planned stops falls
  // on the coming lap. Plain: no pit records, no planned stops.
  virtual void CheckPlannedStop(std::int32_t /*slotId*/) {}
};
