#pragma once
// AITrackPath: the AI database's waypoints as the cars read them for their
// place on the track (lap distance, sector, road edges). The copy is made
// again whenever the database's geometry changed.
#include <vector>

#include "vehicle/links/trackpathlink.h"

class AIDatabase;

class AITrackPath final : public TrackPath {
 public:
  explicit AITrackPath(AIDatabase& database) : database_(database) {}

  const TrackWaypoint* Waypoint(std::int32_t index) override;
  std::int32_t FindNearestWaypoint(const Vector3& point, std::int32_t start) override;
  float LapLength() override;
  float ReferencePeriod() override;

 private:
  void Refresh();

  AIDatabase& database_;
  std::vector<TrackWaypoint> path_;
  std::uint32_t version_ = 0;
  bool copied_ = false;
};
