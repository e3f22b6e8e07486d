#pragma once
// NearCarGeometry: another car's geometry against a waypoint, along a
// direction and from a point, all in the ground plane (x, z).
#include "ai/ring/nearcar.h"
#include "foundation/math/vector3.h"

class Waypoint;

namespace NearCarGeometry {

// p, v, a: the other car's position, velocity and acceleration; lead 1 for a
// car about to pit, else 0.
void AgainstWaypoint(NearCar& record, const Waypoint& w, const Vector3& p, const Vector3& v, const Vector3& a,
                     float lead);
// (vx, vz): this car's velocity direction; v its speed. otherVelocity,
// lateralRate and speedTrend: the other car's values.
void AlongDirection(NearCar& record, float vx, float vz, float v, const Vector3& otherVelocity, float lateralRate,
                    float speedTrend);
// (dx, dz): this car's heading; (x, z): its position; p the other car's.
void SamplePoints(NearCar& record, float dx, float dz, float x, float z, const Vector3& p);

}  // namespace NearCarGeometry
