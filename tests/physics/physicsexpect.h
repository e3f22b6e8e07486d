/*
 * Lets tests check vectors and matrices against expected values within an absolute tolerance: the
 * matrix overload passes each row to the vector one, and failures are non-fatal, so the test goes
 * on.
 */
#pragma once
// Component-wise comparisons of the physics core's vectors and matrices.
#include <gtest/gtest.h>

#include "physics/matrix3d.h"
#include "physics/vector3d.h"

inline void ExpectNear(const Vector3d& actual, const Vector3d& expected, double tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const Matrix3d& actual, const Matrix3d& expected, double tolerance) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ExpectNear(actual.Row(i), expected.Row(i), tolerance);
  }
}
