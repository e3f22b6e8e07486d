/*
 * Projects another car's position and motion onto a waypoint's line, onto this car's velocity and
 * onto its heading, writing the results into a NearCar record. The three functions fill separate
 * fields and do not read one another's results.
 */
#include "ai/ring/nearcargeometry.h"

#include <cmath>

#include "ai/waypoint.h"

namespace NearCarGeometry {

void AgainstWaypoint(NearCar& record, const Waypoint& w, const Vector3& p, const Vector3& v, const Vector3& a,
                     float lead) {
  const Vector3& c = w.linePoint;
  const Vector3& t = w.lineDir;
  const Vector3& n = w.perp;
  const float dx = p.x - c.x;
  const float dz = p.z - c.z;
  const float t2 = t.x * t.x + t.z * t.z;
  record.longitudinal = (dx * t.x + dz * t.z) * std::sqrt(t2);
  // Dividing by the squared ground length gives the speed along a sloping direction; a vertical
  // one gives 0.
  record.otherSpeed = t2 > 0.0f ? ((v.x + lead * a.x) * t.x + (v.z + lead * a.z) * t.z) / t2 : 0.0f;
  record.lateralSpeed = v.x * t.z - v.z * t.x;
  record.otherPathLateral = dx * n.x + dz * n.z;
}

void AlongDirection(NearCar& record, float vx, float vz, float v, const Vector3& otherVelocity, float lateralRate,
                    float speedTrend) {
  const float length = std::sqrt(vx * vx + vz * vz);
  // A standing car has no direction, so closing becomes -v.
  const float along = length > 0.0f ? (otherVelocity.x * vx + otherVelocity.z * vz) / length : 0.0f;
  record.closing = along - v;
  record.otherLateralRate = lateralRate;
  record.otherAccel = speedTrend;
}

void SamplePoints(NearCar& record, float dx, float dz, float x, float z, const Vector3& p) {
  const float length = std::sqrt(dx * dx + dz * dz);
  if (length > 0.0f) {
    dx /= length;
    dz /= length;
  }
  const float rx = p.x - x;
  const float rz = p.z - z;
  record.sampleLongitudinal = rx * dx + rz * dz;
  // With heading (0, 1) and an offset of (3, 5) this gives 5 ahead and 3 to the right.
  record.sampleLateral = rx * dz - rz * dx;
}

}  // namespace NearCarGeometry
