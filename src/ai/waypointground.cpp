/*
 * Answers ground queries from the waypoints' surface planes instead of track geometry. Find takes
 * a starting waypoint from the query, lets Nearest move it along the chain, and blends the plane
 * found with a neighbour's. A point beyond the lateral extents or outside the height window gets
 * no answer, and the query is then left unchanged. On success the waypoint's index goes back into
 * the hint, so the next query with it starts close by.
 */
#include "ai/waypointground.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/aidatabase.h"

namespace {

// Planes steeper than this are no ground.
constexpr float kLeastUp = 0.1f;

// Height is ignored, so stretches crossing above one another can look equally near.
float FlatDistanceSquared(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The height of w's plane above (x, z).
float PlaneHeight(const Waypoint& w, const Vector3& point) {
  return w.position.y - (w.normal.x * (point.x - w.position.x) + w.normal.z * (point.z - w.position.z)) / w.normal.y;
}

// The limit on normal.y also keeps PlaneHeight from dividing by zero.
bool IsSurface(const Waypoint& w, std::int32_t pitlanes) {
  return w.branchId >= 0 && w.branchId <= pitlanes && w.normal.y > kLeastUp;
}

}  // namespace

// A usable start is followed both ways only while the distance shrinks, giving a local minimum;
// without one, every waypoint is scanned. Null means no waypoint is a surface.
Waypoint* WaypointGround::Nearest(const Vector3& point, Waypoint* start) const {
  const std::int32_t pitlanes = database_.pitlanes;
  if (start == nullptr || !IsSurface(*start, pitlanes)) {
    start = nullptr;
    float best = FLT_MAX;
    for (Waypoint& w : database_.waypoints) {
      const float d = FlatDistanceSquared(point, w.position);
      if (IsSurface(w, pitlanes) && d < best) {
        best = d;
        start = &w;
      }
    }
    return start;
  }
  Waypoint* best = start;
  float bestDistance = FlatDistanceSquared(point, start->position);
  for (const bool forward : {true, false}) {
    Waypoint* w = forward ? start->next : start->prev;
    for (std::int32_t steps = 0; w != nullptr && steps < database_.waypointCount; ++steps) {
      const float d = FlatDistanceSquared(point, w->position);
      if (!(d < bestDistance) || !IsSurface(*w, pitlanes)) break;
      best = w;
      bestDistance = d;
      w = forward ? w->next : w->prev;
    }
  }
  return best;
}

bool WaypointGround::Find(GroundQuery& query) {
  Waypoint* start = database_.GetWaypoint(query.hint);
  if (start == nullptr) start = database_.GetWaypoint(query.nearWaypoint);
  Waypoint* w = Nearest(query.point, start);
  if (w == nullptr) return false;

  const Vector3 d = query.point - w->position;
  const float lateral = d.Dot(w->perp);
  const float reach = lateral < 0.0f ? w->width[0] + w->dwidth[2] : w->width[1] + w->dwidth[3];
  // Written as a negated comparison so that a NaN lateral is refused too.
  if (!(std::fabs(lateral) <= reach)) return false;

  // Blend toward the neighbour on the point's side of w.
  float height = PlaneHeight(*w, query.point);
  Vector3 normal = w->normal;
  const float segment = w->segment.LengthSquared();
  if (segment > 0.0f) {
    // s is the share of the segment covered: 0.25 weighs w's plane by 0.75 and next's by 0.25,
    // while a negative s turns to prev.
    const float s = d.Dot(w->segment) / segment;
    const Waypoint* other = s >= 0.0f ? w->next : w->prev;
    if (other != nullptr && other != w && IsSurface(*other, database_.pitlanes)) {
      const float k = std::min(std::fabs(s), 1.0f);
      height = (1.0f - k) * height + k * PlaneHeight(*other, query.point);
      normal = w->normal * (1.0f - k) + other->normal * k;
    }
  }
  normal.NormaliseSafe();
  // With the point at 10, a searchOffset of 1 and a limit of 5, heights from 5 to 11 pass.
  if (!std::isfinite(height) || height > query.point.y + query.searchOffset ||
      height < query.point.y - query.limit) {
    return false;
  }
  query.height = height;
  query.normal = normal;
  query.grip = 1.0f;
  query.hint = w->index;
  return true;
}
