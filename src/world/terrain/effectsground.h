#pragma once
// The ground under a point of emission, from the terrain height tree.
#include "foundation/math/vector3.h"

class HatPolygon;

// The height and unit normal of the ground found at most 0.25 above the
// point (hint: the caller's last polygon, or null); false, with the normal
// (0, 1, 0) and the height untouched, when there is none.
bool EffectsGroundUnder(const Vector3& point, const HatPolygon* hint, float& height, Vector3& normal);
