/*
 * Keeps a flat copy of the database's waypoints in which links are indices instead of pointers.
 * Waypoint and FindNearestWaypoint first call Refresh, which rebuilds the copy when the geometry
 * version has changed; the two lap figures are read straight from the database. An index here
 * equals the waypoint's place in the database's vector.
 */
#include "ai/aitrackpath.h"

#include "ai/aidatabase.h"

namespace {

// Which of the lap's three sectors a lap distance lies in.
std::int32_t SectorAt(const AIDatabase& database, float distance) {
  // Both lengths are compared with the distance from the lap's start, so sector_2_length acts as
  // the end of the second sector: with 1000 and 2500, a distance of 1800 gives 1.
  if (distance < database.sector_1_length) return 0;
  return distance < database.sector_2_length ? 1 : 2;
}

}  // namespace

void AITrackPath::Refresh() {
  // copied_ forces the first copy even when the database's version equals the initial 0.
  if (copied_ && version_ == database_.geometryVersion) return;
  const std::vector<::Waypoint>& waypoints = database_.waypoints;
  // The rebuild may move the storage, so a pointer from Waypoint must not be kept across a
  // geometry change.
  path_.assign(waypoints.size(), TrackWaypoint{});
  const auto indexOf = [&](const ::Waypoint* w) {
    return w != nullptr ? static_cast<std::int32_t>(w - waypoints.data()) : -1;
  };
  for (std::size_t i = 0; i < waypoints.size(); ++i) {
    const ::Waypoint& w = waypoints[i];
    TrackWaypoint& t = path_[i];
    t.position = w.position;
    t.lateral = w.perp;
    t.leftWidth = w.width[0];
    t.rightWidth = w.width[1];
    // The score distance is the lap distance, also beside the track for a
    // pit-lane waypoint.
    t.pathDistance = w.scoreDistance;
    t.sector = SectorAt(database_, t.pathDistance);
    t.previous = indexOf(w.prev);
    t.next = indexOf(w.next);
    t.referenceValue = w.refTime;
    t.kind = w.branchId;
    t.targetSpeed = w.refBrakingSpeed;
    t.normal = w.normal;
    t.lineDirection = w.lineDir;
    t.lineCurvature = w.lineLatCurvature;
    t.referenceSpeed = w.refSpeed;
    t.outerExtentNeg = w.outerExtentNeg;
    t.outerExtentPos = w.outerExtentPos;
    t.scoreIndex = w.scoreIndex;
  }
  version_ = database_.geometryVersion;
  copied_ = true;
}

const TrackWaypoint* AITrackPath::Waypoint(std::int32_t index) {
  Refresh();
  return index >= 0 && static_cast<std::size_t>(index) < path_.size() ? &path_[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

std::int32_t AITrackPath::FindNearestWaypoint(const Vector3& point, std::int32_t start) {
  Refresh();
  const ::Waypoint* found = database_.FindNearestWaypoint(point, database_.GetWaypoint(start), false);
  return found != nullptr ? static_cast<std::int32_t>(found - database_.waypoints.data()) : -1;
}

float AITrackPath::LapLength() { return database_.waypointCount > 0 ? database_.lap_length : 0.0f; }

float AITrackPath::ReferencePeriod() { return database_.refLapTime > 0.0f ? database_.refLapTime : 0.0f; }
