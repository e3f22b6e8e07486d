#pragma once
// Until the track's line triggers reach the cars, a car touches a timing
// line when its lap distance passes the line between two steps: the start/
// finish line at 0 (the lap length), sector lines 1 and 2 at their
// distances. The crossing time is interpolated between the steps.
#include <array>
#include <cstdint>

class LapSectors;
class VehicleRules;

// The car moved from `from` (at session time fromTime) to `to` (toTime),
// lap distances of the same lap or of the next (a drop of more than half a
// lap is a new lap, a rise of more than half a lap a move back over the
// start/finish line); each line passed in between is detected in order,
// and the car's driver is told of each (events 1..3).
void CrossLinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to,
                       float toTime);

// Runs the contact rule above for every car driven on this machine (the
// player's and the computer's) taking part, once per frame, from where each
// car stands on the track path (Vehicle::GetPathDistance: the standings'
// VehicleRules::lapDistance holds a car at the finish line, and serves only
// for a car without a path) and the session clock. A clock that went back
// starts anew.
class TimingLineStandIn {
 public:
  explicit TimingLineStandIn(const LapSectors& sectors) : sectors_(sectors) {}
  void Update();
  void Reset();

 private:
  struct Seen {
    bool known = false;
    float distance = 0.0f;
    float time = 0.0f;
  };
  const LapSectors& sectors_;
  std::array<Seen, 105> seen_{};
  float lastTime_ = 0.0f;
};
