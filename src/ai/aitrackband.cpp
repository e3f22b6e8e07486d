/*
 * Hands out database waypoints as opaque handles and turns a handle back into position, lateral
 * axis and widths.
 */
#include "ai/aitrackband.h"

#include <algorithm>

#include "ai/aidatabase.h"
#include "ai/waypoint.h"

const void* AITrackBand::FindNearestWaypoint(const Vector3& point, const void* hint) {
  // The handles this answers are the database's own waypoints.
  auto* start = const_cast<::Waypoint*>(static_cast<const ::Waypoint*>(hint));
  return database_.FindNearestWaypoint(point, start, false);
}

LooseWaypoint AITrackBand::Waypoint(const void* handle) {
  LooseWaypoint out;
  const auto* w = static_cast<const ::Waypoint*>(handle);
  // The cast above is unchecked, so a handle must be null, giving the defaults, or a real
  // waypoint.
  if (w == nullptr) return out;
  out.position = w->position;
  out.perpendicular = w->perp;
  for (std::size_t side = 0; side < 2; ++side) {
    out.width[side] = w->width[side];
    out.driveableWidth[side] = w->dwidth[side];
  }
  // Each side keeps its own minimum: 6 m here and 4 m at next gives 4.
  for (const ::Waypoint* neighbour : {w->prev, w->next}) {
    if (neighbour == nullptr) continue;
    out.driveableWidth[0] = std::min(out.driveableWidth[0], neighbour->dwidth[0]);
    out.driveableWidth[1] = std::min(out.driveableWidth[1], neighbour->dwidth[1]);
  }
  return out;
}
