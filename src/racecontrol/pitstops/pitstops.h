#pragma once
// PitStops: the pit-stop module's table of the cars in the pit lane and
// the release of computer-driven cars waiting in their garages: none while
// a car comes down the lane close behind, all at once in the races, and
// otherwise at a pace set by how far the session has run, how many cars are
// out, where the garage lies and how far the car is through its runs.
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
  // Whether the car, waiting in its garage, may drive out now.
  bool MayLeaveGarage(const Slot& car);

  const Slot* Occupant(std::int32_t id) const;
  float nextReleaseTime = 0.0f;

 private:
  // The release factor outside the traffic check and the races; true with
  // release set when the car goes at once.
  float ReleaseFactor(const Slot& car, float progress, float now, float g, bool& release);

  std::array<const Slot*, kOccupants> occupants_{};
};
