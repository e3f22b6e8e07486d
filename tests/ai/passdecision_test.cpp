// The decision to pass the car ahead: the time a pass may take, the room
// each side needs, which side wins, the claim of a side in one step, and
// the crawling human passed with room to spare.
#include <gtest/gtest.h>

#include <algorithm>

#include "nearrig.h"

namespace {

// Car 0 at 40 m/s, car 1 ahead of it on the racing line.
struct Chase {
  float gap = 5.0f;
  float otherSpeed = 30.0f;
  float ownFigure = 10.0f;
  float otherFigure = 1.0f;
  // Lane clearance ahead on each side (metres).
  float roomRight = 500.0f;
  float roomLeft = 500.0f;
};

std::int32_t DecisionOf(const Chase& chase) {
  NearScene s;
  s.Place(0, 0.0f, 200.0f, 40.0f);
  s.Place(1, 0.0f, 200.0f + chase.gap, chase.otherSpeed);
  s.cars[0].performance = chase.ownFigure;
  s.cars[1].performance = chase.otherFigure;
  s.Track();
  Waypoint& w = *s.drivers[0].Current();
  w.laneClearPos.fill(chase.roomRight);
  w.laneClearNeg.fill(chase.roomLeft);
  s.React(0);
  EXPECT_EQ(s.RivalOf(0, 1).lastClass, 2);
  return s.RivalOf(0, 1).passDecision;
}

TEST(PassDecision, SideAndTimeOfAPass) {
  struct Case {
    const char* name;
    Chase chase;
    std::int32_t decision;
  };
  const Case cases[] = {
      {"equal room: right", {}, Rival::kPassRight},
      {"more room left: left", {.roomRight = 400.0f}, Rival::kPassLeft},
      {"more room right: right", {.roomLeft = 400.0f}, Rival::kPassRight},
      {"right room 10 m, left shut: no pass", {.roomRight = 10.0f, .roomLeft = 0.0f}, Rival::kStayBehind},
      {"right room 11 m, left shut: right", {.roomRight = 11.0f, .roomLeft = 0.0f}, Rival::kPassRight},
      {"right room 10 m, left 20 m: left", {.roomRight = 10.0f, .roomLeft = 20.0f}, Rival::kPassLeft},
      // Equal cars close at 1 m/s: 4.15 s to get by; at 2 m/s 2.1 s.
      {"pass needing 4.15 s", {.otherSpeed = 39.0f, .ownFigure = 1.0f}, Rival::kStayBehind},
      {"pass needing 2.1 s", {.otherSpeed = 38.0f, .ownFigure = 1.0f}, Rival::kPassRight},
      // An other car without a figure gives no advantage, not an endless one.
      {"other's figure 0", {.otherSpeed = 38.0f, .otherFigure = 0.0f}, Rival::kPassRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecisionOf(c.chase), c.decision);
  }
}

TEST(PassDecision, APassPullsOutBeforeItClosesOnTheOtherCarsTail) {
  struct Case {
    const char* name;
    float across;       // car 1's offset to the right of car 0
    bool closesFaster;  // the pass's speed target lies above car 1's speed
  };
  // 4 m cars, centres 5 m apart: a metre between nose and tail.
  const Case cases[] = {
      {"right behind it", 0.0f, false},
      {"half out of line", 1.0f, false},
      {"pulled out", 2.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NearScene s;
    s.Place(0, 0.0f, 200.0f, 40.0f);
    s.Place(1, c.across, 205.0f, 30.0f);
    s.cars[0].performance = 10.0f;
    s.cars[1].performance = 1.0f;
    s.Track();
    s.React(0);
    const std::int32_t decision = s.RivalOf(0, 1).passDecision;
    ASSERT_TRUE(decision == Rival::kPassRight || decision == Rival::kPassLeft);
    EXPECT_EQ(s.drivers[0].targetSpeed > 30.0f, c.closesFaster) << s.drivers[0].targetSpeed;
  }
}

TEST(PassDecision, APassStandsWhileItPullsOutOfLine) {
  struct Case {
    const char* name;
    float secondsLater;  // when the pass is looked at again
    float across;        // car 1's offset to the right of car 0 by then
    bool stillPassing;
  };
  // Decided at 40 m/s against 30 by a driver who looks again after a
  // second; by then car 0 is held to car 1's speed, which a fresh look
  // would not pass with.
  const Case cases[] = {
      {"in line after 2 s: still pulling out", 2.0f, 0.0f, true},
      {"in line after 5 s: looked at again", 5.0f, 0.0f, false},
      {"out of line after 2 s: looked at again", 2.0f, -2.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NearScene s;
    s.Place(0, 0.0f, 200.0f, 40.0f);
    s.Place(1, 0.0f, 205.0f, 30.0f);
    s.cars[0].performance = s.cars[1].performance = 10.0f;
    s.drivers[0].personality.aggression = 0.2f;
    s.Track();
    s.React(0);
    ASSERT_EQ(s.RivalOf(0, 1).passDecision, Rival::kPassRight);
    s.field.now += c.secondsLater;
    s.Place(0, 0.0f, 210.0f, 30.0f);
    s.Place(1, c.across, 215.0f, 30.0f);
    s.Track();
    s.React(0);
    const std::int32_t decision = s.RivalOf(0, 1).passDecision;
    EXPECT_EQ(decision == Rival::kPassRight || decision == Rival::kPassLeft, c.stillPassing) << decision;
  }
}

TEST(PassDecision, ASecondClaimOfTheSameSideStaysBehindAndLooksAgainInASecond) {
  for (const bool claimedFirst : {true, false}) {
    SCOPED_TRACE(claimedFirst ? "car ahead claims the right first" : "no claim");
    NearScene s;
    // Car 0 at 45 closes on car 1 at 40, which closes on car 2 at 30.
    s.Place(0, 0.0f, 200.0f, 45.0f);
    s.Place(1, 0.0f, 205.0f, 40.0f);
    s.Place(2, 0.0f, 215.0f, 30.0f);
    s.cars[0].performance = 20.0f;
    s.cars[1].performance = 10.0f;
    s.cars[2].performance = 5.0f;
    s.plannedSpeed = 45.0f;
    s.Track();
    if (claimedFirst) {
      s.React(1);
      ASSERT_EQ(s.RivalOf(1, 2).passDecision, Rival::kPassRight);
      ASSERT_EQ(s.drivers[1].passSideClaim, 1);
    }
    s.React(0);
    const Rival& r = s.RivalOf(0, 1);
    if (claimedFirst) {
      EXPECT_EQ(r.passDecision, Rival::kStayBehind);
      EXPECT_FLOAT_EQ(r.decisionAt, s.field.now + 1.0f);
    } else {
      EXPECT_EQ(r.passDecision, Rival::kPassRight);
      EXPECT_EQ(s.drivers[0].passSide, 1);
    }
  }
}

TEST(PassDecision, ACrawlingLocalPlayerIsPassedWithExtraRoom) {
  struct Case {
    const char* name;
    bool human;
    float ratio;
    std::int32_t decision;
  };
  // No lane room on either side: only the extra room for a crawling human
  // makes a pass.
  const Case cases[] = {
      {"human at 0.2 of its speed", true, 0.2f, Rival::kPassRight},
      {"human at 0.5 of its speed", true, 0.5f, Rival::kStayBehind},
      {"AI at 0.2 of its speed", false, 0.2f, Rival::kStayBehind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NearScene s;
    s.races[1].localPlayer = c.human;
    s.Place(0, 0.0f, 200.0f, 8.0f);
    s.Place(1, 0.0f, 210.0f, 5.0f);
    s.cars[0].performance = s.cars[1].performance = 10.0f;
    s.plannedSpeed = 8.0f;
    s.Track();
    Waypoint& w = *s.drivers[0].Current();
    w.laneClearPos.fill(0.0f);
    w.laneClearNeg.fill(0.0f);
    s.drivers[1].refSpeedRatio = c.ratio;
    s.React(0);
    EXPECT_EQ(s.RivalOf(0, 1).passDecision, c.decision);
  }
}

}  // namespace

namespace {

TEST(PassDecision, InThePitLaneACarNeverPassesOnItsGarageSide) {
  struct Case {
    const char* name;
    bool garage;
    float garageLine;  // the garage waypoint's racing line (negative: left)
    std::int32_t decision;
  };
  const Case cases[] = {
      {"garage on the right", true, 1.0f, Rival::kPassLeft},
      {"garage on the left", true, -1.0f, Rival::kPassRight},
      {"no garage waypoint", false, 0.0f, Rival::kStayBehind},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NearScene s(1, true);
    s.Place(0, -8.0f, 200.0f, 8.0f);
    s.Place(1, -8.0f, 210.0f, 2.0f);
    s.cars[1].performance = 1.0f;
    s.plannedSpeed = 8.0f;
    s.Track();
    AIDriver& d = s.drivers[0];
    ASSERT_EQ(d.branchId, 1);
    d.SetState(AIState::PitLane);
    Waypoint& w = *d.Current();
    w.laneClearPos.fill(500.0f);
    w.laneClearNeg.fill(500.0f);
    if (c.garage) {
      d.garageWaypoint = &w;
      w.lineLatDry = c.garageLine;
    }
    s.React(0);
    EXPECT_EQ(s.RivalOf(0, 1).passDecision, c.decision);
  }
}

}  // namespace
