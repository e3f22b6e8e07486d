/*
 * Mirrors the database's waypoints into path_ and answers nearest-point queries with pointers into
 * that copy, which hold only until a later query finds a new geometry version and rebuilds it.
 */
#include "ai/aipathview.h"

#include "ai/aidatabase.h"

void AIPathView::Refresh() {
  // copied_ forces the first copy even if the database's version is also 0.
  if (copied_ && version_ == database_.geometryVersion) return;
  const std::vector<Waypoint>& waypoints = database_.waypoints;
  // Sized in full first, because the links below point into path_ and growth would move its
  // elements.
  path_.assign(waypoints.size(), PathWaypoint{});
  const auto linkOf = [&](const Waypoint* w) -> const PathWaypoint* {
    return w != nullptr ? &path_[static_cast<std::size_t>(w - waypoints.data())] : nullptr;
  };
  for (std::size_t i = 0; i < waypoints.size(); ++i) {
    const Waypoint& w = waypoints[i];
    PathWaypoint& p = path_[i];
    p.position = w.position;
    p.start = w.linePoint;
    p.direction = w.lineDir;
    p.length = w.segmentLength;
    p.speed = w.refSpeed;
    p.vector = w.normal;
    p.lateralX = w.perp.x;
    p.lateralZ = w.perp.z;
    p.widthPlus = w.width[1];
    p.widthMinus = w.width[0];
    p.previous = linkOf(w.prev);
    p.next = linkOf(w.next);
  }
  // The cached indices belong to the old waypoints.
  slots_.fill(SlotCache{});
  version_ = database_.geometryVersion;
  copied_ = true;
}

const PathWaypoint* AIPathView::NearestWaypointTo(int slotId, const Vector3& point) {
  Refresh();
  if (path_.empty()) return nullptr;
  SlotCache scratch;
  SlotCache& cache = slotId >= 0 && slotId < kSlots ? slots_[static_cast<std::size_t>(slotId)] : scratch;
  // cache.point moves only on a search, so small steps add up: at 0.1 m each, the third (0.3 m)
  // searches again.
  if (cache.waypoint >= 0 && (point - cache.point).LengthSquared() <= kCacheDistance * kCacheDistance) {
    return &path_[static_cast<std::size_t>(cache.waypoint)];
  }
  const Waypoint* found = database_.FindNearestWaypoint(point, database_.GetWaypoint(cache.waypoint), false);
  if (found == nullptr) return nullptr;
  cache.point = point;
  cache.waypoint = static_cast<std::int32_t>(found - database_.waypoints.data());
  return &path_[static_cast<std::size_t>(cache.waypoint)];
}
