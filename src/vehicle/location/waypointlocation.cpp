// Where a car is along the track's waypoint path: the nearest waypoint with
// its cache, the distances along the path and the lap, the path's reference
// value at the car and the off-track test.
#include <algorithm>

#include "foundation/base/link.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/trackpathlink.h"
#include "vehicle/slots/slot.h"

namespace {

// The square of 0.25, since it is compared with a squared distance.
constexpr float kCacheReachSquared = 0.0625f;
constexpr float kOffTrackMargin = 2.0f;

// The waypoint a link points to, or the waypoint itself at an open end.
const TrackWaypoint& Neighbour(TrackPath& path, const TrackWaypoint& w, std::int32_t index) {
  const TrackWaypoint* other = path.Waypoint(index);
  return other != nullptr ? *other : w;
}

// The car's distance along the path projected on the waypoint's segment,
// before any wrapping.
float ProjectedDistance(TrackPath& path, const TrackWaypoint& w, const Vector3& point) {
  // The direction runs from the previous to the next waypoint, with the waypoint itself standing
  // in at an open end. If both are missing the direction is zero and cannot be normalised, so the
  // waypoint's own distance is used.
  const Vector3 s = Neighbour(path, w, w.next).position - Neighbour(path, w, w.previous).position;
  if (s.IsZero()) return w.pathDistance;
  return (point - w.position).Dot(s) / s.Length() + w.pathDistance;
}

}  // namespace

const TrackWaypoint* Vehicle::NearestWaypoint() { return NearestWaypointTo(position); }

// Reuses the last result while the point stays within 0.25 of where the last search was made. That
// place moves only with a new search, so small steps add up and cannot drift past the limit
// unnoticed. The cache is shared: asking about another point also changes what OffTrackExcess and
// IsOnWaypointKind1 see.
const TrackWaypoint* Vehicle::NearestWaypointTo(const Vector3& point) {
  TrackPath& path = Linked<TrackPath>();
  if (cachedWaypoint >= 0 && (point - cachedWaypointPoint).LengthSquared() <= kCacheReachSquared)
    return path.Waypoint(cachedWaypoint);
  cachedWaypoint = path.FindNearestWaypoint(point, cachedWaypoint);
  cachedWaypointPoint = point;
  return path.Waypoint(cachedWaypoint);
}

float Vehicle::GetPathDistance() {
  const TrackWaypoint* w = NearestWaypoint();
  if (w == nullptr) return 0.0f;
  TrackPath& path = Linked<TrackPath>();
  const float lap = path.LapLength();
  const float d = ProjectedDistance(path, *w, position);
  // Wraps by one lap at most and keeps the result within 0 and the lap length. On a lap of 5000,
  // -3 becomes 4997 and 5003 becomes 3.
  if (d < 0.0f) return std::max(d + lap, 0.0f);
  if (d > lap) return std::min(d - lap, lap);
  return d;
}

// Unlike GetPathDistance, this may go below 0 or beyond a lap, because it follows the sector in
// the car's rules. On a lap of 5000, a car still in sector 2 but 10 past the line gives 5010; one
// in sector 0 at 4990 gives -10.
float Vehicle::GetLapDistance() {
  const TrackWaypoint* w = NearestWaypoint();
  if (w == nullptr) return 0.0f;
  TrackPath& path = Linked<TrackPath>();
  float d = ProjectedDistance(path, *w, position);
  const std::int32_t sector = Owner().rules.sector;
  if (sector == 2 && w->sector == 0) d += path.LapLength();
  if (sector == 0 && w->sector == 2) d -= path.LapLength();
  return d;
}

float Vehicle::PathValueAtCar() {
  const TrackWaypoint* w = NearestWaypoint();
  if (w == nullptr) return 0.0f;
  TrackPath& path = Linked<TrackPath>();
  const TrackWaypoint& a = Neighbour(path, *w, w->previous);
  const TrackWaypoint& b = Neighbour(path, *w, w->next);
  const std::int32_t sector = Owner().rules.sector;
  const float period = path.ReferencePeriod();
  // Shifts values from across the line by one period so that the three run on without a jump. With
  // a period of 90 and the car in sector 0, a sector 2 value of 88 counts as -2.
  const auto value = [sector, period](const TrackWaypoint& p) {
    if (sector == 0 && p.sector == 2) return p.referenceValue - period;
    if (sector == 2 && p.sector == 0) return p.referenceValue + period;
    return p.referenceValue;
  };
  const float va = value(a);
  const float vw = value(*w);
  const float vb = value(b);
  Vector3 direction = b.position - a.position;
  const float whole = direction.Length();
  if (whole == 0.0f) return vb;
  direction *= 1.0f / whole;
  // Both u and mid are measured along the straight line from a to b, so the value is interpolated
  // in two pieces that meet at the waypoint.
  const float u = (position - a.position).Dot(direction);
  const float mid = (w->position - a.position).Dot(direction);
  if (u <= 0.0f) return va;
  // The order of these tests keeps the divisors above zero: here 0 < u < mid, and on the next line
  // mid <= u < whole. With mid 10, u of 5 gives the average of va and vw.
  if (u < mid) return va + (vw - va) * u / mid;
  if (u < whole) return vw + (vb - vw) * (u - mid) / (whole - mid);
  return vb;
}

// Reads the cached waypoint without a new search, so NearestWaypoint has to run first for the
// current position. The result is negative inside the track, and 0 when there is no waypoint.
float Vehicle::OffTrackExcess() const {
  const TrackWaypoint* w = Linked<TrackPath>().Waypoint(cachedWaypoint);
  if (w == nullptr) return 0.0f;
  const float x = (position - w->position).Dot(w->lateral);
  return x < 0.0f ? -x - w->leftWidth : x - w->rightWidth;
}

bool Vehicle::IsOffTrack() const {
  return OffTrackExcess() > kOffTrackMargin;
}

bool Vehicle::IsOnWaypointKind1() const {
  const TrackWaypoint* w = Linked<TrackPath>().Waypoint(cachedWaypoint);
  return w != nullptr && w->kind == 1;
}
