#pragma once
// SpeedLookupCache: one car's curve-speed answers (Vehicle::AISpeedLookup),
// kept for the speed planner, which asks about the same waypoints with the
// same line data forty times a second. An answer is reused only for the
// very same question: the exact bits of the four arguments, and of the car's
// mass and tyre speed factor, and the same build of its performance tables
// (each build has a stamp of its own). So the cache never changes an answer.
#include <cstdint>
#include <memory>

#include "ai/cacheanswercheck.h"
#include "foundation/math/vector3.h"

class Vehicle;

class SpeedLookupCache {
 public:
  SpeedLookupCache();
  ~SpeedLookupCache();
  float Lookup(const Vehicle& vehicle, float verticalCurvature, const Vector3& gravity, float curvature, float grip);

  // Tests: cached answers against fresh ones (process-wide).
  static CacheAnswerCheck check;

  struct Entry;

 private:
  static constexpr std::size_t kEntries = 256;
  std::unique_ptr<Entry[]> entries_;
};
