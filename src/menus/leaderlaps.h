#pragma once
// One line per lap of the race leader, for the user who follows a race from
// the terminal: the lap, the leader, the gap to the next car over the line
// and the fastest lap so far. A lap's line waits until its gap is known: the
// second car has completed the lap too, the leader is a lap further, or no
// other car is still running.
#include <cstdint>
#include <string>
#include <vector>

struct LapCar {
  std::int32_t id = 0;
  std::string driver;
  std::int32_t lapsCompleted = 0;
  float lapStartTime = 0.0f;  // the session time of its last crossing of the line
  float bestLap = -1.0f;      // not above 0: none
  bool running = true;        // neither finished nor out
};

class LeaderLaps {
 public:
  // A new race; lapLimit 0 for a race without one.
  void Reset(std::int32_t lapLimit);
  // Takes the field as it stands after a frame; returns the lines of the laps
  // whose gap became known. raceOver: every lap still open gets its line.
  std::vector<std::string> Update(const std::vector<LapCar>& field, bool raceOver);

 private:
  struct Crossing {
    float time = 0.0f;
    std::int32_t id = 0;
    std::string driver;
  };
  std::string Line(std::size_t lap, const std::vector<LapCar>& field) const;

  std::int32_t lapLimit_ = 0;
  // By lap (index = laps completed): the cars that completed it, in order.
  std::vector<std::vector<Crossing>> crossings_;
  std::vector<std::int32_t> lapsSeen_;  // by slot id
  std::size_t nextLine_ = 1;
};

// "m:ss.sss", or "-" for no time.
std::string LapTimeText(float seconds);
