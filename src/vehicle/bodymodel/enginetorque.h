#pragma once
// The engine torque of the body model's table at an engine speed, throttle
// and intake air speed: inline, because the AI's corner limits ask for it at
// every waypoint they look ahead.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "foundation/base/prefetch.h"
#include "vehicle/bodymodel/bodyparameters.h"
#include "vehicle/bodymodel/tablelookup.h"

// Where an engine speed falls in the torque table: a in table steps and the
// segment holding it. False for a table of fewer than two points or a
// speed that is no number (no torque).
inline bool PlaceInTorqueTable(const std::vector<TorquePointValues>& table, float speed, float& a,
                               TableSegment& segment) {
  if (table.size() < 2 || std::isnan(speed)) return false;
  a = speed * (1.0f / BodyParameters::kTorqueStep);
  segment = TableSegmentAt(a, static_cast<std::int32_t>(table.size() - 2));
  return true;
}

inline float TableEngineTorque(const BodyParameters& p, float speed, float throttle, float airSpeed) {
  const std::vector<TorquePointValues>& table = p.torqueTable;
  float a = 0.0f;
  TableSegment segment{};
  if (!PlaceInTorqueTable(table, speed, a, segment)) return 0.0f;
  const float f = std::clamp(a - segment.start, 0.0f, 1.0f);
  const TorquePointValues& p0 = table[segment.index];
  const TorquePointValues& p1 = table[segment.index + 1];
  const float e = p0.zeroThrottle + (p1.zeroThrottle - p0.zeroThrottle) * f;
  float g = p0.fullIncrement + (p1.fullIncrement - p0.fullIncrement) * f;
  if (g > -e) g = (airSpeed * p.airGain + 1.0f) * (e + g) * p.fullGain - e;
  return e + (g + a * (airSpeed * p.ramGain + p.linearGain)) * throttle;
}

// Starts fetching the two table points TableEngineTorque reads at this
// engine speed (a cache hint: no effect on any result).
inline void PrefetchEngineTorque(const BodyParameters& p, float speed) {
  float a = 0.0f;
  TableSegment segment{};
  if (!PlaceInTorqueTable(p.torqueTable, speed, a, segment)) return;
  PrefetchForRead(&p.torqueTable[segment.index]);
  PrefetchForRead(&p.torqueTable[segment.index + 1]);
}
