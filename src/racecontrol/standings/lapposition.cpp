/*
 * Works out a car's lap distance from its nearest waypoint and writes it into the rules record,
 * with fixed answers for retired cars and for cars at the finish line.
 */
#include "racecontrol/standings/lapposition.h"

#include "foundation/base/link.h"
#include "racecontrol/rules/vehiclerules.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

// An end of the path without a neighbour falls back to the waypoint itself, so the direction then
// spans one side only.
const TrackWaypoint& Neighbour(TrackPath& path, const TrackWaypoint& w, std::int32_t index) {
  const TrackWaypoint* other = path.Waypoint(index);
  return other != nullptr ? *other : w;
}

}  // namespace

void UpdateLapPosition(Slot& slot, VehicleRules& rules) {
  if (rules.finishStatus == VehicleRules::kRetired && rules.retiredLapDistance != VehicleRules::kLowestFloat) {
    rules.lapDistance = rules.retiredLapDistance;
    return;
  }
  const TrackWaypoint* w = slot.vehicle.NearestWaypoint();
  if (w == nullptr) return;
  TrackPath& path = Linked<TrackPath>();
  if (rules.sector == 2 && w->sector == 0) {
    rules.lapDistance = path.LapLength();
    return;
  }
  if (rules.sector == 0 && w->sector == 2) {
    rules.lapDistance = 0.0f;
    return;
  }
  Vector3 direction = Neighbour(path, *w, w->next).position - Neighbour(path, *w, w->previous).position;
  const float length = direction.Length();
  // Coinciding neighbours leave a zero direction, and the distance is then the waypoint's own.
  if (length > 0.0f) direction *= 1.0f / length;
  rules.lapDistance = w->pathDistance + (slot.vehicle.position - w->position).Dot(direction);
}
