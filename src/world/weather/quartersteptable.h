#pragma once
// QuarterStepTable: the track's wetness across the racing line, given every
// quarter metre out to 3.75 m from it. The two tyre tracks of the line dry
// first; from 3.75 m on the track is as wet as off the line.
#include <array>

class QuarterStepTable {
 public:
  static constexpr int kPoints = 16;
  static constexpr float kStep = 0.25f;

  // Refills the table for these wetness values on and off the line.
  void Build(float onPath, float offPath);
  // The wetness x metres from the racing line (either side).
  float Lookup(float x) const;

 private:
  std::array<float, kPoints> values_{};
  float offPath_ = 0.0f;
};
