#pragma once
// SlotDriver: a slot's computer driver as the vehicles hold it. The AI
// makes the real one through the factory it registers at start-up
// (slotdriverfactory.h); the plain form is a program without computer
// drivers, which tracks nothing.
#include <cstdint>

class SlotDriver {
 public:
  virtual ~SlotDriver() = default;
  virtual void SetSlotId(std::int32_t /*id*/) {}
  // The AI step's path tracking, run for every car; false when the car was
  // left alone this step.
  virtual bool TrackPath() { return false; }
  // The AI step's decisions and commands, for a car the AI drives.
  virtual void Update() {}
  // A line the car crossed or a pit event: 1..3 the timing lines 0..2,
  // 4 and 5 the pit entry and exit lines, 6 the crew done, 7 a caution.
  virtual void HandleEvent(std::int32_t /*kind*/) {}
  // Puts the driver back on the path after its car was placed (start -1:
  // from the nearest waypoint, else from the nearest of that branch).
  virtual void ResetPathState(std::int32_t /*start*/) {}
  // The car was put back on its start spot: the driver starts over there.
  virtual void ResetState() {}
  // A new session for the driver; with reload its personality is read again.
  virtual void ResetForSession(bool /*reload*/) {}
  // The slot's current driver changed: the personality of that driver.
  virtual void LoadPersonality(const char* /*driver*/) {}
  // The definition's values for the driver: eight look-ahead speed bands
  // and two slip-reaction values (each already at least 1).
  virtual void SetDefinitionValues(const float* /*aimSpeeds*/, const float* /*slipReaction*/) {}
  // Pit stops: the driver plans the fuel of the stop that begins (false:
  // no service), drives on when it stopped short of its box, and says
  // whether the car is to retire at this stop.
  virtual bool PlanPitFuel() { return true; }
  virtual void Resume() {}
  virtual bool ShouldRetire() const { return false; }
  // The crew finished the car's stop.
  virtual void FinishPitStop() {}
  // Heads for the pit lane at the coming pit entry (a stop asked for the car).
  virtual void RequestPitStop() {}
  // A chat line the local player submitted.
  virtual void ReplyToChat(const char* /*line*/) {}
  // The car touched another; the point in the car's body frame (x right,
  // y up, z towards the rear).
  virtual void OnCarContact(float /*x*/, float /*y*/, float /*z*/) {}
};
