#pragma once
// The axis code of a face: the dominant axis of its normal and its sign
// (0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z); collision tests pick the plane of the
// two other axes by it.
#include <cstdint>

#include "foundation/math/vector3.h"

std::uint16_t FaceAxisCode(const Vector3& normal);
