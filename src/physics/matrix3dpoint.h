#pragma once
// A point through a double-precision 3x3 matrix and a translation.
#include "physics/matrix3d.h"

// out = m point + translation (m stored by rows).
constexpr void TransformPoint(const Matrix3d& m, const Vector3d& translation, const Vector3d& point, Vector3d& out) {
  out = m.Transform(point) + translation;
}
