#pragma once
// AIDriver::NearContext: what one reaction to a nearby car has worked out
// about it before it decides: the record, the other car and the rival
// record this driver keeps of it, the widths and lengths involved, the
// clearance it wants and where the other car sits laterally. The reactions
// fill it; the pass decision reads and moves it (P, S when it looks ahead
// to where it will catch the other car). Lateral values positive right.
#include <cmath>
#include <cstdint>

#include "ai/aidriver.h"
#include "ai/waypoint.h"

struct AIDriver::NearContext {
  std::int32_t index = 0;
  NearCar* record = nullptr;
  AIDriver* other = nullptr;
  Rival* rival = nullptr;
  // The look-ahead waypoint nearest the other car.
  const Waypoint* waypoint = nullptr;
  // Half the two widths together, the other car's and this car's length,
  // this driver's aggression.
  float halfWidths = 0.0f;
  float otherLength = 0.0f;
  float ownLength = 0.0f;
  float aggression = 0.0f;
  // Clearance wanted beside the other car (k), and the least one (k0).
  float clearance = 0.0f;
  float leastClearance = 0.0f;
  // Lap distance to the other car's waypoint and the reach beyond which it
  // does not matter.
  float lapGap = 0.0f;
  float reach = 0.0f;
  // The other car's lateral at its waypoint (P), relative to this car (S),
  // and across this car's heading (Z).
  float otherAtWaypoint = 0.0f;
  float relative = 0.0f;
  float across = 0.0f;
  // 2 when the other car's lateral is overridden, else 0.
  float lateralWeight = 0.0f;
};

namespace NearReaction {

// The least air (metres) kept between the sides of two cars side by side.
inline constexpr float kSideAir = 0.3f;

// Whether a lateral offset lies on the road at w (within 1.5 m of its
// edges).
inline bool OnRoadAt(const Waypoint& w, float offset) {
  return offset > 0.0f ? offset <= w.width[1] - w.lineLat + 1.5f : -offset <= w.width[0] + w.lineLat + 1.5f;
}

// Bound and speed calls that drop a value that is not finite (a degenerate
// geometry) for the step; the bound calls answer 0 then, as for no change.
inline std::int32_t LowerMax(AIDriver& d, float x) { return std::isfinite(x) ? d.LowerLateralMax(x) : 0; }
inline std::int32_t RaiseMin(AIDriver& d, float x) { return std::isfinite(x) ? d.RaiseLateralMin(x) : 0; }
inline void CapSpeed(AIDriver& d, float v, bool toTarget) {
  if (std::isfinite(v)) d.LowerSpeedTarget(v, toTarget);
}

}  // namespace NearReaction
