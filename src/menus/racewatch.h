#pragma once
// Follows a running race for the front end until the menu pages exist: the
// session ends once race control has shown the chequered flag and every car
// has finished or retired. Then the results file is written, and its path and
// one summary line per car go to the standard output and the trace.
//
// A car off the circuit's ground for longer than a moment counts as an
// incident, traced when it happens and summed when the race ends.
//
// A race that runs past twenty times its expected length (the laps, plus the
// formation lap, at a slow reference pace, and the time on the grid) ends with
// a trace line and a failing exit status, so a stuck car cannot hang an
// unattended run. So does a race without cars or without an AI path.
#include <array>
#include <string>
#include <vector>

class RaceWatch {
 public:
  // Session seconds a lap takes at least for the guard, and the time
  // before the green flag it allows for.
  static constexpr double kGuardFactor = 20.0;
  static constexpr double kSlowPace = 20.0;  // m/s
  static constexpr double kGridTime = 60.0;
  // Session seconds off the ground that make an incident.
  static constexpr double kMomentOffTrack = 2.0;
  static constexpr int kSlots = 105;

  // Forget the previous race: the next Update starts following a new one.
  void Reset();
  // The next game state for this frame: 5 while the race runs, 6 when it is
  // over (or cannot be run).
  int Update();
  // 0 so far; 1 once a race had to be given up.
  int ExitStatus() const { return exitStatus_; }
  // The summary of the last race that ended ("" before one has).
  const std::vector<std::string>& Summary() const { return summary_; }
  int Incidents() const { return incidents_; }

 private:
  bool Start();
  void Finish();
  // Adds the frame's time to each car's time off the ground.
  void WatchGround(double frameTime);

  bool started_ = false;
  double limit_ = 0.0;
  // Where the race began, in session time and on the wall clock (the latter
  // only for the report of how fast it ran).
  double startClock_ = 0.0;
  double startWall_ = 0.0;
  int exitStatus_ = 0;
  int incidents_ = 0;
  std::array<double, kSlots> offTrackTime_{};
  std::vector<std::string> summary_;
};

// The expected length in session seconds of a race of `laps` laps on a
// track of `trackLength` metres: each lap, the formation lap included, takes
// the reference lap or the time at the slow pace, whichever is longer, and
// the grid time comes on top.
double ExpectedRaceLength(int laps, double trackLength, double referenceLap);
