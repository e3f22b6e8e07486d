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
  return false;
}
