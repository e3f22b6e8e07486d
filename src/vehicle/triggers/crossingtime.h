#pragma once
// When, within a collision pass, a car's feeler went through a trigger.
#include "foundation/math/vector3.h"

// The feeler's tip lies past the trigger's plane (normal facing the cars
// that come) by its distance from the crossing point along the normal; the
// car's velocity through the plane tells how long ago the tip was on it.
// The answer stays within the pass that ended at `now`: a car not moving
// through the plane touched it at `now`.
double CrossingTime(const Vector3& normal, const Vector3& crossing, const Vector3& tip, const Vector3& velocity,
                    double now, double passLength);
