/*
 * Checks quaternion conversions to and from matrices, Euler angles and rotation vectors, and the
 * blending of two rotations. Most tests build a quaternion from an axis and angle, convert it and
 * compare the result with a matrix or quaternion obtained another way. Because q and -q are the
 * same rotation, several checks compare rotations or matrices, or fix the sign first, instead of
 * comparing components directly.
 */
#include "foundation/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mathexpect.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Components are in the order w, x, y, z and use half the angle: a quarter turn about z gives
// about (0.707, 0, 0, 0.707). The axis is a copy, so it may have any length except zero.
Quaternion AxisAngle(Vector3 axis, float angle) {
  axis.Normalise();
  const float s = std::sin(angle / 2);
  return {std::cos(angle / 2), axis.x * s, axis.y * s, axis.z * s};
}

Matrix3 MatrixOf(const Quaternion& q) {
  Matrix3 m;
  q.ToMatrix(m);
  return m;
}

TEST(QuaternionTest, ToMatrixAgreesWithTheRotationVectorMatrix) {
  const Vector3 axis{0.3f, -0.5f, 0.8f};
  Vector3 r = axis;
  r.Normalise();
  ExpectNear(MatrixOf(AxisAngle(axis, 1.3f)), Matrix3::FromRotationVector(r * 1.3f), 1e-6f);
}

TEST(QuaternionTest, FromMatrixTakesEachBranch) {
  // Which branch a matrix takes: the trace plus one above 1/16, else the
  // largest diagonal element.
  enum Branch { kTrace, kX, kY, kZ };
  struct Case {
    const char* name;
    Quaternion q;
    Branch branch;
    // The trace branch loses precision as the trace + 1 nears 1/16.
    float tolerance = 2e-6f;
  };
  const Vector3 xish{1, 0.2f, 0.1f}, yish{0.1f, 1, 0.2f}, zish{0.2f, 0.1f, 1};
  // For a turn by an angle, the trace plus one is 4 * cos(angle / 2) squared: about 0.121 at 160
  // degrees, above 0.0625, but about 0.030 at 170 degrees, below it. The half turn about the
  // diagonal has three equal diagonal elements, so both strict comparisons fail and z is taken.
  const Case cases[] = {
      {"identity", {}, kTrace},
      {"small turn", AxisAngle({1, 2, 3}, 0.4f), kTrace},
      {"160 degrees", AxisAngle(xish, 160 * kPi / 180), kTrace, 2e-5f},
      {"170 degrees mostly about x", AxisAngle(xish, 170 * kPi / 180), kX},
      {"170 degrees mostly about y", AxisAngle(yish, 170 * kPi / 180), kY},
      {"170 degrees mostly about z", AxisAngle(zish, 170 * kPi / 180), kZ},
      {"half turn about y", {0, 0, 1, 0}, kY},
      {"half turn about z", {0, 0, 0, 1}, kZ},
      {"half turn about a diagonal", AxisAngle({1, 1, 1}, kPi), kZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix3 m = MatrixOf(c.q);
    const auto& e = m.m;
    const float t = e[0][0] + e[1][1] + e[2][2] + 1;
    // The choice is worked out again here from the matrix, so a changed case that no longer
    // reaches its intended branch stops the test instead of passing unnoticed.
    const Branch taken = t > 0.0625f                                 ? kTrace
                         : (e[1][1] < e[0][0] && e[2][2] < e[0][0]) ? kX
                         : e[2][2] < e[1][1]                         ? kY
                                                                     : kZ;
    ASSERT_EQ(taken, c.branch) << "the case does not reach its branch";
    Quaternion back;
    Quaternion::FromMatrix(m, back);
    ExpectSameRotation(back, c.q, c.tolerance);
    ExpectNear(MatrixOf(back), m, c.tolerance);
  }

  // A half turn about x: trace + 1 = 0, the x branch, exactly w = 0, x = 1.
  const Matrix3 halfTurnX = {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
  Quaternion q;
  Quaternion::FromMatrix(halfTurnX, q);
  EXPECT_EQ(q, (Quaternion{0, 1, 0, 0}));
}

TEST(QuaternionTest, EulerConversionsMatchTheMatrixConvention) {
  const Vector3 cases[] = {{0.3f, -1.2f, 2.0f}, {0, 0, 0}, {-1.4f, 2.9f, -0.1f}, {1.5f, 0.2f, 3.1f}, {0, kPi, 0}};
  for (const Vector3& angles : cases) {
    SCOPED_TRACE(testing::Message() << angles.x << " " << angles.y << " " << angles.z);
    Quaternion q;
    Quaternion::FromEuler(angles, q);
    EXPECT_NEAR(q.Dot(q), 1.0f, 1e-6f);
    ExpectNear(MatrixOf(q), AnglesMatrix(angles), 1e-6f);
    Vector3 back;
    q.ToEuler(back);
    // The angles that come back may differ and still mean the same rotation, as turns by pi and
    // -pi do, so the matrices are compared. The check after the loop compares the angles
    // themselves for one triple.
    ExpectNear(AnglesMatrix(back), AnglesMatrix(angles), 2e-6f);
  }
  Vector3 back;
  Quaternion q;
  Quaternion::FromEuler({0.3f, -1.2f, 2.0f}, q);
  q.ToEuler(back);
  ExpectNear(back, {0.3f, -1.2f, 2.0f}, 2e-6f);
}

TEST(QuaternionTest, ToRotationVector) {
  // The nonzero start values show that a zero rotation is really written to r.
  Vector3 r{9, 9, 9};
  Quaternion{}.ToRotationVector(r);
  EXPECT_EQ(r, Vector3{});
  // |w| past 1 by rounding: no rotation rather than NaN.
  Quaternion{1.0000001f, 0, 0, 0}.ToRotationVector(r);
  EXPECT_EQ(r, Vector3{});

  AxisAngle({0, 0, 1}, kPi / 2).ToRotationVector(r);
  ExpectNear(r, {0, 0, kPi / 2}, 1e-6f);

  const Vector3 general{0.4f, -1.1f, 0.7f};
  Quaternion q;
  Quaternion::FromMatrix(Matrix3::FromRotationVector(general), q);
  // The vector is about 1.364 long, so its quaternion has w near cos(0.682) = 0.78. The negated
  // copy would stand for the longer turn the other way round, 2 * pi - 1.364, and its vector would
  // not match.
  if (q.w < 0) q = {-q.w, -q.x, -q.y, -q.z};
  q.ToRotationVector(r);
  ExpectNear(r, general, 2e-6f);
}

TEST(QuaternionTest, SlerpFollowsTheShorterArc) {
  const Quaternion identity;
  const Quaternion quarterZ = AxisAngle({0, 0, 1}, kPi / 2);
  const Quaternion eighthZ = AxisAngle({0, 0, 1}, kPi / 4);
  Quaternion q;

  q.Slerp(identity, quarterZ, 0.5f);
  ExpectNear(q, eighthZ, 1e-6f);
  q.Slerp(identity, quarterZ, 0.0f);
  ExpectNear(q, identity, 1e-6f);
  q.Slerp(identity, quarterZ, 1.0f);
  ExpectNear(q, quarterZ, 1e-6f);

  // -quarterZ is the same rotation: the blend still turns the short way.
  const Quaternion negated{-quarterZ.w, -quarterZ.x, -quarterZ.y, -quarterZ.z};
  q.Slerp(identity, negated, 0.5f);
  ExpectNear(q, eighthZ, 1e-6f);

  // The result may be written over an input.
  q = identity;
  q.Slerp(q, quarterZ, 0.5f);
  ExpectNear(q, eighthZ, 1e-6f);
}

TEST(QuaternionTest, SlerpBetweenOppositeSignsReturnsTheFirst) {
  const Quaternion q = AxisAngle({1, -2, 0.5f}, 0.9f);
  const Quaternion minusQ{-q.w, -q.x, -q.y, -q.z};
  for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) {
    Quaternion out;
    // The dot product is -1, so the shorter-arc rule turns minusQ back into q and there is nothing
    // left to blend. Even t = 1 gives q, not minusQ.
    out.Slerp(q, minusQ, t);
    ExpectNear(out, q, 1e-6f);
  }
}

TEST(QuaternionTest, SlerpOfNearlyParallelRotationsIsALinearBlend) {
  struct Case {
    float angle;  // between the two rotations
    bool linear;
  };
  // Dot product cos(angle / 2): 0.98 or more blends linearly.
  const Case cases[] = {{0.05f, true}, {2 * std::acos(0.981f), true}, {2 * std::acos(0.979f), false}, {1.0f, false}};
  const Quaternion q0 = AxisAngle({0, 1, 0}, 0.2f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const Quaternion q1 = AxisAngle({0, 1, 0}, 0.2f + c.angle);
    const float t = 0.25f;
    Quaternion out;
    out.Slerp(q0, q1, t);
    // 0.25 and 0.75 are exact in binary, which lets the linear result be compared exactly.
    const Quaternion linear{0.75f * q0.w + t * q1.w, 0.75f * q0.x + t * q1.x, 0.75f * q0.y + t * q1.y,
                            0.75f * q0.z + t * q1.z};
    if (c.linear) {
      EXPECT_EQ(out, linear);
      // A straight blend cuts inside the unit sphere. At a dot product of 0.981 the squared length
      // is 1 - 2 * 0.25 * 0.75 * 0.019, about 0.993.
      EXPECT_LT(out.Dot(out), 1.0f);  // not renormalised
    } else {
      // Both rotations share an axis, so the arc blend just moves the angle a quarter of the way.
      ExpectNear(out, AxisAngle({0, 1, 0}, 0.2f + t * c.angle), 1e-6f);
      EXPECT_NEAR(out.Dot(out), 1.0f, 1e-6f);
    }
  }

  // The dot product 0.98 itself is on the linear side.
  const Quaternion a{1, 0, 0, 0}, b{0.98f, 0.19899749f, 0, 0};
  Quaternion out;
  // With a = (1, 0, 0, 0) the dot product is simply b.w, so it equals 0.98f without rounding. The
  // arc blend would give a unit quaternion and fail the exact comparison.
  out.Slerp(a, b, 0.5f);
  EXPECT_EQ(out, (Quaternion{0.5f * 1 + 0.5f * 0.98f, 0.5f * 0.19899749f, 0, 0}));
}

}  // namespace
