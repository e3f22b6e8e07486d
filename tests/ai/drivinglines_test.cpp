// Driving lines: the refusals of a line change, the nearest line to a
// lateral, and the clamp that qualifying leaves out.
#include <gtest/gtest.h>

#include <functional>

#include "ai/driver/waypointsides.h"
#include "drivingfield.h"
#include "waypointtext.h"

namespace {

// Each test gets a fresh fixture with a single car, so car 0 is the driver under test. A failed
// ASSERT in SetUp keeps the test body from running, and the bodies rely on that when they read the
// driver's look-ahead waypoint without checking it.
class DrivingLines : public ::testing::Test {
 protected:
  // The order matters: the database is restarted before a waypoint is taken from it, and the car
  // must be tracked on the path before the look-ahead is set up from its place.
  void SetUp() override {
    ASSERT_TRUE(file.read);
    file.db.Restart();
    run.AddCar(*file.db.GetWaypoint(5), 0.0f, 10.0f);
    ASSERT_TRUE(driver().TrackPath());
    DrivingField::AimAhead(driver(), 10.0f);
  }
  AIDriver& driver() { return *run.drivers[0]; }

  // Declared before the field because the field is built on this database. Members are constructed
  // in this order and destroyed in reverse.
  DatabaseFromText file{FileOf(StraightPath(40, 10.0f, true, 10.0f))};
  DrivingField run{file.db};
};

TEST_F(DrivingLines, ChangeLineRefusals) {
  struct Case {
    const char* name;
    std::function<void(AIDriver&, DriverField&)> setUp;
    int code;
    bool accepted;
  };
  // With one driving line, code 6 is accepted only while the pace car is out and leftAllowed is
  // set. The three cases using one line take away one condition at a time.
  const auto oneLine = [](AIDriver& d, DriverField& f) {
    d.drivingLines = 1;
    f.paceCarOut = true;
  };
  const auto twoLines = [](AIDriver& d, DriverField&) { d.drivingLines = 2; };
  const Case cases[] = {
      {"one line, left allowed", [&](AIDriver& d, DriverField& f) { oneLine(d, f); }, 6, true},
      {"one line without leftAllowed",
       [&](AIDriver& d, DriverField& f) {
         oneLine(d, f);
         d.leftAllowed = 0;
       },
       6, false},
      {"one line, no pace car", [](AIDriver& d, DriverField&) { d.drivingLines = 1; }, 6, false},
      {"a car alongside in between",
       [&](AIDriver& d, DriverField& f) {
         // Only the sign of the sample's lateral differs between this case and the next: -1.5
         // refuses code 6 and 1.5 does not, so code 6 moves towards the negative side.
         twoLines(d, f);
         d.near[0].other = 1;
         d.near[0].sampleLongitudinal = 1.0f;
         d.near[0].sampleLateral = -1.5f;
       },
       6, false},
      {"a car alongside on the other side",
       [&](AIDriver& d, DriverField& f) {
         twoLines(d, f);
         d.near[0].other = 1;
         d.near[0].sampleLongitudinal = 1.0f;
         d.near[0].sampleLateral = 1.5f;
       },
       6, true},
      {"code 13", twoLines, 13, false},
      {"traction counter above 4",
       [&](AIDriver& d, DriverField& f) {
         twoLines(d, f);
         d.tractionCounter = 5;
       },
       6, false},
      {"traction counter 4",
       [&](AIDriver& d, DriverField& f) {
         twoLines(d, f);
         d.tractionCounter = 4;
       },
       6, true},
      {"code 11 with short lane room",
       [&](AIDriver& d, DriverField& f) {
         // This writes to the waypoint in the shared database, which the loop below does not
         // reset. A case that asks for code 11 must therefore set its own clearance.
         twoLines(d, f);
         d.lookAhead[0]->laneClearNeg[2] = 100.0f;
       },
       11, false},
      {"code 11 with lane room",
       [&](AIDriver& d, DriverField& f) {
         twoLines(d, f);
         d.lookAhead[0]->laneClearNeg[2] = 500.0f;
       },
       11, true},
      {"before noLineChangeUntil",
       [&](AIDriver& d, DriverField& f) {
         twoLines(d, f);
         d.noLineChangeUntil = d.now + 1.0f;
       },
       6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AIDriver& d = driver();
    // The driver and field are shared by the cases, so whatever an earlier case touched is put
    // back before the next setUp runs. Without this an accepted change would leave the next case
    // starting on another line with a blend of 1.
    d.SelectLine(8);
    d.drivingLines = 2;
    d.leftAllowed = d.rightAllowed = 1;
    d.tractionCounter = 0;
    d.noLineChangeUntil = 0.0f;
    d.near.fill(NearCar{});
    run.field.paceCarOut = false;
    c.setUp(d, run.field);
    EXPECT_EQ(d.ChangeLine(c.code, 0.05f, false, 0.0f), c.accepted);
    EXPECT_EQ(d.lineCode, c.accepted ? c.code : 8);
    // An accepted change starts with the blend at 1, all weight still on the line being left, and
    // works down to 0. A refusal must leave both code and blend alone.
    EXPECT_EQ(d.lineBlend, c.accepted ? 1.0f : 0.0f);
  }
}

TEST_F(DrivingLines, ChangesToTheSameLineOrDuringAChangeKeepTheLineBeingLeft) {
  AIDriver& d = driver();
  d.drivingLines = 2;
  // Asking for the line the car is already on counts as success but starts no blend.
  EXPECT_TRUE(d.ChangeLine(8, 0.05f, false, 0.0f));
  EXPECT_EQ(d.lineBlend, 0.0f);
  ASSERT_TRUE(d.ChangeLine(7, 0.05f, false, 0.0f));
  d.lineBlend = 0.8f;
  ASSERT_TRUE(d.ChangeLine(9, 0.05f, false, 0.0f));
  EXPECT_EQ(d.prevLineCode, 8);
  EXPECT_EQ(d.lineCode, 9);
  d.lineBlend = 0.3f;
  ASSERT_TRUE(d.ChangeLine(10, 0.05f, false, 0.0f));
  EXPECT_EQ(d.prevLineCode, 9);
}

TEST_F(DrivingLines, HalfwayBetweenTheLanesIsLaneOne) {
  AIDriver& d = driver();
  const Waypoint& w = *d.lookAhead[0];
  ASSERT_LT(w.lane0Lat, w.lane1Lat);
  d.lateral = (w.lane0Lat + w.lane1Lat) / 2.0f;
  EXPECT_EQ(d.NearestLineCode(true), 9);
  d.lateral = w.lane0Lat;
  EXPECT_EQ(d.NearestLineCode(true), 7);
  d.lateral = w.lane1Lat + 3.5f;
  EXPECT_EQ(d.NearestLineCode(true), 10);
  // Without force an AI car answers its own line.
  EXPECT_EQ(d.NearestLineCode(false), d.lineCode);
}

TEST_F(DrivingLines, OffsetsOutsideTheRoadAreClampedExceptInQualifying) {
  AIDriver& d = driver();
  const Waypoint& w = *d.lookAhead[0];
  // Clamped, the car's centre stays half its width inside the edge.
  const float half = d.carWidth / 2.0f;
  struct Case {
    int sessionType;
    float extra;
    float expected;
  };
  for (const Case c : {Case{10, 50.0f, RightWidth(w) - half}, Case{10, -50.0f, -LeftWidth(w) + half},
                       Case{6, 50.0f, 50.0f}, Case{6, -50.0f, -50.0f}}) {
    run.field.sessionType = c.sessionType;
    EXPECT_FLOAT_EQ(d.LineOffset(8, c.extra, &w), c.expected) << c.sessionType << " " << c.extra;
  }
}

}  // namespace

namespace {

// The driver is given its car before the session's track is read: the track's
// number of driving lines reaches it when the session starts.
TEST_F(DrivingLines, TheTrackLoadedAfterTheCarGivesItsLinesAtTheSessionStart) {
  ASSERT_EQ(driver().drivingLines, 1);
  // The driver took its own copy of the line count earlier, so changing the database has no effect
  // on it until ResetForSession reads the count again.
  file.db.drivinglines = 3;
  driver().ResetForSession(false);
  EXPECT_EQ(driver().drivingLines, 3);
}

}  // namespace
