#pragma once
// Whether the cars of a race get going once they may, and keep going round.
// A car that has not moved a few metres over the ground some time after the
// field was released (the formation lap or the start lights) never will: its
// files loaded into something that cannot drive, or there is no ground under
// it. A car that moved but has not begun a new lap within the time of a lap
// at the slowest pace makes no progress round the track (its AI path leads
// it astray, or it is caught somewhere). The race watch retires such a car
// with its reason, so one broken car cannot hold up the others, and gives up
// a race in which no car is left running.
//
// This is a stand-in: the car's own stuck check does not cover a car that
// stood still from the start, and the car files' readers cannot yet tell
// every model that loads but cannot drive.
#include <array>
#include <cstdint>
#include <vector>

struct ProgressCar {
  std::int32_t id = 0;
  double x = 0.0;  // world position; y is up
  double y = 0.0;
  double z = 0.0;
  double lapStart = 0.0;  // session time at which its current lap began
};

enum class StallCause {
  kNeverMoved,  // stands where it started
  kNoGround,    // fell away from where it started: nothing holds it up
  kNoLapProgress,  // moved, but began no new lap within the lap allowance
};

struct StalledCar {
  std::int32_t id = 0;
  StallCause cause = StallCause::kNeverMoved;
};

class ProgressWatch {
 public:
  // Session seconds after the release within which every car moves.
  static constexpr double kAllowance = 45.0;
  // Metres over the ground that count as having moved.
  static constexpr double kLeastMove = 5.0;
  // Metres below its start that a car only reaches by falling.
  static constexpr double kFall = 50.0;
  static constexpr int kSlots = 105;

  // `lapAllowance`: session seconds within which a moving car begins a lap.
  void Reset(double lapAllowance);
  // Called every frame with the running cars; `released` once the cars may
  // move. Returns, once each, the cars that have not moved within the
  // allowance or have made no progress round the track.
  std::vector<StalledCar> Update(double now, bool released, const std::vector<ProgressCar>& cars);

 private:
  struct Start {
    bool seen = false;
    bool moved = false;
    bool stalled = false;
    ProgressCar at;
  };
  double releasedAt_ = -1.0;
  double lapAllowance_ = 0.0;
  std::array<Start, kSlots> starts_{};
};
