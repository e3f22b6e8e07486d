#include "world/weather/quartersteptable.h"

#include <cmath>

namespace {

// How far each quarter metre lies from the line's wetness towards the wetness
// off the line.
constexpr std::array<float, QuarterStepTable::kPoints> kOffShare{
    0.05f, 0.03f, 0.01f, 0.0f, 0.01f, 0.06f, 0.14f, 0.25f, 0.37f, 0.5f, 0.63f, 0.75f, 0.86f, 0.94f, 0.99f, 1.0f};

}  // namespace

void QuarterStepTable::Build(float onPath, float offPath) {
  for (int i = 0; i < kPoints; ++i) values_[static_cast<std::size_t>(i)] = onPath + (offPath - onPath) * kOffShare[static_cast<std::size_t>(i)];
  offPath_ = offPath;
}

float QuarterStepTable::Lookup(float x) const {
  const float at = std::fabs(x) / kStep;
  if (!(at < static_cast<float>(kPoints - 1))) return offPath_;  // beyond the table, or NaN
  const int i = static_cast<int>(at);
  const float f = at - static_cast<float>(i);
  const float a = values_[static_cast<std::size_t>(i)];
  return a + (values_[static_cast<std::size_t>(i + 1)] - a) * f;
}
