/*
 * Checks a 3x3 double matrix in its two uses here, as a rotation and as a symmetric tensor.
 * Expected values come from elementary rotations written out by rows, from turns known by hand, or
 * from identities between methods. The first test ties FromEuler to the product Ry Rx Rz, and the
 * tests after it then use Euler as their source of general rotations. General supplies a matrix
 * that is not a rotation, for behaviour that must not depend on unit axes. Exact comparison is
 * used where a result must match to the bit, and a tolerance where rounding is expected.
 */
#include "physics/matrix3d.h"

#include <gtest/gtest.h>

#include "physicsexpect.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr double kPi = std::numbers::pi;


// The elementary rotations written out independently of the code under test.
Matrix3d Rx(double a) {
  return Matrix3d::FromRows({1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)});
}
Matrix3d Ry(double a) {
  return Matrix3d::FromRows({std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)});
}
Matrix3d Rz(double a) {
  return Matrix3d::FromRows({std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1});
}

Matrix3d Euler(const Vector3d& angles) {
  Matrix3d m;
  m.FromEuler(angles);
  return m;
}

// A general matrix with no special structure.
Matrix3d General() { return Matrix3d::FromRows({0.3, -1.2, 2.5}, {4.0, 0.125, -0.7}, {-3.3, 1.0 / 3.0, 9.0}); }

TEST(Matrix3dTest, FromEulerIsRyRxRz) {
  // Exact equality is fair here: the sine of 0 is 0 and its cosine 1, with no rounding.
  EXPECT_EQ(Euler({0, 0, 0}), Matrix3d::Identity());
  const Vector3d angleSets[] = {{0.3, -1.2, 2.0}, {-1.4, 3.0, -0.2}, {0.01, 0.02, -3.1}};
  for (const Vector3d& a : angleSets) {
    Matrix3d expected;
    expected.Multiply(Ry(a.y), Rx(a.x));
    // The destination is also the left factor, which relies on Multiply allowing aliasing, as
    // ProductsAllowAliasing checks.
    expected.Multiply(expected, Rz(a.z));
    ExpectNear(Euler(a), expected, 1e-15);
  }
}

// The product Ry Rx Rz acts on column vectors, so its rightmost factor turns first: z, then x,
// then y. In the last case (1,0,0) becomes (0,1,0) under z and then (0,0,1) under x.
TEST(Matrix3dTest, EulerAnglesTurnTheBodyAxesAsExpected) {
  struct Case {
    const char* what;
    Vector3d angles;
    Vector3d body;
    Vector3d world;
  };
  const Case cases[] = {
      {"y by a quarter turn takes x to -z", {0, kPi / 2, 0}, {1, 0, 0}, {0, 0, -1}},
      {"z by a quarter turn takes x to y", {0, 0, kPi / 2}, {1, 0, 0}, {0, 1, 0}},
      {"x by a quarter turn takes y to z", {kPi / 2, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"z first, then x: x goes to y, then to z", {kPi / 2, 0, kPi / 2}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cosine of kPi / 2 is about 6e-17 in doubles, not 0, so these quarter turns need a
    // tolerance.
    ExpectNear(Euler(c.angles).Transform(c.body), c.world, 1e-15);
  }
}

TEST(Matrix3dTest, ToEulerInvertsFromEuler) {
  // The sets keep x inside ±pi/2 and y and z inside ±pi. Outside that range another set of angles
  // describes the same rotation, and ToEuler could not return the one put in.
  const Vector3d angleSets[] = {{0.3, -1.2, 2.0}, {-1.5, 3.1, -3.1}, {1.5, -0.001, 0.5}, {0, 0, 0}, {-0.7, 2.9, 1e-9}};
  for (const Vector3d& a : angleSets) {
    Vector3d back;
    Euler(a).ToEuler(back);
    ExpectNear(back, a, 1e-12);
  }
}

TEST(Matrix3dTest, ToEulerAtThePoles) {
  // x = pi/2 gives m12 = -1 exactly: the whole turn goes into y.
  const Matrix3d pole = Euler({kPi / 2, 0, 0});
  // m12 is -sin(x), and the sine of the double nearest pi/2 rounds to exactly 1.
  EXPECT_EQ(pole.m12, -1.0);
  Vector3d back;
  pole.ToEuler(back);
  ExpectNear(back, {kPi / 2, 0, 0}, 0);

  Vector3d turned;
  // At this pole y and z turn about the same line, so the matrix fixes just y - z: (pi/2, 0.5,
  // 0.1) would give the same rotation. With z = 0 the angles can come back as they went in.
  Euler({kPi / 2, 0.4, 0}).ToEuler(turned);
  ExpectNear(turned, {kPi / 2, 0.4, 0}, 1e-15);

  // A matrix that drifted just past the pole reads as the pole, not as NaN.
  Matrix3d drifted = pole;
  // The next double beyond -1, where a plain arcsine gives NaN.
  drifted.m12 = -1.0000000000000002;
  drifted.ToEuler(back);
  ExpectNear(back, {kPi / 2, 0, 0}, 0);
  drifted.m12 = 1.0000000000000002;
  drifted.ToEuler(back);
  // The other entries still belong to the pole at +pi/2, so x is the one angle with a known
  // answer.
  EXPECT_EQ(back.x, -kPi / 2);
}

TEST(Matrix3dTest, RotateWorldAndLocalKnownTurns) {
  Matrix3d m = Matrix3d::Identity();
  m.RotateWorld({0, 0, kPi / 2});
  ExpectNear(m.Column(0), {0, 1, 0}, 1e-15);

  // Rot(r) is the turn by |r| about r: it equals the elementary rotations.
  Matrix3d rot;
  rot.FromRotationVector({0.7, 0, 0});
  ExpectNear(rot, Rx(0.7), 1e-15);
  rot.FromRotationVector({0, -2.5, 0});
  ExpectNear(rot, Ry(-2.5), 1e-15);

  // A turn about a body axis is the same as one about that axis in the world.
  const Matrix3d r = Euler({0.3, -1.2, 2.0});
  const Vector3d bodyTurn{0.2, -0.4, 0.9};
  // The identity behind this is R Rot(b) = Rot(R b) R: a local turn b equals a world turn about b
  // carried into the world by R.
  Matrix3d local = r, world = r;
  local.RotateLocal(bodyTurn);
  world.RotateWorld(r.Transform(bodyTurn));
  ExpectNear(local, world, 1e-15);

  // RotateX is the product with Rx.
  Matrix3d turned = General(), expected;
  turned.RotateX(0.8);
  expected.Multiply(General(), Rx(0.8));
  // General has entries up to 9, so rounding is larger than for a unit rotation and the bound is
  // wider.
  ExpectNear(turned, expected, 1e-14);
}

TEST(Matrix3dTest, ZeroTurnsLeaveTheMatrixBitForBit) {
  // 1e-170 squared lies below the smallest double, so the computed length is 0 although the vector
  // is not. Dividing by it to get an axis would bring in infinities.
  const Vector3d zeros[] = {{0, 0, 0}, {-0.0, 0, -0.0}, {1e-170, 0, -1e-170}};  // the last squares to 0
  for (const Vector3d& r : zeros) {
    Matrix3d local = General(), world = General();
    local.RotateLocal(r);
    world.RotateWorld(r);
    EXPECT_EQ(local, General());
    EXPECT_EQ(world, General());
  }
}

TEST(Matrix3dTest, ProductsAllowAliasing) {
  const Matrix3d a = General(), b = Euler({0.3, -1.2, 2.0});
  Matrix3d ab, abT, aTb;
  ab.Multiply(a, b);
  abT.MultiplyTransposed(a, b);
  aTb.TransposeMultiply(a, b);
  // Entry (0, 1) of each, written out.
  EXPECT_EQ(ab.m01, a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21);
  // The exact comparisons hold as long as the methods add the three terms in this order; another
  // order could change the last bit.
  EXPECT_EQ(abT.m01, a.m00 * b.m10 + a.m01 * b.m11 + a.m02 * b.m12);
  EXPECT_EQ(aTb.m01, a.m00 * b.m01 + a.m10 * b.m11 + a.m20 * b.m21);

  // A product that wrote straight into its destination would read entries it had already replaced.
  // Each operand position is tried as the destination.
  Matrix3d inPlace = a;
  inPlace.Multiply(inPlace, b);
  EXPECT_EQ(inPlace, ab);
  inPlace = b;
  inPlace.Multiply(a, inPlace);
  EXPECT_EQ(inPlace, ab);
  inPlace = a;
  inPlace.MultiplyTransposed(inPlace, b);
  EXPECT_EQ(inPlace, abT);
  inPlace = b;
  inPlace.TransposeMultiply(a, inPlace);
  EXPECT_EQ(inPlace, aTb);

  Matrix3d identity;
  identity.MultiplyTransposed(b, b);
  ExpectNear(identity, Matrix3d::Identity(), 1e-15);
}

TEST(Matrix3dTest, WorldToLocalUndoesThePlacement) {
  const Matrix3d r = Euler({-0.4, 2.2, 0.9});
  const Vector3d origin{10, -3, 0.5}, body{1, 2, -3};
  Vector3d out;
  // A world point is origin + r * body, so the inverse subtracts the origin before applying the
  // transpose.
  r.WorldToLocal(origin, origin + r.Transform(body), out);
  ExpectNear(out, body, 1e-14);
}

TEST(Matrix3dTest, RotatedDiagonalIsExactlySymmetric) {
  Matrix3d w;
  w.SetRotatedDiagonal(Euler({0.3, -1.2, 2.0}), {1.0 / 3.0, 0.7, 11.0});
  EXPECT_EQ(w.m01, w.m10);
  EXPECT_EQ(w.m02, w.m20);
  EXPECT_EQ(w.m12, w.m21);
  // It acts as r diag(d) transpose(r).
  const Vector3d v{0.5, -2, 1};
  ExpectNear(w.Transform(v), ApplyRotatedDiagonal(Euler({0.3, -1.2, 2.0}), {1.0 / 3.0, 0.7, 11.0}, v), 1e-14);
}

// Builds a tensor whose answer is known beforehand: moments[i] is the eigenvalue belonging to
// column i of Euler(angles).
Matrix3d Tensor(const Vector3d& angles, const Vector3d& moments) {
  Matrix3d m;
  m.SetRotatedDiagonal(Euler(angles), moments);
  return m;
}

TEST(Matrix3dTest, EigenVectorFollowsTheRatioTests) {
  const Matrix3d m = Tensor({0.3, -1.2, 2.0}, {1, 2, 3});
  Vector3d v;
  ASSERT_TRUE(m.EigenVector(2.0, v));
  const Vector3d axis = Euler({0.3, -1.2, 2.0}).Column(1);
  // An eigenvector is fixed up to its sign, hence the absolute value.
  EXPECT_NEAR(std::fabs(Dot(v, axis)), 1.0, 1e-12);
  EXPECT_GT(v.x, 0.0);  // the first try sets x to 1 before normalising

  // The rows of a diagonal matrix minus an eigenvalue are too sparse for the
  // ratio tests.
  EXPECT_FALSE(Matrix3d::FromRows({3, 0, 0}, {0, 2, 0}, {0, 0, 1}).EigenVector(1.0, v));
}

// Distinct moments come out in ascending order: 30, 0.5, 7 puts column 1 first and column 2
// second. With a repeated pair the axis of the single moment comes first, even if it is the
// larger, as for 2, 2, 5. The other two axes are then free within their plane, so row1 is left
// unset.
TEST(Matrix3dTest, PrincipalAxesOfKnownTensors) {
  struct Case {
    const char* what;
    Matrix3d tensor;
    std::optional<Vector3d> row0;  // expected up to sign
    std::optional<Vector3d> row1;
  };
  const Matrix3d r = Euler({0.3, -1.2, 2.0});
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {"rotated, three distinct moments", Tensor({0.3, -1.2, 2.0}, {1, 2, 3}), r.Column(0), r.Column(1)},
      {"rotated, moments in another order", Tensor({0.3, -1.2, 2.0}, {30, 0.5, 7}), r.Column(1), r.Column(2)},
      {"diagonal", Matrix3d::FromRows({3, 0, 0}, {0, 2, 0}, {0, 0, 1}), Vector3d{0, 0, 1}, Vector3d{0, 1, 0}},
      {"block with a zero row pattern", Matrix3d::FromRows({2, 1, 0}, {1, 2, 0}, {0, 0, 5}), Vector3d{s, -s, 0},
       Vector3d{s, s, 0}},
      {"repeated smaller pair", Matrix3d::FromRows({2, 0, 0}, {0, 2, 0}, {0, 0, 5}), Vector3d{0, 0, 1},
       std::nullopt},
      {"rotated, repeated smaller pair", Tensor({0.3, -1.2, 2.0}, {4, 1, 1}), r.Column(0), std::nullopt},
      {"rotated, repeated larger pair", Tensor({-0.5, 0.8, 0.1}, {3, 1, 3}), Euler({-0.5, 0.8, 0.1}).Column(1),
       std::nullopt},
      {"isotropic", Matrix3d::FromRows({2, 0, 0}, {0, 2, 0}, {0, 0, 2}), Vector3d{1, 0, 0}, std::nullopt},
      {"point masses at (1,0,0), (-1,0,0), (0,2,0), (0,-2,0)",
       Matrix3d::FromRows({8, 0, 0}, {0, 2, 0}, {0, 0, 10}), Vector3d{0, 1, 0}, Vector3d{1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // PrincipalAxes replaces the tensor with its axes, so the check works on a copy and keeps
    // c.tensor for the eigenvector test.
    Matrix3d axes = c.tensor;
    axes.PrincipalAxes();
    for (int i = 0; i < 3; ++i) {
      const Vector3d v = axes.Row(i);
      EXPECT_NEAR(v.Length(), 1.0, 1e-12) << "row " << i;
      EXPECT_NEAR(Dot(v, axes.Row((i + 1) % 3)), 0.0, 1e-12) << "row " << i;
      // An eigenvector: the tensor maps it onto itself times its moment.
      const Vector3d mv = c.tensor.Transform(v);
      ExpectNear(mv, Dot(v, mv) * v, 1e-9);
    }
    // Row 2 is row 1 cross row 0, so the rows form a left-handed set: x and y as the first two
    // give -z. Code that needs a proper rotation must account for that.
    ExpectNear(axes.Row(2), Cross(axes.Row(1), axes.Row(0)), 0);
    if (c.row0) {
      EXPECT_NEAR(std::fabs(Dot(axes.Row(0), *c.row0)), 1.0, 1e-9);
    }
    if (c.row1) {
      EXPECT_NEAR(std::fabs(Dot(axes.Row(1), *c.row1)), 1.0, 1e-9);
    }
  }
}

TEST(Matrix3dTest, PrincipalAxesOfANonFiniteMatrixAreStillAFrame) {
  Matrix3d axes = Matrix3d::FromRows({std::nan(""), 0, 0}, {0, 1, 0}, {0, 0, 1});
  axes.PrincipalAxes();
  // A NaN length would fail even this check, as a NaN difference is never within a bound.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(axes.Row(i).Length(), 1.0, 0) << "row " << i;
}

}  // namespace
