#pragma once
// Flags of the track's segments (about 200 m each): which segment a lap
// distance falls in, the worst flag of a range, and the flags packed as the
// 16-bit entries the segment messages carry.
#include <cstdint>
#include <vector>

namespace segmentflags {
inline constexpr std::int32_t kClear = 0;
inline constexpr std::int32_t kLocalYellow = 2;
// An entry is segment x kPerSegment + flag.
inline constexpr std::int32_t kPerSegment = 64;

// The segment holding the distance, clamped to the segments; -1 without any.
std::int32_t IndexAt(float distance, float segmentsPerMetre, std::int32_t count);
// The segment before that one, the last one before the first.
std::int32_t IndexBefore(std::int32_t index, std::int32_t count);
// 3 over 8 over 2 over anything else, among flags[first..last]; 0 for an
// empty or invalid range.
std::int32_t WorstFlag(const std::vector<std::int32_t>& flags, std::int32_t first, std::int32_t last);
// The entries of every flagged segment in segment order, cut into records of
// at most `perRecord` entries; a clear track gives one empty record.
std::vector<std::vector<std::uint16_t>> PackEntries(const std::vector<std::int32_t>& flags, std::int32_t perRecord);
}  // namespace segmentflags
