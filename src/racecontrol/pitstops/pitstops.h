#pragma once
// PitStops: who is in the pit lane now, and when a computer car parked in
// its garage is let out. Traffic coming down the lane behind the garage
// always holds a car in; in races (and the last qualifying) nothing else
// does. In the other sessions releases are spread out: early in the session
// cars with most of their runs ahead leave readily, later the share of the
// field already on track, the garage's place along the lane and the laps
// left to run set the pace.
//
// One for the program, main thread only. Reads the Steward, the dynamics
// manager, the rules records and the drivers (PitLaneDrivers) through their
// links.
#include <array>
#include <cstdint>

#include "app/services/racecontrol.h"

class Slot;

class PitStops final : public PitStopsService {
 public:
  static constexpr std::int32_t kOccupants = 104;
  // A paced release lets the next car go this much later (seconds).
  static constexpr float kReleaseGap = 18.0f;

  void Init() override;
  void Restart() override;
  // The car enters (on) or leaves the pit lane; slot ids outside the table
  // (the safety car's) are not kept.
  void SetGarageOccupant(const Slot& car, bool on);
  // True when this parked car may be let out of its garage at this moment.
  bool MayLeaveGarage(const Slot& car);

  const Slot* Occupant(std::int32_t id) const;
  float nextReleaseTime = 0.0f;

 private:
  // The release factor outside the traffic check and the races; true with
  // release set when the car goes at once.
  float ReleaseFactor(const Slot& car, float progress, float now, float g, bool& release);

  std::array<const Slot*, kOccupants> occupants_{};
};
