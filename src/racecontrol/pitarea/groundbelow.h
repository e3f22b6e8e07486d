#pragma once
// Where figures and workers stand: the ground found on the height tree when
// probing from a few metres above the point; none off the tree.
#include <optional>

#include "foundation/math/vector3.h"

std::optional<float> GroundBelow(const Vector3& point);
