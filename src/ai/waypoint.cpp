/*
 * Answers geometric questions about a single waypoint and keeps its temporary speed limit. The
 * restriction fields are shared state: ApplySpeedRestriction merges new limits into them and
 * GetSpeedRestriction reads them back.
 */
#include "ai/waypoint.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/waypointcell.h"

namespace {

constexpr float kNoRestrictionSpeed = 99999.9f;

}  // namespace

void Waypoint::UpdateSegment() {
  // A path's end may link to itself, which would give a zero vector, so the previous link serves
  // there.
  if (next != nullptr && next != this) {
    segment = next->position - position;
  } else if (prev != nullptr) {
    segment = position - prev->position;
  } else {
    segment = Vector3{0.0f, 0.0f, -1.0f};
  }
}

float Waypoint::OutsideDistance(const Vector3& point, bool edges) const {
  return WaypointCell::Of(*this).Outside(point, edges);
}

float Waypoint::LateralOffsetOf(const Vector3& point) const {
  const Vector3 r = position + perp * lineLatDry;
  const float b = (point.x - r.x) * perp.x + (point.z - r.z) * perp.z;
  const float scale = std::sqrt(perp.x * perp.x + perp.z * perp.z);
  return std::copysign(std::fabs(b) * scale, b);
}

float Waypoint::DistanceTo(const Waypoint* other) const {
  return other != nullptr ? other->pathDistance - pathDistance : kNoDistance;
}

bool Waypoint::HasPermanentRestriction() const { return restrictUntil == FLT_MAX; }

void Waypoint::ApplySpeedRestriction(const float* speed, float duration, float low, float high, float now) {
  if (HasPermanentRestriction()) return;
  restrictKind = 1;
  // An expired or absent limit is replaced outright; a running one yields only to an equal or
  // lower speed, and the ranges are joined. A limit of 30 over 0..4 followed by 20 over -2..1
  // becomes 20 over -2..4.
  if (now > restrictUntil || restrictSpeed == nullptr) {
    restrictLatLo = low;
    restrictLatHi = high;
    restrictSpeed = speed;
  } else if (speed != nullptr && !(*restrictSpeed < *speed)) {
    if (restrictLatHi >= restrictLatLo) {
      restrictLatLo = std::min(restrictLatLo, low);
      restrictLatHi = std::max(restrictLatHi, high);
    } else {
      restrictLatLo = low;
      restrictLatHi = high;
    }
    // The pointer is kept, not the value, so the speed must outlive the restriction and later
    // changes to it take effect.
    restrictSpeed = speed;
  }
  restrictUntil = now + duration;
}

float Waypoint::GetSpeedRestriction(float lateral, float& low, float& high, float minSpeed) const {
  const float s = std::max(restrictSpeed != nullptr ? *restrictSpeed : kNoRestrictionSpeed, minSpeed);
  low = restrictLatLo;
  high = restrictLatHi;
  // An empty range limits the whole width.
  if (!(high > low)) return s;
  // The limit rises steadily from half a metre inside the edge: 20 over 0..4 gives 60 at lateral
  // -1.5.
  if (lateral < low + 0.5f) return s * (low + 0.5f - lateral + 1.0f);
  if (lateral > high - 0.5f) return s * (lateral - (high - 0.5f) + 1.0f);
  return s;
}

float CircleCurvatureThroughOrigin(float x1, float y1, float x2, float y2) {
  // The circle through the origin: x² + y² = 2 c·p for its centre c; the
  // two points give a 2x2 system whose determinant vanishes for collinear
  // or coinciding points.
  const float det = x1 * y2 - x2 * y1;
  if (det == 0.0f) return 0.0f;
  const float s1 = x1 * x1 + y1 * y1;
  const float s2 = x2 * x2 + y2 * y2;
  if (s1 == 0.0f || s2 == 0.0f) return 0.0f;
  const float cx = (s1 * y2 - s2 * y1) / (2.0f * det);
  const float cy = (x1 * s2 - x2 * s1) / (2.0f * det);
  const float radius = std::sqrt(cx * cx + cy * cy);
  // Unsigned, so the turn's direction is lost. Points (1, 1) and (2, 0) give centre (1, 0) and
  // curvature 1.
  return radius > 0.0f && std::isfinite(radius) ? 1.0f / radius : 0.0f;
}
