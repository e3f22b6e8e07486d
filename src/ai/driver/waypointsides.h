#pragma once
// A waypoint's road and road-edge widths measured from its racing-line
// point, the origin of every driving-line offset.
#include "ai/waypoint.h"

inline float RightWidth(const Waypoint& w) { return w.width[1] - w.lineLat; }
inline float LeftWidth(const Waypoint& w) { return w.width[0] + w.lineLat; }
inline float RightEdgeWidth(const Waypoint& w) { return w.width[3] - w.lineLat; }
inline float LeftEdgeWidth(const Waypoint& w) { return w.width[2] + w.lineLat; }
// Lateral offset of a point from the racing-line point, positive right.
inline float LateralFromLine(const Waypoint& w, const Vector3& p) {
  return (p.x - w.linePoint.x) * w.perp.x + (p.z - w.linePoint.z) * w.perp.z;
}
