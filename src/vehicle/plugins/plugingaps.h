#pragma once
// The time and lap gaps between two cars as the in-race display works them
// out, for the plugins' scoring. The display registers its implementation;
// the plain form knows no gaps (0 s, 0 laps).
#include <cstdint>

class Slot;

class PluginGaps {
 public:
  virtual ~PluginGaps() = default;
  // How far `car` runs behind `ahead`.
  virtual void ComputeGap(const Slot& /*ahead*/, const Slot& /*car*/, float& time, std::int32_t& laps) {
    time = 0.0f;
    laps = 0;
  }
};
