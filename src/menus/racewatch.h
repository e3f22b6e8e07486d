#pragma once
// Follows a running race for the front end until the menu pages exist: the
// session ends once race control has shown the chequered flag and every car
// has finished or retired. Then the results file is written, and its path and
// a summary table go to the standard output and the trace.
//
// Before the start one line names the race (track, cars, laps or time, start
// type, AI strength, seed); while it runs, one line per lap of the leader.
//
// A car off the circuit's ground for longer than a moment counts as an
// incident, traced when it happens and summed when the race ends. Overlaps,
// two running cars whose boxes (the wheels' footprint) overlap when a frame
// looks, are counted beside them from the formation lap on, with the pairs
// that stay overlapped for longer than half a second (caroverlaps.h).
//
// A race ends by its lap limit, or by its time limit when it has no lap limit
// to run. One that runs past twenty times its expected length (see
// racelength.h: each lap at a pace bounded whatever the track's AI path
// claims) is given up, so a stuck car cannot hang an unattended run.
//
// A car that has not moved some time after the cars were released, or that
// makes no progress round the track, retires with its reason (see
// progresswatch.h): a line on the standard error names the car's files and
// the cause, the others race on, and the exit status fails. A race left
// without a running car before its end is given up at once.
//
// A given-up race says why on the standard error, writes its results with a
// "System" event that marks the session as abandoned, and fails the exit
// status; so does a race without cars or without a usable AI path. A race
// with neither a lap nor a time limit has no end of its own: it runs until the
// user interrupts it or twenty one-lap races have passed (see
// OneLapRaceLength), and is then left the way a player leaves it, results
// written, the exit status clean.
//
// A results file that cannot be written is reported on the standard error
// with the system's reason, and fails the exit status.
//
// A termination request (SIGINT, SIGTERM, a window close) ends the race the
// same way: the results as they stand are written, the user is told where,
// and the exit status reports the signal (130, 143).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "menus/caroverlaps.h"
#include "menus/leaderlaps.h"
#include "menus/progresswatch.h"

class RaceWatch {
 public:
  // How many times its expected length (see racelength.h) a race may run.
  static constexpr double kGuardFactor = 20.0;
  // Session seconds off the ground that make an incident.
  static constexpr double kMomentOffTrack = 2.0;
  static constexpr int kSlots = 105;

  // Forget the previous race: the next Update starts following a new one,
  // whose random draws start from `seed`.
  void Reset(std::uint32_t seed);
  // The next game state for this frame: 5 while the race runs, 6 when it is
  // over (or cannot be run, or was interrupted).
  int Update();
  // 0 so far; 1 once a race had to be given up; 128 + the signal's number
  // once a termination signal interrupted it.
  int ExitStatus() const { return exitStatus_; }
  int Incidents() const { return incidents_; }
  const OverlapCount& Overlaps() const { return overlaps_; }

 private:
  bool Start();
  void Finish();
  // Leaves the race before its end: the results as they stand are written
  // and the user learns why and where they are.
  void Leave(const std::string& why);
  // Gives the race up: the trace and the user learn why, the results are
  // written marked as abandoned, and the exit status fails.
  void GiveUp(const std::string& why);
  // Writes the results once; the file's path, or "" when none was written
  // (a failure is reported and fails the exit status).
  std::string WriteResults();
  void PrintSummary();
  void ReportLeaderLaps(bool raceOver);
  // Adds the frame's time to each car's time off the ground.
  void WatchGround(double frameTime);
  // Looks for running cars whose boxes overlap.
  void WatchOverlaps(double frameTime);
  // Retires the cars that never got going (see ProgressWatch).
  void WatchProgress(double now);
  // What left the race without a running car, for the line that gives it up.
  std::string StallCauses() const;

  bool started_ = false;
  bool endless_ = false;
  double limit_ = 0.0;
  std::uint32_t seed_ = 1;
  // Where the race began, in session time, on the wall clock and in the
  // main thread's processor time (the last two only for the report of how
  // fast it ran).
  double startClock_ = 0.0;
  double startWall_ = 0.0;
  double startProcessor_ = 0.0;
  std::string previousResultsFile_;
  int exitStatus_ = 0;
  int incidents_ = 0;
  std::array<double, kSlots> offTrackTime_{};
  OverlapCount overlaps_;
  LeaderLaps leaderLaps_;
  ProgressWatch progress_;
  bool referenceUnusable_ = false;
  int carsWithoutGround_ = 0;
  int carsThatNeverMoved_ = 0;
  int carsWithoutProgress_ = 0;
};
