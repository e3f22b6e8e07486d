/*
 * Compares math results component by component, and wraps the math types' output-parameter calls
 * as functions returning values, so products and transforms can nest in one expression. The checks
 * are non-fatal: one call reports each component that is off, and the test goes on.
 */
#pragma once
// Element-wise near-equality checks for the float math types.
#include <gtest/gtest.h>

#include "foundation/math/matrix3.h"
#include "foundation/math/matrix4.h"
#include "foundation/math/quaternion.h"
#include "foundation/math/vector3.h"

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A failure names its element by row and column: "m12" is m[1][2].
inline void ExpectNear(const Matrix3& actual, const Matrix3& expected, float tolerance) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "m" << i << j;
  }
}

inline void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "m" << i << j;
  }
}

// Sensitive to sign: q against -q fails here.
inline void ExpectNear(const Quaternion& actual, const Quaternion& expected, float tolerance) {
  EXPECT_NEAR(actual.w, expected.w, tolerance);
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation: q or -q.
inline void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float tolerance) {
  // Actual (-1, 0, 0, 0) against expected (1, 0, 0, 0) has dot product -1, so actual is negated
  // before the comparison.
  const float sign = actual.Dot(expected) < 0.0f ? -1.0f : 1.0f;
  ExpectNear(Quaternion{sign * actual.w, sign * actual.x, sign * actual.y, sign * actual.z}, expected, tolerance);
}

inline Matrix3 Product(const Matrix3& a, const Matrix3& b) {
  Matrix3 p;
  p.Multiply(a, b);
  return p;
}

inline Matrix3 AnglesMatrix(const Vector3& angles) {
  Matrix3 m;
  Matrix3::FromAngles(angles, m);
  return m;
}

// Treats v as a column: the sum of m's columns weighted by v.x, v.y and v.z.
inline Vector3 Times(const Matrix3& m, const Vector3& v) {
  Vector3 out;
  m.Transform(v, out);
  return out;
}
