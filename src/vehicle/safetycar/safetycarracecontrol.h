#pragma once
// What the safety car's run asks of race control. Race control registers its
// implementation at start-up; the plain form is a session without cautions
// and without a line order.
#include <cstdint>

class Slot;

class SafetyCarRaceControl {
 public:
  virtual ~SafetyCarRaceControl() = default;
  // The caution state: 0 none; 5 and 6 keep the safety car in as well.
  virtual std::int32_t CautionState() { return 0; }
  // The slot id of car n of the line order; -1 when there is none.
  virtual std::int32_t LineOrderSlotAt(std::int32_t /*n*/) { return -1; }
  // A lap behind the safety car has been counted: the car's line laps go down by one.
  virtual void CountLineLap(Slot& /*car*/) {}
};
