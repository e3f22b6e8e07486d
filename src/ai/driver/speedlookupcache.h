#pragma once
// SpeedLookupCache: one car's curve-speed answers (Vehicle::AISpeedLookup)
// for the speed planner, which asks about the same waypoints on the same
// line forty times a second. Each waypoint and line keeps the last answer
// given there, and it is reused only for the very same question: the exact
// bits of the four arguments, asked under the same version of the car. The
// version moves on whenever the car's mass, its tyre speed factor or the
// build of its performance tables is not the one of the last question, so
// every kept answer is forgotten at once. So the cache never changes an
// answer.
#include <array>
#include <cstdint>
#include <vector>

#include "ai/cacheanswercheck.h"
#include "foundation/math/vector3.h"

class Vehicle;

class SpeedLookupCache {
 public:
  SpeedLookupCache();
  ~SpeedLookupCache();
  // The curve speed at waypoint `waypoint` (its index; a negative one is not
  // kept) on line code `line` of the speed planner.
  float Lookup(const Vehicle& vehicle, std::int32_t waypoint, std::int32_t line, float verticalCurvature,
               const Vector3& gravity, float curvature, float grip);

  // Tests: cached answers against fresh ones (process-wide).
  static CacheAnswerCheck check;

  struct Entry;

 private:
  // Moves the version on when the inputs outside the arguments changed.
  void Follow(const Vehicle& vehicle);

  // Per line (the racing line, lane 0, lane 1), grown as far as the
  // waypoints asked about: the last answer at each waypoint.
  std::array<std::vector<Entry>, 3> lines_;
  std::uint32_t version_ = 1;
  std::uint32_t massBits_ = 0;
  std::uint32_t speedFactorBits_ = 0;
  std::uint64_t tablesStamp_ = 0;
};
