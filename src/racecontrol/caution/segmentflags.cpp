/*
 * Maps lap distances onto a ring of track segments and reduces the segments' flags to a single
 * worst flag or to compact entries for sending.
 */
#include "racecontrol/caution/segmentflags.h"

#include <algorithm>
#include <cmath>

namespace segmentflags {

std::int32_t IndexAt(float distance, float segmentsPerMetre, std::int32_t count) {
  if (count <= 0) return -1;
  // At 0.005 segments per metre, 450 m gives 2.25 and so segment 2.
  const float at = distance * segmentsPerMetre;
  if (!(at > 0.0f)) return 0;  // also a NaN
  if (at >= static_cast<float>(count)) return count - 1;
  return static_cast<std::int32_t>(at);
}

std::int32_t IndexBefore(std::int32_t index, std::int32_t count) {
  if (count <= 0) return -1;
  const std::int32_t before = index - 1;
  if (before < 0) return count - 1;
  return std::min(before, count - 1);
}

std::int32_t WorstFlag(const std::vector<std::int32_t>& flags, std::int32_t first, std::int32_t last) {
  const std::int32_t size = static_cast<std::int32_t>(flags.size());
  first = std::max(first, 0);
  last = std::min(last, size - 1);
  bool eight = false;
  bool two = false;
  for (std::int32_t i = first; i <= last; ++i) {
    const std::int32_t flag = flags[static_cast<std::size_t>(i)];
    // Nothing outranks 3, so the search can stop; 8 and 2 must wait for the whole range.
    if (flag == 3) return 3;
    eight = eight || flag == 8;
    two = two || flag == 2;
  }
  return eight ? 8 : two ? 2 : 0;
}

std::vector<std::vector<std::uint16_t>> PackEntries(const std::vector<std::int32_t>& flags, std::int32_t perRecord) {
  std::vector<std::vector<std::uint16_t>> records(1);
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i] == kClear) continue;
    // A record is opened only when an entry needs it, so a full last record leaves no empty one
    // behind it.
    if (static_cast<std::int32_t>(records.back().size()) >= perRecord) records.emplace_back();
    // Segment 5 with flag 2 becomes 322. Sixteen bits hold segments up to 1023.
    const std::int32_t entry = static_cast<std::int32_t>(i) * kPerSegment + (flags[i] & (kPerSegment - 1));
    records.back().push_back(static_cast<std::uint16_t>(entry));
  }
  return records;
}

}  // namespace segmentflags
