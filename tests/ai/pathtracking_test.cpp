// Path tracking and steering: a kinematic car on the racing line of each
// sample circuit, and the steering rules at the edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/driver/waypointsides.h"
#include "contentfolder.h"
#include "drivingfield.h"
#include "waypointtext.h"

namespace {

std::string CircuitFile(const std::string& track) {
  return ContentFolder() + "GameData/Locations/" + track + "/" + track + ".aiw";
}

// Distance of the car from the racing line: the least over the segments
// either side of its current waypoint.
float LineError(const AIDriver& d) {
  const Vector3 p = d.vehicle->Position();
  float best = 1e9f;
  const Waypoint* w = d.lookAhead[1];
  for (int k = 0; k < 4 && w != nullptr && w->prev != nullptr; ++k, w = w->prev) {
    const Waypoint* a = w->prev;
    const float ax = p.x - a->linePoint.x;
    const float az = p.z - a->linePoint.z;
    const float sx = w->linePoint.x - a->linePoint.x;
    const float sz = w->linePoint.z - a->linePoint.z;
    const float s2 = sx * sx + sz * sz;
    const float t = s2 > 0.0f ? std::clamp((ax * sx + az * sz) / s2, 0.0f, 1.0f) : 0.0f;
    const float ex = ax - t * sx;
    const float ez = az - t * sz;
    best = std::min(best, std::sqrt(ex * ex + ez * ez));
  }
  return best;
}

class CircuitLaps : public ::testing::TestWithParam<const char*> {
 protected:
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
};

TEST_P(CircuitLaps, RacingLineHeldWithinHalfAMetreFromTheSecondLap) {
  db.InitFrom(CircuitFile(GetParam()), 100);
  db.Restart();
  ASSERT_GT(db.waypointCount, 100);
  DrivingField run(db);
  const Waypoint& start = *db.GetWaypoint(0);
  run.AddCar(start, 0.0f, 10.0f);
  AIDriver& d = *run.drivers[0];

  // The car's speed: 80 % of the friction limit of the tightest corner in
  // the next 100 m, at most 30 m/s.
  const auto hold = [&](std::size_t, KinematicCar& car) {
    float limit = 30.0f;
    const Waypoint* w = d.lookAhead[0];
    for (int k = 0; k < 20 && w != nullptr; ++k, w = w->next)
      limit = std::min(limit, 0.8f * car.AICornerSpeed(w->lineRadius, 1.0f));
    car.speed = limit;
  };

  const float lap = db.lap_length;
  float travelled = 0.0f;
  float worst = 0.0f;
  int offRoad = 0;
  Vector3 last = run.cars[0]->Position();
  for (int step = 0; travelled < 5.0f * lap && step < 200000; ++step) {
    run.Step(hold);
    const Vector3 p = run.cars[0]->Position();
    travelled += (p - last).Length();
    last = p;
    ASSERT_NE(d.lookAhead[0], nullptr);
    const Waypoint& w = *d.lookAhead[0];
    if (d.lateral > RightWidth(w) || -d.lateral > LeftWidth(w)) ++offRoad;
    if (travelled > lap) worst = std::max(worst, LineError(d));
  }
  EXPECT_GE(travelled, 5.0f * lap);
  EXPECT_LT(worst, 0.5f);
  EXPECT_EQ(offRoad, 0);
}

INSTANTIATE_TEST_SUITE_P(Circuits, CircuitLaps, ::testing::Values("KestrelRidge", "PortHalloran"));

// Two straights `separation` metres apart, joined at their ends into a loop.
std::string TwoStraights(float separation) {
  std::vector<RecordText> records(80);
  for (int i = 0; i < 80; ++i) {
    RecordText& r = records[static_cast<std::size_t>(i)];
    const bool back = i >= 40;
    r.x = back ? separation : 0.0f;
    r.z = back ? 390.0f - 10.0f * static_cast<float>(i - 40) : 10.0f * static_cast<float>(i);
    r.prev = (i + 79) % 80;
    r.next = (i + 1) % 80;
  }
  return FileOf(records);
}

TEST(PathTracking, ACarMovedFarEnoughIsSearchedForAnewNotBefore) {
  struct Case {
    float jump;
    bool foundOnOtherStraight;
  };
  for (const Case c : {Case{50.0f, false}, Case{60.0f, true}}) {
    SCOPED_TRACE(c.jump);
    DatabaseFromText file(TwoStraights(c.jump));
    ASSERT_TRUE(file.read);
    file.db.Restart();
    DrivingField run(file.db);
    run.AddCar(*file.db.GetWaypoint(10), 0.0f, 0.0f);
    AIDriver& d = *run.drivers[0];
    ASSERT_TRUE(d.TrackPath());
    ASSERT_EQ(d.lookAhead[0]->position.x, 0.0f);
    run.cars[0]->position.x = c.jump;
    d.TrackPath();
    ASSERT_NE(d.lookAhead[0], nullptr);
    EXPECT_EQ(d.lookAhead[0]->position.x == c.jump, c.foundOnOtherStraight);
  }
}

TEST(PathTracking, SteeringIsClampedFiniteAndReversedOnLineThree) {
  DatabaseFromText file(FileOf(StraightPath(40, 10.0f, true)));
  ASSERT_TRUE(file.read);
  file.db.Restart();
  DrivingField run(file.db);
  run.AddCar(*file.db.GetWaypoint(5), 0.0f, 10.0f);
  AIDriver& d = *run.drivers[0];
  ASSERT_TRUE(d.TrackPath());
  DrivingField::AimAhead(d, 10.0f);

  struct Case {
    int line;
    float target;
    float expected;  // NaN: only the sign of the line 8 answer matters
  };
  d.lineCode = 8;
  d.lateralTarget = 1.0f;
  d.Steer();
  const float right = d.steer;
  ASSERT_GT(right, 0.0f);
  ASSERT_LT(right, 1.0f);
  for (const Case c : {Case{3, 1.0f, -right}, Case{8, 100.0f, 1.0f}, Case{8, -100.0f, -1.0f},
                       Case{3, 100.0f, -1.0f}, Case{8, std::nanf(""), 0.0f}}) {
    SCOPED_TRACE(c.line);
    d.lineCode = c.line;
    d.lateralTarget = c.target;
    d.Steer();
    EXPECT_FLOAT_EQ(d.steer, c.expected);
  }
}

// A car running along the path off its racing line heads for the point
// beside the aim where it is now: its reach bounds lie around it on its own
// side, whichever side that is.
TEST(PathTracking, ACarRunningAlongThePathHeadsForItsOwnSideOfTheLine) {
  DatabaseFromText file(FileOf(StraightPath(40, 10.0f, true)));
  ASSERT_TRUE(file.read);
  file.db.Restart();
  for (const float offset : {-4.0f, -1.5f, 0.0f, 2.0f, 4.5f}) {
    SCOPED_TRACE(offset);
    DrivingField run(file.db);
    run.AddCar(*file.db.GetWaypoint(5), offset, 20.0f);
    AIDriver& d = *run.drivers[0];
    ASSERT_TRUE(d.TrackPath());
    EXPECT_NEAR(d.lateral, offset, 0.01f);
    EXPECT_NEAR(d.headingLateral, offset, 0.01f);
    EXPECT_LE(d.reachMin, offset - 2.0f + 0.01f);
    EXPECT_GE(d.reachMax, offset + 2.0f - 0.01f);
    EXPECT_LT(d.reachMax - d.reachMin, 4.5f);
  }
}

TEST(PathTracking, AStandingCarGetsFiniteRatiosAndBounds) {
  DatabaseFromText file(FileOf(StraightPath(40, 10.0f, true)));
  ASSERT_TRUE(file.read);
  file.db.Restart();
  DrivingField run(file.db);
  run.AddCar(*file.db.GetWaypoint(5), 0.0f, 0.0f);
  run.Step();
  const AIDriver& d = *run.drivers[0];
  EXPECT_EQ(d.speedRatio, 0.0f);
  EXPECT_EQ(d.refSpeedRatio, 0.0f);
  for (const float v : {d.reachMin, d.reachMax, d.lateralMin, d.lateralMax, d.lateralTarget, d.steer})
    EXPECT_TRUE(std::isfinite(v));
}

// A slow zone ahead: one across the whole road (as a caution leaves behind a
// car) has no side to pass, so the car keeps its line, also while squeezed
// from the left as at a restart; one on the right part of the road is passed
// on its left.
TEST(PathTracking, ASlowZoneAcrossTheWholeRoadIsNotSteeredAround) {
  struct Case {
    const char* name;
    float zoneMin;
    float zoneMax;
    bool keepsLine;
  };
  const Case cases[] = {
      {"the whole road", -1000.0f, 1000.0f, true},
      {"the right part of the road", -1.0f, 1000.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DatabaseFromText file(FileOf(StraightPath(40, 10.0f, true)));
    ASSERT_TRUE(file.read);
    file.db.Restart();
    DrivingField run(file.db);
    run.AddCar(*file.db.GetWaypoint(5), 0.0f, 30.0f);
    run.Step();
    AIDriver& d = *run.drivers[0];
    d.obstacleWaypoint = d.lookAhead[3];
    d.obstacleMin = c.zoneMin;
    d.obstacleMax = c.zoneMax;
    d.noLineChangeUntil = -1.0f;
    d.leftSqueezeUntil = d.now + 1.0f;
    d.UpdateLateralBounds();
    EXPECT_EQ(d.lateralMin <= d.lateralWanted && d.lateralWanted <= d.lateralMax, c.keepsLine)
        << d.lateralMin << " " << d.lateralWanted << " " << d.lateralMax;
    if (!c.keepsLine) {
      EXPECT_LE(d.lateralMax, c.zoneMin);
    }
  }
}

// The steering of a field of five over Kestrel Ridge for 20 s, with the
// random mistakes on, and the mistakes' timers.
std::vector<float> SteeringLog(std::uint32_t seed) {
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  AIDatabase db;
  db.InitFrom(CircuitFile("KestrelRidge"), 100);
  db.Restart();
  DrivingField run(db);
  run.field.rand.Seed(seed);
  run.field.aiMistakes = 2.0f;
  for (int k = 0; k < 5; ++k) run.AddCar(*db.GetWaypoint(10 * k), 0.5f * static_cast<float>(k % 2), 20.0f);
  std::vector<float> log;
  for (int step = 0; step < 800; ++step) {
    for (auto& d : run.drivers) {
      d->turnCorrection = 1.0f;
      d->ScheduleMistake();
    }
    run.Step();
    for (const auto& d : run.drivers)
      log.insert(log.end(), {d->steer, d->softBrakeUntil, d->throttleHalfUntil, d->brakeHalfUntil});
  }
  return log;
}

TEST(PathTracking, TheSameSeedGivesTheSameSteeringBitForBit) {
  const std::vector<float> first = SteeringLog(7);
  const std::vector<float> second = SteeringLog(7);
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  EXPECT_NE(SteeringLog(8), first);
}

}  // namespace
