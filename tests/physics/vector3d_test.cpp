/*
 * Checks the vector helpers that find a perpendicular to two rows, the rotation between two
 * directions and an orthonormal frame around an axis. Tables hold the inputs, and SCOPED_TRACE
 * names the row in the first two tests. The tests also pin what a helper leaves behind when it has
 * no answer, since the helpers differ in that.
 */
#include "physics/vector3d.h"

#include <gtest/gtest.h>

#include "physicsexpect.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

TEST(Vector3dTest, PerpendicularToSolvesOrRefuses) {
  struct Case {
    const char* what;
    double a, b, c, d, e, f;
    bool found;
  };
  const Case cases[] = {
      {"generic rows", 1, 2, 3, -1, 4, 0.5, true},
      {"unit rows y and z", 0, 1, 0, 0, 0, 1, false},  // first test: |b| < |e| 2^30 fails with e = 0
      {"rows (0,1,0) and (0,1,1)", 0, 1, 0, 0, 1, 1, true},
      {"parallel rows", 1, 2, 3, 2, 4, 6, false},
      {"NaN entry", std::nan(""), 1, 2, 3, 4, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This start value is not of unit length, so a refused call that wrote a result to v would
    // show up below.
    Vector3d v{7, 8, 9};
    ASSERT_EQ(v.PerpendicularTo(c.a, c.b, c.c, c.d, c.e, c.f), c.found);
    if (!c.found) {
      EXPECT_EQ(v, (Vector3d{7, 8, 9}));
      continue;
    }
    // The sign is fixed too: the generic rows have the cross product (-11, -3.5, 6), so the
    // accepted answer is its opposite, scaled to length 1.
    EXPECT_GT(v.x, 0.0);
    EXPECT_NEAR(v.Length(), 1.0, 1e-15);
    EXPECT_NEAR(Dot(v, {c.a, c.b, c.c}), 0.0, 1e-14);
    EXPECT_NEAR(Dot(v, {c.d, c.e, c.f}), 0.0, 1e-14);
  }
}

TEST(Vector3dTest, RotationBetweenKnownPairs) {
  struct Case {
    const char* what;
    Vector3d a, b, expected;
  };
  // Results are axis times angle. In the third row the cross product is (0, -s, 0) and the angle
  // pi/4.
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {"x to y is a quarter turn about z", {1, 0, 0}, {0, 1, 0}, {0, 0, kPi / 2}},
      {"y to x is a quarter turn the other way", {0, 1, 0}, {1, 0, 0}, {0, 0, -kPi / 2}},
      {"x to the diagonal of x and z", {1, 0, 0}, {s, 0, s}, {0, -kPi / 4, 0}},
      {"equal vectors", {0, 0.6, 0.8}, {0, 0.6, 0.8}, {0, 0, 0}},
      {"exactly opposite vectors have no axis", {1, 0, 0}, {-1, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNear(RotationBetween(c.a, c.b), c.expected, 1e-15);
  }
}

TEST(Vector3dTest, RotationBetweenStaysFiniteAtTheEdges) {
  // Nearly opposite vectors whose dot product rounds below -1 turn by pi.
  const Vector3d a{1, 0, 0};
  const Vector3d b = Vector3d{-1, 1e-9, 0} / Vector3d{-1, 1e-9, 0}.Length();
  // The factor pushes the dot product just under -1, where a bare arc cosine would give NaN.
  const Vector3d r = RotationBetween(a, Vector3d{b.x * (1 + 1e-15), b.y, b.z});
  EXPECT_TRUE(std::isfinite(r.z));
  EXPECT_NEAR(r.Length(), kPi, 1e-6);

  // A cross product whose length underflows, with a dot product of exactly 1.
  const Vector3d tiny = RotationBetween({1, 0, 0}, {1, 1e-170, 0});
  EXPECT_EQ(tiny, (Vector3d{0, 0, 0}));
  // A dot product above 1 means nothing to turn.
  EXPECT_EQ(RotationBetween({1, 0, 0}, {2, 1, 0}), (Vector3d{0, 0, 0}));
}

TEST(Vector3dTest, BuildPerpendicularFrameIsOrthonormalAndRightHanded) {
  // The third axis has x below 0.7 as given but about 0.95 once normalized. Squares of 1e-200
  // underflow to zero, so a plain sum of squares would mistake the last one for a zero axis.
  const Vector3d axes[] = {{3, 0, 0}, {0, 0, -2}, {0.69, 0.1, 0.2}, {0.8, -0.5, 0.1}, {1e-200, 1e-200, 0}};
  for (const Vector3d& given : axes) {
    Vector3d axis = given, c1, c2;
    ASSERT_TRUE(BuildPerpendicularFrame(axis, c1, c2));
    EXPECT_NEAR(axis.Length(), 1.0, 1e-15);
    EXPECT_NEAR(c1.Length(), 1.0, 1e-15);
    EXPECT_NEAR(c2.Length(), 1.0, 1e-15);
    EXPECT_NEAR(Dot(axis, c1), 0.0, 1e-15);
    EXPECT_NEAR(Dot(axis, c2), 0.0, 1e-15);
    EXPECT_NEAR(Dot(c1, c2), 0.0, 1e-15);
    ExpectNear(Cross(axis, c1), c2, 1e-15);
  }
  // The helper axis is x below 0.7 and y from there on.
  Vector3d axis{0, 0, 1}, c1, c2;
  // c1 is axis cross helper: z cross x gives y here, and x cross y gives z below.
  BuildPerpendicularFrame(axis, c1, c2);
  ExpectNear(c1, {0, 1, 0}, 0);
  axis = {1, 0, 0};
  BuildPerpendicularFrame(axis, c1, c2);
  ExpectNear(c1, {0, 0, 1}, 0);
}

TEST(Vector3dTest, BuildPerpendicularFrameRefusesAZeroOrNonFiniteAxis) {
  const Vector3d axes[] = {{0, 0, 0}, {std::numeric_limits<double>::infinity(), 0, 0}, {std::nan(""), 1, 0}};
  for (const Vector3d& given : axes) {
    Vector3d axis = given, c1{1, 1, 1}, c2{1, 1, 1};
    EXPECT_FALSE(BuildPerpendicularFrame(axis, c1, c2));
    EXPECT_EQ(axis, (Vector3d{}));
    EXPECT_EQ(c1, (Vector3d{}));
    EXPECT_EQ(c2, (Vector3d{}));
  }
}

}  // namespace
