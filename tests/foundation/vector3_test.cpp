/*
 * Checks vector arithmetic, rounding to integers, packing into 16-bit components and clamping,
 * mostly through tables of inputs and results. Inputs whose results are exact in binary are
 * compared with EXPECT_EQ; the others get a tolerance. Much of the weight lies on edge cases:
 * negative zero, underflow, NaN, values out of range and outputs that are also inputs.
 */
#include "foundation/math/vector3.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "foundation/options/clampedfloat.h"
#include "mathexpect.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Vector3Test, ZeroTestsAreExact) {
  EXPECT_TRUE((Vector3{0.0f, -0.0f, 0.0f}.IsZero()));
  // Squaring 1e-38f underflows to zero, so a test on the squared length would wrongly call this
  // vector zero.
  EXPECT_FALSE((Vector3{0.0f, 0.0f, 1e-38f}.IsZero()));
  EXPECT_TRUE(Vector3::IsZeroPair({}, {-0.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(Vector3::IsZeroPair({}, {0.0f, 0.0f, 1e-30f}));
  EXPECT_FALSE(Vector3::IsZeroPair({1e-30f, 0.0f, 0.0f}, {}));
}

TEST(Vector3Test, CrossIsRightHandedAndMayWriteOverItsInputs) {
  const Vector3 x{1, 0, 0}, y{0, 1, 0};
  Vector3 out;
  EXPECT_EQ(&CrossProduct(x, y, out), &out);
  EXPECT_EQ(out, (Vector3{0, 0, 1}));

  Vector3 a{1, 2, 3};
  const Vector3 b{-4, 5, 0.5f};
  // The output is also an input, so all three components have to be worked out before one is
  // stored. The result is (-14, -12.5, 13); the member call below takes b first and gives the
  // opposite, (14, 12.5, -13).
  CrossProduct(a, b, a);
  ExpectNear(a, {2 * 0.5f - 3 * 5, 3 * -4 - 1 * 0.5f, 1 * 5 - 2 * -4}, 1e-6f);
  Vector3 c{1, 2, 3};
  c.Cross(b, c);
  ExpectNear(c, {5 * 3 - 0.5f * 2, 0.5f * 1 - -4 * 3, -4 * 2 - 5 * 1}, 1e-6f);
}

TEST(Vector3Test, NormaliseVariants) {
  Vector3 v{3, 0, -4};
  v.Normalise();
  ExpectNear(v, {0.6f, 0, -0.8f}, 1e-7f);

  Vector3 zero;
  zero.NormaliseSafe();
  EXPECT_EQ(zero, Vector3{});
  zero.NormaliseChecked();
  EXPECT_EQ(zero, Vector3{});

  // So short that its squared length underflows: left alone, never NaN.
  Vector3 tiny{1e-30f, 0, 0};
  tiny.NormaliseChecked();
  EXPECT_EQ(tiny, (Vector3{1e-30f, 0, 0}));

  // Short, but its squared length of about 1e-6 is an ordinary float, so this one must be scaled
  // to length 1.
  Vector3 w{0, 0, 1e-3f};
  w.NormaliseSafe();
  EXPECT_EQ(w, (Vector3{0, 0, 1}));
}

TEST(Vector3Test, DivideScalarAndLerp) {
  Vector3 v{2, -4, 8};
  v.DivideScalar(4, v);
  EXPECT_EQ(v, (Vector3{0.5f, -1, 2}));

  const Vector3 a{0, 10, -2}, b{4, 20, 2};
  Vector3 out;
  Vector3::Lerp(a, b, out, 0.0f);
  EXPECT_EQ(out, a);
  Vector3::Lerp(a, b, out, 1.0f);
  EXPECT_EQ(out, b);
  // In x, 0 + 0.25 * 4 = 1; in y, 10 + 0.25 * 10 = 12.5.
  Vector3::Lerp(a, b, out, 0.25f);
  EXPECT_EQ(out, (Vector3{1, 12.5f, -1}));
  Vector3::Lerp(a, b, out, 2.0f);  // extrapolates
  EXPECT_EQ(out, (Vector3{8, 30, 6}));
}

TEST(RoundFloatToIntTest, TiesGoToEvenAndExtremesStayDefined) {
  struct Case {
    float value;
    int expected;
  };
  // Ties go to the even neighbour: 1.5 and 2.5 both give 2. Casting NaN or 1e10f straight to int
  // is undefined in C++, so these are settled beforehand: NaN gives 0, and values out of range
  // give the nearest int limit. 2147483520 is the largest float below 2^31 and must pass
  // unchanged.
  const Case cases[] = {
      {0.5f, 0},        {1.5f, 2},        {2.5f, 2},         {-0.5f, 0},        {-1.5f, -2},
      {-2.5f, -2},      {2.4999998f, 2},  {-7.5f, -8},       {1e10f, INT_MAX},  {-1e10f, INT_MIN},
      {kNaN, 0},        {2147483520.0f, 2147483520},         {-2147483648.0f, INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundFloatToInt(c.value), c.expected) << c.value;
}

TEST(PackVector16Test, ClampsRoundsAndUnpacks) {
  struct Case {
    Vector3 v;
    PackedVector16 expected;
  };
  // One unit is 1/2048, so 16.0 would be 32768 and is held at 32767. The negative end stops at
  // -32767, which keeps the range symmetric. 15.9995 * 2048 is about 32766.98 and rounds up to the
  // same value.
  const Case cases[] = {
      {{16.0f, -16.0f, 0.0002f}, {32767, -32767, 0}},
      {{1.0f, -1.0f, 0.5f}, {2048, -2048, 1024}},
      // Just inside the limit: reached by rounding, not by the clamp.
      {{-15.9995f, 15.9995f, 0.0f}, {-32767, 32767, 0}},
      // Ties to even in units of 1/2048.
      {{0.5f / 2048, 1.5f / 2048, -2.5f / 2048}, {0, 2, -2}},
      {{kNaN, -1e30f, 1e30f}, {0, -32767, 32767}},
  };
  for (const Case& c : cases) {
    PackedVector16 packed;
    PackVector16(c.v, packed);
    EXPECT_EQ(packed, c.expected) << c.v.x << " " << c.v.y << " " << c.v.z;
  }

  const Vector3 v{3.14159f, -7.25f, 0.001f};
  PackedVector16 packed;
  PackVector16(v, packed);
  // Rounding to the nearest unit is off by at most half a unit.
  ExpectNear(UnpackVector16(packed), v, 0.5f / 2048);
}

TEST(ClampedFloatTest, LowWinsOverHigh) {
  struct Case {
    float value, low, high, expected;
  };
  // In the first empty range 0 is both below low and above high, and the low bound decides.
  const Case cases[] = {
      {-1, 0, 1, 0}, {2, 0, 1, 1}, {0.5f, 0, 1, 0.5f}, {0, 0, 1, 0}, {1, 0, 1, 1},
      // An empty range: a value below low becomes low, any other becomes high.
      {0, 1, -1, 1}, {5, 1, -1, -1},
  };
  for (const Case& c : cases) {
    ClampedFloat f{c.value};
    f.Clamp(c.low, c.high);
    EXPECT_EQ(f.value, c.expected) << c.value << " in " << c.low << ".." << c.high;
  }
}

}  // namespace
