#pragma once
// Until the track's line triggers reach the cars, a car touches a timing
// line when its lap distance passes the line between two steps: the start/
// finish line at 0 (the lap length), sector lines 1 and 2 at their
// distances. The crossing time is interpolated between the steps.
#include <array>
#include <cstdint>
#include <vector>

class LapSectors;
class VehicleRules;

// One line a car touched, at its interpolated session time.
struct LineCrossing {
  VehicleRules* car = nullptr;
  std::int32_t line = 0;
  float time = 0.0f;
};

// The car moved from `from` (at session time fromTime) to `to` (toTime),
// lap distances of the same lap or of the next (a drop of more than half a
// lap is a new lap, a rise of more than half a lap a move back over the
// start/finish line); appends each line passed in between, in the order
// passed.
void LinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to, float toTime,
                  std::vector<LineCrossing>& crossings);

// Hands the crossings to the rules in the order of their times (crossings at
// the same time keep their order), and tells each car's driver of every line
// it touched (events 1..3).
void CrossLines(std::vector<LineCrossing>& crossings);

// LinesBetween and CrossLines for one car.
void CrossLinesBetween(VehicleRules& car, const LapSectors& sectors, float from, float fromTime, float to,
                       float toTime);

// Runs the contact rule above for every car driven on this machine (the
// player's and the computer's) taking part, once per frame, from where each
// car stands on the track path (Vehicle::GetPathDistance: the standings'
// VehicleRules::lapDistance holds a car at the finish line, and serves only
// for a car without a path) and the session clock. All the frame's crossings
// of the field are taken in time order, so the car that reached a line first
// is first there for the rules too. Each car's lap also notes who drove it.
// A clock that went back starts anew.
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
  std::vector<LineCrossing> crossings_;
  float lastTime_ = 0.0f;
};
