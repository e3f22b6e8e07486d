#pragma once
// A unit vector in three signed bytes: each component times 127, rounded;
// beyond 1 in size the byte's end (127 or -127); a NaN 0.
#include <array>
#include <cstdint>

#include "foundation/math/vector3.h"

std::array<std::int8_t, 3> PackUnitVectorToBytes(const Vector3& v);
