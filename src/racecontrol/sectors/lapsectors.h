#pragma once
// LapSectors: the lap cut into the three sectors the timing lines close.
// Sector 1 ends at the first sector line, sector 2 at the second, and sector
// 0 covers the rest of the lap up to the finish line. Each sector knows
// the first and last of the Steward's track segments inside it. Rebuilt at
// every session restart, after the AI database gave the lap length and the
// sector lines.
#include <array>
#include <cstdint>
#include <vector>

#include "app/services/racecontrol.h"

class LapSectors final : public LapSectorsService {
 public:
  // `segmentDistances`: the Steward's track segments (lap metres), read at
  // each Reset.
  explicit LapSectors(const std::vector<float>& segmentDistances) : segments_(segmentDistances) {}

  // From the AI database's lap length, sector lines and first pit lane.
  void Reset() override;
  // The same from given values (L the lap length, S1 and S2 the lines).
  void Build(float lapLength, float line1, float line2, float pitEntry);

  std::int32_t FirstSegment(std::int32_t sector) const { return firstSegment_[static_cast<std::size_t>(sector)]; }
  std::int32_t LastSegment(std::int32_t sector) const { return lastSegment_[static_cast<std::size_t>(sector)]; }
  float SectorStart(std::int32_t sector) const { return start_[static_cast<std::size_t>(sector)]; }
  float SectorEnd(std::int32_t sector) const { return end_[static_cast<std::size_t>(sector)]; }
  float PitEntryDistance() const { return pitEntry_; }

  // The sector of a lap distance (wrapped into the lap first); equal to S1
  // is sector 1, equal to S2 sector 2. No lap length: sector 0.
  std::int32_t SectorOf(float distance) const;
  // How far through its sector the distance lies (0..1); the sector into
  // `sector` when given. No lap length: 0, `sector` untouched.
  float Wrap(float distance, std::int32_t* sector = nullptr) const;

 private:
  bool HasLap() const;
  // The distance wrapped into [0, L].
  float WrapDistance(float distance) const;

  const std::vector<float>& segments_;
  std::array<std::int32_t, 3> firstSegment_{-1, -1, -1};
  std::array<std::int32_t, 3> lastSegment_{-1, -1, -1};
  std::array<float, 3> start_{};
  std::array<float, 3> end_{};
  float pitEntry_ = 0.0f;
};
