// The point a following camera looks at: where it starts, how it trails a
// moving car, and how it starts afresh on another car, after a long jump in
// time or when it strays.
#include "vehiclegfx/lookatfilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const Matrix3 kStraight = Matrix3::Identity();
const Vector3 kFarCamera{500.0f, 10.0f, 500.0f};

void ExpectSame(const Vector3& a, const Vector3& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

TEST(LookAtFilterTest, StartsOnEachNewCarAndTrailsAMovingOne) {
  LookAtFilter filter;
  const Vector3 first{10.0f, 1.0f, 20.0f};
  ExpectSame(filter.Step(3, 0.01f, first, {}, kStraight, kFarCamera), first);
  EXPECT_EQ(filter.Slot(), 3);
  // A time step of 0 is one step of length 0: nothing moves.
  ExpectSame(filter.Step(3, 0.0f, first, {}, kStraight, kFarCamera), first);

  // Another car: exactly on it.
  const Vector3 second{-40.0f, 2.0f, 7.0f};
  ExpectSame(filter.Step(5, 0.01f, second, {}, kStraight, kFarCamera), second);

  // Driving along z at 20 m/s for two seconds: the point follows, a little
  // behind, never ahead and never further than the spring allows.
  const Vector3 velocity{0.0f, 0.0f, 20.0f};
  Vector3 car = second;
  Vector3 point;
  for (int frame = 0; frame < 200; ++frame) {
    car += velocity * 0.01f;
    point = filter.Step(5, 0.01f, car, velocity, kStraight, kFarCamera);
    ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.z));
  }
  EXPECT_LT(point.z, car.z + 0.01f);
  EXPECT_GT(point.z, car.z - 3.0f);
  EXPECT_NEAR(point.x, car.x, 0.01f);
}

// A replay jump of an hour, a step back of an hour, or a car 30 m from the
// point: the point is put on the car rather than stepped there.
TEST(LookAtFilterTest, JumpsOntoTheCarAfterLongStepsOrWhenItStrays) {
  struct Case {
    const char* name;
    float dt;
    Vector3 moved;
  };
  const Case cases[] = {
      {"an hour on", 3600.0f, {0.0f, 0.0f, 5.0f}},
      {"an hour back", -3600.0f, {0.0f, 0.0f, -5.0f}},
      {"strayed", 0.01f, {30.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LookAtFilter filter;
    const Vector3 start{1.0f, 0.5f, 2.0f};
    filter.Step(0, 0.01f, start, {}, kStraight, kFarCamera);
    ExpectSame(filter.Step(0, c.dt, start + c.moved, {}, kStraight, kFarCamera), start + c.moved);
  }
}

}  // namespace
