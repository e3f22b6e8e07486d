#pragma once
// When, within a collision pass, a car's feeler went through a trigger.
#include "foundation/math/vector3.h"

// A feeler reports a contact while its start (the car's centre) lies on the
// front of the trigger's plane and its tip behind it. Moving towards the
// back, the tip went through; moving towards the front, the start did. That
// point's distance from the plane over the car's speed through it tells how
// long ago. The answer stays within the pass that ended at `now`; a car not
// moving through the plane touched it at `now`.
double CrossingTime(const Vector3& normal, const Vector3& crossing, const Vector3& start, const Vector3& tip,
                    const Vector3& velocity, double now, double passLength);
