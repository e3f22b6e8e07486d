/*
 * Cuts the lap at two timing lines and answers which sector a distance lies in and how far through
 * it. Build must have run with a usable lap length first; until then the queries return 0. The lap
 * length is kept as the end of sector 0, which is the lap's last stretch, and wrapping relies on
 * it.
 */
#include "racecontrol/sectors/lapsectors.h"

#include <cmath>

#include "app/services/ai.h"
#include "foundation/base/link.h"

void LapSectors::Reset() {
  const AIDatabaseService& database = Linked<AIDatabaseService>();
  Build(database.TrackLength(), database.SectorLineDistance(1), database.SectorLineDistance(2),
        database.PitEntryDistance());
}

void LapSectors::Build(float lapLength, float line1, float line2, float pitEntry) {
  // Clearing first leaves -1 for a sector that holds no segment after a rebuild.
  firstSegment_.fill(-1);
  lastSegment_.fill(-1);
  start_ = {line2, 0.0f, line1};
  end_ = {lapLength, line1, line2};
  for (std::size_t sector = 0; sector < 3; ++sector) {
    for (std::size_t n = 0; n < segments_.size(); ++n) {
      const float at = segments_[n];
      // Both ends count, so a segment exactly on a line belongs to two sectors; the negated test
      // also skips a NaN.
      if (!(at >= start_[sector] && at <= end_[sector])) continue;
      const auto index = static_cast<std::int32_t>(n);
      std::int32_t& first = firstSegment_[sector];
      std::int32_t& last = lastSegment_[sector];
      // Distances are compared, not indices, so the segments need not be sorted.
      if (first < 0 || at < segments_[static_cast<std::size_t>(first)]) first = index;
      if (last < 0 || at > segments_[static_cast<std::size_t>(last)]) last = index;
    }
  }
  pitEntry_ = pitEntry;
}

bool LapSectors::HasLap() const { return std::isfinite(end_[0]) && end_[0] > 0.0f; }

float LapSectors::WrapDistance(float distance) const {
  const float length = end_[0];
  if (distance < 0.0f) {
    // On a 5000 m lap, -30 stays -30 after fmod and becomes 4970.
    distance = std::fmod(distance, length);
    if (distance < 0.0f) distance += length;
  } else if (distance > length) {
    distance = std::fmod(distance, length);
    if (distance == 0.0f) distance = length;  // a whole number of laps ends a lap
  }
  return distance;
}

std::int32_t LapSectors::SectorOf(float distance) const {
  if (!HasLap() || !std::isfinite(distance)) return 0;
  distance = WrapDistance(distance);
  // Sector 0 begins beyond the second line, so distance 0 itself falls into sector 1.
  if (distance > start_[0]) return 0;
  return distance <= end_[1] ? 1 : 2;
}

float LapSectors::Wrap(float distance, std::int32_t* sector) const {
  if (!HasLap() || !std::isfinite(distance)) return 0.0f;
  distance = WrapDistance(distance);
  const std::int32_t s = SectorOf(distance);
  const auto index = static_cast<std::size_t>(s);
  const float width = end_[index] - start_[index];
  if (sector != nullptr) *sector = s;
  // With lines at 2000 and 4000 on a 6000 m lap, 5000 lies in sector 0 at 1000 / 2000 = 0.5. A
  // sector without width gives 0 instead of a division by zero.
  return width > 0.0f ? (distance - start_[index]) / width : 0.0f;
}
