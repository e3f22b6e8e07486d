#pragma once
// NearCarCache: each car's geometry against the path, worked out once per
// AI step however many drivers look at it. Every record is marked stale at
// the start of the step; slot ids outside 0..103 are ignored.
#include <array>
#include <cstdint>

#include "ai/ring/nearcar.h"

class Waypoint;

class NearCarCache {
 public:
  static constexpr std::int32_t kSlots = 104;

  struct Record {
    bool stale = true;
    Waypoint* waypoint = nullptr;
    NearCar geometry;
  };

  void MarkAllStale() {
    for (Record& r : records_) r.stale = true;
  }
  // The record of a slot; null outside 0..103.
  Record* Find(std::int32_t slotId) {
    return slotId >= 0 && slotId < kSlots ? &records_[static_cast<std::size_t>(slotId)] : nullptr;
  }

 private:
  std::array<Record, kSlots> records_{};
};
