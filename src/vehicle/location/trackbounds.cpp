// Whether a car touches or leaves the track edge, against the nearest
// waypoint's lateral axis and the narrower of its and the next waypoint's
// widths.
#include <algorithm>

#include "foundation/base/link.h"
#include "vehicle/car/vehicle.h"
#include "vehicle/links/trackpathlink.h"

namespace {

constexpr float kMinMoveSquared = 0.03f * 0.03f;
constexpr float kFlatGround = 0.985f;  // a wheel's ground normal steeper than this is on a kerb or bank
constexpr float kWholeCarMargin = 1.75f;
constexpr float kPointMargin = 0.1f;

// How far the point lies beyond the nearer edge (negative inside).
float BeyondEdge(const TrackWaypoint& w, float left, float right, const Vector3& point) {
  const float x = (point - w.position).Dot(w.lateral);
  return x < 0.0f ? -x - left : x - right;
}

// Whether the point lies beyond the edge of the path between two waypoints,
// their axes and widths blended by how far along it the point lies; false
// when it lies before or after the stretch.
bool BeyondStretch(const TrackWaypoint& from, const TrackWaypoint& to, const Vector3& point) {
  const Vector3 along = to.position - from.position;
  const float lengthSquared = along.Dot(along);
  if (!(lengthSquared > 0.0f)) return false;
  const float t = (point - from.position).Dot(along) / lengthSquared;
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  TrackWaypoint blend;
  blend.position = from.position + along * t;
  blend.lateral = from.lateral * (1.0f - t) + to.lateral * t;
  const float length = blend.lateral.Length();
  if (!(length > 0.0f)) return false;
  blend.lateral *= 1.0f / length;
  const float left = from.leftWidth + (to.leftWidth - from.leftWidth) * t;
  const float right = from.rightWidth + (to.rightWidth - from.rightWidth) * t;
  return BeyondEdge(blend, left, right, point) > 0.0f;
}

}  // namespace

bool Vehicle::CheckTrackBounds(std::int32_t& index) {
  index = -1;
  if (ControlKind() == 0) return false;
  const Vector3 step = position - boundsCheckPoint;
  if (step.Dot(step) <= kMinMoveSquared) return false;
  boundsCheckPoint = position;
  std::int32_t tilted = 0;
  for (const BodyWheelState& wheel : body.wheels) tilted += wheel.groundNormal.y < kFlatGround ? 1 : 0;
  if (tilted >= 3) return false;
  const TrackWaypoint* w = NearestWaypoint();
  if (w == nullptr) return false;
  TrackPath& path = Linked<TrackPath>();
  const TrackWaypoint* next = path.Waypoint(w->next);
  const float left = next != nullptr ? std::min(w->leftWidth, next->leftWidth) : w->leftWidth;
  const float right = next != nullptr ? std::min(w->rightWidth, next->rightWidth) : w->rightWidth;
  if (BeyondEdge(*w, left, right, position) > kWholeCarMargin) return true;
  for (std::size_t i = 0; i <= bodyPoints.size(); ++i) {
    Vector3 point = ComputeBodyCentre();
    if (i < bodyPoints.size()) {
      orientation.Transform(bodyPoints[i], point);
      point += position;
    }
    if (BeyondEdge(*w, left - kPointMargin, right - kPointMargin, point) > 0.0f) {
      index = static_cast<std::int32_t>(i);
      return true;
    }
  }
  for (const TrackWaypoint* neighbour : {next, path.Waypoint(w->previous)})
    if (neighbour != nullptr && BeyondStretch(*w, *neighbour, position)) return true;
  return false;
}
