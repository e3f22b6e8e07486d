#pragma once
// AITrackBand: the AI database's path as the loose trackside objects read
// it: the nearest waypoint with its lateral axis, its racing-surface widths
// and the narrowest verge widths of it and its two neighbours.
#include "world/objects/loosetrackband.h"

class AIDatabase;

class AITrackBand final : public LooseTrackBand {
 public:
  explicit AITrackBand(AIDatabase& database) : database_(database) {}

  const void* FindNearestWaypoint(const Vector3& point, const void* hint) override;
  LooseWaypoint Waypoint(const void* waypoint) override;

 private:
  AIDatabase& database_;
};
