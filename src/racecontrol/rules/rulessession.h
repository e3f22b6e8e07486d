#pragma once
// RulesSession: what the per-car rules records ask of the steward: the
// session's limits and start, and the line order. The steward registers its
// implementation (Linked<RulesSession>()); the plain form is a session
// without limits whose start it knows nothing of.
#include <cstdint>

class RulesSession {
 public:
  static constexpr std::int32_t kNoLapLimit = 0x3fffffff;
  static constexpr float kNoTimeLimit = 3.062541e38f;
  // A race's time limit ends it only while its lap limit is above this: a
  // race of fewer laps runs them all, however long they take.
  static constexpr std::int32_t kTimedRaceLapLimit = 20000;

  virtual ~RulesSession() = default;

  // Race sessions: the time limit in seconds; other sessions: the phase
  // start and the phase deadline (session time).
  virtual float RaceTimeLimit() { return kNoTimeLimit; }
  virtual float PhaseStart() { return 0.0f; }
  virtual float PhaseDeadline() { return kNoTimeLimit; }
  // kNoLapLimit or more: none.
  virtual std::int32_t RaceLapLimit() { return kNoLapLimit; }
  // Start type (the "FormationAndStart" choice: 0 standing without a
  // formation lap) and its start location value.
  virtual std::int32_t StartType() { return 0; }
  virtual std::int32_t StartLocation() { return 0; }
  // The car of that slot leaves the line order.
  virtual void RemoveFromLineOrder(std::int32_t /*slotId*/) {}
  // The car of that slot joins the caution line at that session time.
  virtual void AddToLineOrder(std::int32_t /*slotId*/, float /*joinTime*/) {}
  // The car's distance along the lap, for the standings; a negative answer
  // leaves the record's value alone.
  virtual float LapDistance(std::int32_t /*slotId*/) { return -1.0f; }
};
