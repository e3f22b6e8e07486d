#pragma once
// Overlapping cars: two cars whose length x width boxes on the ground plane
// overlap, the moments the race watch saw that happen and how long each
// pair stayed overlapped. The program samples its field once a frame; the
// driver tests sample theirs at every AI step.
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

// A car's box on the ground plane: its centre, its yaw (the heading is
// (-sin yaw, -cos yaw) in x and z) and its length and width.
struct CarBox {
  std::int32_t id = 0;
  float x = 0.0f;
  float z = 0.0f;
  float yaw = 0.0f;
  float length = 0.0f;
  float width = 0.0f;
};

// True when the two boxes share some area (touching edges do not count).
bool BoxesOverlap(const CarBox& a, const CarBox& b);

class OverlapCount {
 public:
  // Pairs overlapping for longer than this (seconds) are counted apart.
  static constexpr double kLongOverlap = 0.5;

  void Reset();
  // One look at the field, `seconds` after the last one: every pair
  // overlapping now adds a moment and that time to its run, and a pair
  // apart ends its run. Answers the pairs (lower id first) whose run has
  // just grown longer than kLongOverlap.
  std::vector<std::pair<std::int32_t, std::int32_t>> Sample(std::span<const CarBox> cars, double seconds);

  // Pair-moments seen overlapping.
  int Moments() const { return moments_; }
  // Runs that lasted longer than kLongOverlap.
  int LongRuns() const { return longRuns_; }
  double LongestRun() const { return longest_; }

 private:
  std::map<std::pair<std::int32_t, std::int32_t>, double> runs_;
  int moments_ = 0;
  int longRuns_ = 0;
  double longest_ = 0.0;
};
