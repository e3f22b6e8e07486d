#include "foundation/math/matrix3.h"
#include "foundation/math/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mathexpect.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kHalfPi = kPi / 2;

// ToEuler(FromAngles(a)): angles with |x| < pi/2 and y, z in (-pi, pi] come
// back; every case gives its matrix again. Near the poles x is read through
// asin, whose error grows as 1 / cos x: there the tolerances grow with it.
struct EulerCase {
  Vector3 angles;
  float angleTolerance;
  float matrixTolerance = 2e-6f;
  bool anglesComeBack = true;  // false where x sits on a pole (in float)
};

const EulerCase kEulerCases[] = {
    {{0.3f, -1.2f, 2.0f}, 2e-6f},
    {{0.0f, 0.0f, 0.0f}, 0.0f},
    {{-0.7f, 3.0f, -3.0f}, 2e-6f},
    {{1.0f, -kPi + 0.01f, 0.5f}, 2e-6f},
    {{-1.5f, 0.25f, -2.5f}, 2e-5f},
    {{kHalfPi - 1e-3f, 0.8f, -0.4f}, 1e-4f, 1e-4f},
    {{-kHalfPi + 1e-3f, -2.0f, 1.1f}, 1e-4f, 1e-4f},
    // sin x rounds to 1: read as the pole, within cos x of the matrix.
    {{kHalfPi - 1e-5f, 1.0f, 0.2f}, 0.0f, 3e-5f, false},
    {{kHalfPi, 0.4f, 0.3f}, 0.0f, 2e-6f, false},
    {{-kHalfPi, 0.4f, 0.3f}, 0.0f, 2e-6f, false},
};

TEST(Matrix3Test, FromAnglesIsRyRxRz) {
  for (const EulerCase& c : kEulerCases) {
    const Vector3& a = c.angles;
    ExpectNear(AnglesMatrix(a),
               Product(Product(Matrix3::RotationY(a.y), Matrix3::RotationX(a.x)), Matrix3::RotationZ(a.z)), 2e-7f);
  }
  // The columns are the body axes in world coordinates: a quarter turn about
  // y takes the body's x axis to world -z.
  ExpectNear(Times(AnglesMatrix({0, kHalfPi, 0}), {1, 0, 0}), {0, 0, -1}, 1e-7f);
}

TEST(Matrix3Test, ToEulerRoundTrips) {
  for (const EulerCase& c : kEulerCases) {
    SCOPED_TRACE(testing::Message() << c.angles.x << " " << c.angles.y << " " << c.angles.z);
    const Matrix3 m = AnglesMatrix(c.angles);
    Vector3 back;
    m.ToEuler(back);
    ExpectNear(AnglesMatrix(back), m, c.matrixTolerance);
    if (c.anglesComeBack) ExpectNear(back, c.angles, c.angleTolerance);
  }
}

TEST(Matrix3Test, ToEulerAtThePolesPutsTheTurnIntoY) {
  struct Case {
    float x;
    Vector3 expected;
  };
  // At x = +90 degrees only y - z is defined, at -90 degrees y + z.
  const Case cases[] = {{kHalfPi, {kHalfPi, 0.4f - 0.3f, 0.0f}}, {-kHalfPi, {-kHalfPi, 0.4f + 0.3f, 0.0f}}};
  for (const Case& c : cases) {
    const Matrix3 m = AnglesMatrix({c.x, 0.4f, 0.3f});
    ASSERT_EQ(std::fabs(m.m[1][2]), 1.0f);
    Vector3 back;
    m.ToEuler(back);
    EXPECT_EQ(back.z, 0.0f);
    ExpectNear(back, c.expected, 1e-6f);
  }

  // A matrix that drifted just past the pole reads as the pole, not NaN.
  Matrix3 drifted = AnglesMatrix({kHalfPi, 0.4f, 0.0f});
  drifted.m[1][2] = -1.0000001f;
  Vector3 back;
  drifted.ToEuler(back);
  ExpectNear(back, {kHalfPi, 0.4f, 0.0f}, 1e-6f);
}

TEST(Matrix3Test, TransformsAndTheirTransposes) {
  const Matrix3 m = AnglesMatrix({0.3f, -1.2f, 2.0f});
  const Vector3 v{1.5f, -2.0f, 0.25f}, origin{10, 20, 30};

  Vector3 world, body;
  m.Transform(v, world);
  m.TransformTransposed(world, body);
  ExpectNear(body, v, 1e-6f);
  ExpectNear(world, Vector3{m.m[0][0], m.m[1][0], m.m[2][0]} * v.x + Vector3{m.m[0][1], m.m[1][1], m.m[2][1]} * v.y +
                        Vector3{m.m[0][2], m.m[1][2], m.m[2][2]} * v.z,
             1e-6f);

  Vector3 point;
  m.TransformPoint(origin, v, point);
  ExpectNear(point, origin + world, 1e-5f);
  m.WorldToLocal(origin, point, body);
  ExpectNear(body, v, 1e-5f);

  Matrix3::Identity().WorldToLocal(origin, {1, 2, 3}, body);
  EXPECT_EQ(body, (Vector3{-9, -18, -27}));

  // Output on top of the input.
  Vector3 same = v;
  m.Transform(same, same);
  EXPECT_EQ(same, world);
}

TEST(Matrix3Test, MultiplyMayWriteOverEitherFactor) {
  const Matrix3 a = AnglesMatrix({0.1f, 0.2f, 0.3f}), b = AnglesMatrix({-0.5f, 1.0f, 2.5f});
  const Matrix3 expected = Product(a, b);
  Matrix3 left = a;
  left.Multiply(left, b);
  EXPECT_EQ(left, expected);
  Matrix3 right = b;
  right.Multiply(a, right);
  EXPECT_EQ(right, expected);
}

TEST(Matrix3Test, FromTwoAnglesIsRyRz) {
  Matrix3 m;
  m.FromTwoAngles(0.7f, -1.9f);
  ExpectNear(m, Product(Matrix3::RotationY(0.7f), Matrix3::RotationZ(-1.9f)), 2e-7f);
}

TEST(Matrix3Test, RotateLocalAxisTurnsAndReportsTheNewAngles) {
  struct Case {
    void (Matrix3::*rotate)(float, Vector3&);
    Matrix3 (*elementary)(float);
  };
  const Case cases[] = {{&Matrix3::RotateLocalX, &Matrix3::RotationX},
                        {&Matrix3::RotateLocalY, &Matrix3::RotationY},
                        {&Matrix3::RotateLocalZ, &Matrix3::RotationZ}};
  const Matrix3 start = AnglesMatrix({0.2f, 0.9f, -0.4f});
  for (const Case& c : cases) {
    Matrix3 m = start;
    Vector3 angles;
    (m.*c.rotate)(0.35f, angles);
    EXPECT_EQ(m, Product(start, c.elementary(0.35f)));
    Vector3 expected;
    m.ToEuler(expected);
    EXPECT_EQ(angles, expected);
  }
}

TEST(Matrix3Test, RotationVectorTurns) {
  const Matrix3 start = AnglesMatrix({0.2f, 0.9f, -0.4f});

  // About a coordinate axis: the elementary rotation.
  Matrix3 m = start;
  m.RotateLocal({0, 0.6f, 0});
  ExpectNear(m, Product(start, Matrix3::RotationY(0.6f)), 2e-7f);
  m = start;
  m.RotateWorld({0, 0, -1.1f});
  ExpectNear(m, Product(Matrix3::RotationZ(-1.1f), start), 2e-7f);

  // A body axis r is the world axis start r.
  const Vector3 r{0.3f, -0.5f, 0.8f};
  Matrix3 local = start, world = start;
  local.RotateLocal(r);
  world.RotateWorld(Times(start, r));
  ExpectNear(local, world, 1e-6f);

  // The axis stays put and the turn undoes.
  const Matrix3 turn = Matrix3::FromRotationVector(r);
  ExpectNear(Times(turn, r), r, 1e-6f);
  local.RotateLocal(-r);
  ExpectNear(local, start, 1e-6f);

  // The zero vector changes nothing at all.
  m = start;
  m.RotateLocal({});
  m.RotateWorld({});
  EXPECT_EQ(m, start);
}

TEST(Matrix3Test, FromForwardUpPointsMinusZForward) {
  struct Case {
    Vector3 forward, up;
    Matrix3 expected;
  };
  const Case cases[] = {
      {{0, 0, -1}, {0, 1, 0}, Matrix3::Identity()},
      {{2, 0, 0}, {0, 5, 0}, {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}},
      // Forward along up: the x axis falls back to (1, 0, 0).
      {{0, 3, 0}, {0, 1, 0}, {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}},
      // No forward at all: both fall-backs, the identity.
      {{0, 0, 0}, {0, 1, 0}, Matrix3::Identity()},
  };
  for (const Case& c : cases) {
    Matrix3 m;
    Matrix3::FromForwardUp(c.forward, c.up, m);
    ExpectNear(m, c.expected, 1e-7f);
  }

  // A general frame: orthonormal, -z along forward, y leaning towards up.
  const Vector3 forward{1, -0.2f, 3}, up{0.1f, 1, 0};
  Matrix3 m;
  Matrix3::FromForwardUp(forward, up, m);
  ExpectNear(Product(m.Transposed(), m), Matrix3::Identity(), 1e-6f);
  Vector3 direction = forward;
  direction.Normalise();
  ExpectNear(Times(m, {0, 0, -1}), direction, 1e-6f);
  EXPECT_GT(Times(m, {0, 1, 0}).Dot(up), 0.9f);
}

TEST(Matrix3Test, AnglesBetweenVectors) {
  struct Case {
    Vector3 a, b;
  };
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 0, 4}, {0.1f, -3, 0.2f}}};
  for (const Case& c : cases) {
    Vector3 angles;
    ASSERT_TRUE(AnglesBetweenVectors(c.a, c.b, &angles));
    // The frame's y axis is b and its x axis the normal a x b.
    const Matrix3 frame = AnglesMatrix(angles);
    Vector3 bn = c.b, normal;
    bn.Normalise();
    normal.Cross(c.a, c.b);
    normal.Normalise();
    ExpectNear(Times(frame, {0, 1, 0}), bn, 1e-6f);
    ExpectNear(Times(frame, {1, 0, 0}), normal, 1e-6f);
  }
  Vector3 first;
  ASSERT_TRUE(AnglesBetweenVectors({1, 0, 0}, {0, 1, 0}, &first));
  ExpectNear(first, {0, -kHalfPi, 0}, 1e-7f);

  const Vector3 untouched{7, 8, 9};
  const Case refused[] = {{{1, 2, 3}, {2, 4, 6}},  {{1, 2, 3}, {-1, -2, -3}}, {{0, 0, 5}, {0, 0, -0.5f}},
                          {{0, 0, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 0}}};
  for (const Case& c : refused) {
    Vector3 angles = untouched;
    EXPECT_FALSE(AnglesBetweenVectors(c.a, c.b, &angles));
    EXPECT_EQ(angles, untouched);
  }
  EXPECT_FALSE(AnglesBetweenVectors({1, 0, 0}, {0, 1, 0}, nullptr));
}

TEST(Matrix4Test, RowVectorsWithTheTransposedBlock) {
  // The Matrix4 of a Matrix3 rotation R and a translation t: block R^T,
  // fourth row t; then p M = R p + t.
  const Matrix3 r = AnglesMatrix({0.3f, -1.2f, 2.0f});
  const Vector3 t{5, -6, 7};
  Matrix4 m = Matrix4::Identity();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.m[i][j] = r.m[j][i];
  }
  m.m[3][0] = t.x;
  m.m[3][1] = t.y;
  m.m[3][2] = t.z;

  const Vector3 p{1, 2, 3};
  Vector3 out, normal;
  Matrix4::TransformPoint(p, out, m);
  ExpectNear(out, Times(r, p) + t, 1e-5f);
  Matrix4::TransformNormal(p, normal, m);
  ExpectNear(normal, Times(r, p), 1e-6f);
}

TEST(Matrix4Test, MultiplyAppliesTheLeftFactorFirst) {
  Matrix4 a = Matrix4::Identity(), b = Matrix4::Identity();
  a.m[3][0] = 10;  // translate by x 10
  b.m[0][0] = 0;   // a quarter turn about z for row vectors: x -> y, y -> -x
  b.m[0][1] = 1;
  b.m[1][0] = -1;
  b.m[1][1] = 0;
  Matrix4 ab;
  Matrix4::Multiply(a, b, ab);
  Vector3 out;
  Matrix4::TransformPoint({1, 0, 0}, out, ab);
  ExpectNear(out, {0, 11, 0}, 1e-6f);

  Matrix4 alias = a;
  Matrix4::Multiply(alias, b, alias);
  EXPECT_EQ(alias, ab);
  alias = b;
  Matrix4::Multiply(a, alias, alias);
  EXPECT_EQ(alias, ab);
}

}  // namespace
