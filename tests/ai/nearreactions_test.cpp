// A driver's reactions to the cars around it: which it ignores, how it
// classes a car level with it, and how a squeeze passes along a row of
// cars side by side.
#include <gtest/gtest.h>

#include <cmath>

#include "nearrig.h"

namespace {

TEST(NearReactions, CarsThatCannotMatterAreIgnoredForTheStep) {
  struct Case {
    const char* name;
    float gap;          // of car 1 from car 0 (negative: behind)
    float otherSpeed;   // car 0 runs at 30
    bool atPitSpot;
    bool ignored;
  };
  const Case cases[] = {
      {"8 m behind and dropping back", -8.0f, 28.0f, false, true},
      {"8 m behind and closing", -8.0f, 32.0f, false, false},
      {"6 m behind and dropping back", -6.0f, 28.0f, false, false},
      {"standing at its pit spot ahead", 12.0f, 0.0f, true, true},
      {"standing ahead away from its spots", 12.0f, 0.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NearScene s;
    s.Place(0, 0.0f, 200.0f, 30.0f);
    s.Place(1, 3.0f, 200.0f + c.gap, c.otherSpeed);
    if (c.atPitSpot) s.races[1].pitSpot = s.cars[1].position;
    s.Track();
    s.React(0);
    const NearCar* e = s.RecordOf(0, 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->distSq >= NearCar::kIgnoredDistSq, c.ignored);
    // An ignored car gets no reaction at all; a seen one is classed.
    EXPECT_EQ(s.RivalOf(0, 1).lastClass == -1, c.ignored);
  }
}

TEST(NearReactions, AHumanLevelWithTheCarCountsAsBehind) {
  struct Case {
    const char* name;
    bool human;
    float gap;
    std::int32_t cls;
  };
  // Aggression 1 and 4 m cars: a human within 3.2 m behind is left alone.
  const Case cases[] = {
      {"human level", true, -1.0f, 3},
      {"human a car length back", true, -3.5f, 1},
      {"AI level", false, -1.0f, 1},
      {"human just ahead, beside", true, 2.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NearScene s;
    s.races[1].localPlayer = c.human;
    s.Place(0, 0.0f, 200.0f, 30.0f);
    s.Place(1, 3.0f, 200.0f + c.gap, 30.0f);
    s.Track();
    s.React(0);
    EXPECT_EQ(s.RivalOf(0, 1).lastClass, c.cls);
    // Only a car counted alongside or beside squeezes this one.
    EXPECT_EQ(s.drivers[0].rightSqueezeUntil > s.field.now, c.cls != 3);
  }
}

TEST(NearReactions, ASqueezePassesAlongARowOfCarsSideBySide) {
  struct Case {
    const char* name;
    float outerSqueeze;  // car 2's own right squeeze, from now
    float middle;        // car 1's right squeeze afterwards, from now
    float inner;         // car 0's
  };
  const Case cases[] = {
      {"outer car squeezed for 3 s", 3.0f, 4.0f, 5.0f},
      {"outer car free", -1.0f, 1.0f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NearScene s;
    // Three abreast, 2.5 m apart, car 0 on the left.
    s.Place(0, -2.5f, 200.0f, 30.0f);
    s.Place(1, 0.0f, 200.0f, 30.0f);
    s.Place(2, 2.5f, 200.0f, 30.0f);
    s.Track();
    s.drivers[2].rightSqueezeUntil = s.field.now + c.outerSqueeze;
    s.React(1);
    s.React(0);
    EXPECT_NEAR(s.drivers[1].rightSqueezeUntil - s.field.now, c.middle, 1e-4f);
    EXPECT_NEAR(s.drivers[0].rightSqueezeUntil - s.field.now, c.inner, 1e-4f);
    // The car squeezed on its right keeps its corridor left of the other.
    EXPECT_LT(s.drivers[0].lateralMax, 2.5f);
  }
}

TEST(NearReactions, ACarSqueezedTowardsTheEdgeStillKeepsClearOfTheOtherCarsSide) {
  struct Case {
    const char* name;
    float roomLeft;  // the share of the road left of car 0
  };
  const Case cases[] = {
      {"room on the left", 1.0f},
      {"at the left edge", 0.1f},
      {"no room at all", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NearScene s;
    s.Place(0, 0.0f, 200.0f, 30.0f);
    s.Place(1, 2.2f, 200.0f, 30.0f);
    s.Track();
    s.drivers[0].roomLeft = c.roomLeft;
    s.React(0);
    // Never aimed closer to the other car's centre than the two half-widths.
    const float halfWidths = 0.5f * (s.drivers[0].carWidth + s.drivers[1].carWidth);
    EXPECT_LE(s.drivers[0].lateralMax, s.drivers[1].lateral - halfWidths);
  }
}

TEST(NearReactions, FreeRoadIsMeasuredOnlyWhereACarIs) {
  NearScene s(3);
  // Car 1 overlaps on the right; car 2 is 20 m behind on the left.
  s.Place(0, 0.0f, 200.0f, 30.0f);
  s.Place(1, 3.0f, 202.0f, 30.0f);
  s.Place(2, -3.0f, 180.0f, 31.0f);
  s.Track();
  s.React(0);
  const AIDriver& d = s.drivers[0];
  EXPECT_EQ(d.freeAheadRight, 0.0f);
  EXPECT_EQ(d.freeBehindRight, AIDriver::kFreeRoad);
  EXPECT_EQ(d.freeAheadLeft, AIDriver::kFreeRoad);
  EXPECT_NEAR(d.freeBehindLeft, 20.0f - 4.0f, 1e-3f);
}

TEST(NearReactions, CarsOnOnePointLeaveEveryBoundAndCapFinite) {
  NearScene s;
  s.Place(0, 0.0f, 200.0f, 0.0f);
  s.Place(1, 0.0f, 200.0f, 0.0f);
  s.Place(2, 0.0f, 200.0f, 0.0f);
  s.Track();
  for (int i = 0; i < 3; ++i) {
    s.React(i);
    const AIDriver& d = s.drivers[static_cast<std::size_t>(i)];
    EXPECT_TRUE(std::isfinite(d.lateralMin));
    EXPECT_TRUE(std::isfinite(d.lateralMax));
    EXPECT_TRUE(std::isfinite(d.limitSpeed));
    EXPECT_TRUE(std::isfinite(d.targetSpeed));
    EXPECT_TRUE(std::isfinite(d.lateralSmooth));
  }
}

}  // namespace
