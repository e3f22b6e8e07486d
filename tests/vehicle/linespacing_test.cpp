// Whom each car of a line follows: the band that keeps a car in line, the
// safety car at the front, and the cars that may lead.
#include <gtest/gtest.h>

#include <vector>

#include "lineorderfixture.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/safetycar/safetycarlinesession.h"

namespace {

class LineSpacingTest : public LineOrderFixture {
 protected:
  LineOrderList line;
};

TEST_F(LineSpacingTest, AnEmptyLineChangesNothingAndALoneCarFollowsNobody) {
  line.entries[0].followed = 7;
  EXPECT_EQ(line.CheckSpacing(field), 0);
  EXPECT_EQ(line.entries[0].followed, 7);

  CarAt(4, 500.0f);
  Fill(line, {4});
  line.entries[0].followed = 9;
  EXPECT_EQ(line.CheckSpacing(field), 1);
  EXPECT_EQ(Followed(line), (std::vector<std::int32_t>{kNone}));
  EXPECT_TRUE(session.changes.empty());
}

// Cars 0..4 in line order. Car 4 runs far ahead of them all, so it can only
// follow a car that is still in line: the last one in line before it.
TEST_F(LineSpacingTest, ACarOutOfItsBandBreaksTheLineForEveryCarBehindIt) {
  struct Case {
    float thirdFromSecond;  // car 2's distance from car 1 (m)
    std::int32_t lastLeads;
  };
  const Case cases[] = {{-60.0f, 3}, {10.0f, 3}, {11.0f, 1}, {-80.0f, 3}, {-81.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thirdFromSecond);
    CarAt(0, 1000.0f);
    CarAt(1, 940.0f);
    CarAt(2, 940.0f + c.thirdFromSecond);
    CarAt(3, 940.0f + c.thirdFromSecond - 60.0f);
    CarAt(4, 1100.0f);
    Fill(line, {0, 1, 2, 3, 4});
    EXPECT_EQ(line.CheckSpacing(field), 5);
    EXPECT_EQ(line.entries[4].followed, c.lastLeads);
    // The cars in between keep the car just in front, in line or not.
    EXPECT_EQ(line.entries[2].followed, 1);
    EXPECT_EQ(line.entries[3].followed, 2);
  }
}

TEST_F(LineSpacingTest, TheSafetyCarAheadIsWhereTheLineStarts) {
  struct Case {
    const char* name;
    bool deployed;
    float firstCar;
    std::vector<std::int32_t> followed;
  };
  // Car 1 runs in line behind car 0; car 2 far ahead follows only cars in line.
  const Case cases[] = {
      {"no safety car", false, 1011.0f, {kNone, 0, 1}},
      {"10 m ahead of it", true, 1010.0f, {kNone, 0, 1}},
      {"11 m ahead of it", true, 1011.0f, {kNone, 0, kNone}},
      {"80 m behind it", true, 920.0f, {kNone, 0, 1}},
      // A first car 41 m clear of the safety car leads nobody.
      {"41 m ahead of it", true, 1041.0f, {kNone, kNone, kNone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.deployed = c.deployed;
    session.safetyCarDistance = 1000.0f;
    CarAt(0, c.firstCar);
    CarAt(1, c.firstCar - 30.0f);
    CarAt(2, 1500.0f);
    Fill(line, {0, 1, 2});
    line.CheckSpacing(field);
    EXPECT_EQ(Followed(line), c.followed);
  }
}

TEST_F(LineSpacingTest, LineLapsCountWholeLapsOfDistance) {
  // Cars 0 to 2 are counted a lap on, car 3 two: car 2 runs 1020 m ahead of
  // car 1 and breaks the line, and car 3, behind car 2 on the road, is
  // 1510 m ahead of it counted in laps, so it follows the last car in line.
  const float positions[] = {1000.0f, 970.0f, 1990.0f, 1500.0f};
  const std::int32_t laps[] = {1, 1, 1, 2};
  for (std::int16_t id = 0; id < 4; ++id) {
    CarAt(id, positions[id]);
    RulesOf(id).lineLaps = laps[id];
  }
  Fill(line, {0, 1, 2, 3});
  line.CheckSpacing(field);
  EXPECT_EQ(Followed(line), (std::vector<std::int32_t>{kNone, 0, 1, 1}));
}

TEST_F(LineSpacingTest, OnlyEligibleCarsWithFreshStatesLead) {
  struct Case {
    const char* name;
    bool eligible;
    std::int32_t kind;
    double stateAge;
    std::int32_t followed;
  };
  const Case cases[] = {
      {"eligible AI car", true, 1, 0.0, 1},
      {"not eligible", false, 1, 0.0, 0},
      {"remote, fresh", true, 2, 1.5, 1},
      {"remote, stale", true, 2, 1.6, 0},
      {"remote, from the future", true, 2, -1.6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CarAt(0, 1000.0f);
    Slot& middle = CarAt(1, 960.0f);
    middle.vehicle.SetHoldState(c.kind, false);
    middle.vehicle.lineEligible = c.eligible;
    middle.rulesTime = static_cast<float>(clock.now - c.stateAge);
    CarAt(2, 930.0f);
    Fill(line, {0, 1, 2});
    line.CheckSpacing(field);
    EXPECT_EQ(line.entries[2].followed, c.followed);
  }
}

TEST_F(LineSpacingTest, ACarKeepsItsLeaderFartherBehindThanItTakesANewOne) {
  // Car 1 broke the line (11 m ahead of car 0), so car 2 20 m ahead of car 1
  // reaches it only as its current leader.
  struct Case {
    std::int16_t followedBefore;
    std::int32_t followedAfter;
  };
  for (const Case& c : {Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.followedBefore);
    CarAt(0, 1000.0f);
    CarAt(1, 1011.0f);
    CarAt(2, 1031.0f);
    Fill(line, {0, 1, 2});
    line.entries[2].followed = c.followedBefore;
    line.CheckSpacing(field);
    EXPECT_EQ(line.entries[2].followed, c.followedAfter);
  }
}

TEST_F(LineSpacingTest, ANewLeaderIsNotedUnlessTheCarIsWellBehindIt) {
  CarAt(0, 1000.0f);
  CarAt(1, 960.0f);
  CarAt(2, 1030.0f);
  Fill(line, {0, 1, 2});
  // Car 2, out of line 30 m ahead of car 0, takes the last car in line: a
  // change, noted at the session time; car 1 keeps car 0.
  line.entries[2].followed = kNone;
  clock.now = 250.0;
  line.CheckSpacing(field);
  EXPECT_EQ(line.entries[2].followed, 1);
  EXPECT_EQ(session.changes, (std::vector<float>{250.0f}));

  // A car more than 1 m behind its new leader changes without a note.
  session.changes.clear();
  CarAt(2, 900.0f);
  line.entries[2].followed = 0;
  line.CheckSpacing(field);
  EXPECT_EQ(line.entries[2].followed, 1);
  EXPECT_TRUE(session.changes.empty());
}

// The program's answers come from the safety-car controller: the car of
// slot 104 leads the line while its run is active.
TEST_F(LineSpacingTest, TheControllersSafetyCarLeadsWhileItsRunIsActive) {
  SafetyCarControl control;
  LinkRegistration<SafetyCarControl> controlLink{control};
  SafetyCarLineSession realSession;
  LinkRegistration<LineOrderSession> realSessionLink{realSession};
  for (const bool active : {false, true}) {
    SCOPED_TRACE(active);
    control.active = active;
    CarAt(DynMan::kSafetyCarId, 1000.0f);
    // 41 m clear of the safety car, the first car leads nobody.
    CarAt(0, 1041.0f);
    CarAt(1, 1011.0f);
    Fill(line, {0, 1});
    line.CheckSpacing(field);
    EXPECT_EQ(Followed(line), active ? (std::vector<std::int32_t>{kNone, kNone}) : (std::vector<std::int32_t>{kNone, 0}));
  }
}

}  // namespace
