/*
 * Turns doubles and wide sums into int32 values that stop at the limits, and reads finite numbers
 * from data nodes.
 */
#include "profile/career/careernumbers.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/datatree/datanode.h"

namespace {

constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
constexpr double kHighest = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  // The limits are tested before the cast, since converting a double outside the int32 range is
  // undefined behaviour.
  if (rounded <= kLowest) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= kHighest) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
  constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // Comparing b with the room left avoids forming a + b, which could itself overflow. With a =
  // 2147483000 and b = 1000 the room is 647, so the result is the maximum.
  if (b > kMax - a) return static_cast<std::int32_t>(kMax);
  if (b < kMin - a) return static_cast<std::int32_t>(kMin);
  return static_cast<std::int32_t>(a + b);
}

double NodeNumber(const DataNode* node, double fallback) {
  if (node == nullptr) return fallback;
  // Text that does not start with a number reads as 0, which is finite, so the fallback is not
  // used for it.
  const double value = std::strtod(node->value.Text(), nullptr);
  return std::isfinite(value) ? value : fallback;
}
