// Cars in line on the generated circuits: a standing-start formation lap
// on Kestrel Ridge where every car follows the car two grid places ahead in
// its line, a rolling lap on Port Halloran where the front row keeps level,
// and a caution where the field closes up single file behind a stand-in
// safety car. Point-mass cars, each driven by its whole decision step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ai/driver/driverrace.h"
#include "decidingfield.h"
#include "racecontrol/lineorder/lineordercontrol.h"
#include "vehicle/lineorder/lineorder.h"

namespace {

// A car's race as race control's lines see it: its number (grid position
// or place) and the car it follows in the lines.
class LineRace final : public DriverRace {
 public:
  LineRace(const LineOrder& lines, std::int32_t id, std::int32_t raceState)
      : lines_(lines), id_(id), raceState_(raceState) {}

  std::int32_t GridPosition() const override { return id_ + 1; }
  std::int32_t Place() const override { return id_ + 1; }
  std::int32_t RaceState() const override { return raceState_; }
  bool InSecondLine() const override { return lines_.second.FindIndex(id_) >= 0; }
  bool FormationLine1() const override { return line1; }
  std::int32_t LinePosition() const override {
    return InSecondLine() ? lines_.second.FindIndex(id_) : lines_.first.FindIndex(id_);
  }
  std::int32_t FollowedId() const override {
    return InSecondLine() ? lines_.second.GetFollowed(id_) : lines_.first.GetFollowed(id_);
  }
  std::int32_t AlongsideId() const override {
    return (InSecondLine() ? lines_.first : lines_.second).GetSlotId(LinePosition());
  }

  bool line1 = false;

 private:
  const LineOrder& lines_;
  std::int32_t id_;
  std::int32_t raceState_;
};

// How far along the path a car has come, laps included.
float Progress(const DecidingField& run, std::size_t i) {
  return static_cast<float>(run.laps[i]) * run.db.lap_length + run.drivers[i]->lapDistance;
}

float Distance(const KinematicCar& a, const KinematicCar& b) {
  return std::hypot(a.position.x - b.position.x, a.position.z - b.position.z);
}

// A formation lap of the given start type on a sample circuit: `cars` cars
// on the first grid spots in `state`, and the grid's two lines (odd places
// in the first, even in the second). `placed` is false when a spot has no
// waypoint near it.
struct FormationLap {
  FormationLap(const char* track, std::int32_t cars, std::int32_t startType, std::int32_t state)
      : run(DecidingField::SampleCircuit(track)) {
    run.field.sessionPhase = 3;
    run.field.startType = startType;
    run.field.formationSpeed = 20.0f;
    for (std::int32_t id = 0; id < cars; ++id)
      LineOrderControl::Insert(id % 2 == 0 ? lines.first : lines.second, id, 0.0f, true);
    for (std::int32_t p = 1; p <= cars; ++p) {
      races.push_back(std::make_unique<LineRace>(lines, p - 1, 3));
      const LocationEntry& spot = run.db.gridTable[static_cast<std::size_t>(p - 1)];
      const Waypoint* w = run.db.FindNearestWaypoint(spot.position, nullptr, true);
      if (w == nullptr) return;
      run.AddCar(*w, state, races.back().get());
      run.cars.back()->position = spot.position;
      run.cars.back()->yaw = spot.orientation.y;
    }
    for (auto& d : run.drivers) d->PreparePerformanceAll();
    placed = true;
  }

  DecidingField run;
  LineOrder lines;
  std::vector<std::unique_ptr<LineRace>> races;
  bool placed = false;
};

TEST(FormationLine, EveryCarKeepsItsPlaceClosesUpAndStopsOnItsSpot) {
  constexpr std::int32_t kCars = 6;
  FormationLap formation("KestrelRidge", kCars, 1, AIState::FormationToLine);
  ASSERT_TRUE(formation.placed);
  DecidingField& run = formation.run;
  auto& races = formation.races;
  const float lap = run.db.lap_length;

  std::vector<float> gaps;
  // How far apart across the road each car runs from the car beside it.
  std::vector<float> abreast;
  bool orderKept = true;
  int standing = 0;
  for (int step = 0; step < 40 * 400 && standing < kCars; ++step) {
    run.Step();
    standing = 0;
    for (std::size_t i = 0; i < run.cars.size(); ++i) {
      AIDriver& d = *run.drivers[i];
      if (d.state == AIState::OnGridSpot) ++standing;
      // The grid lies before the start/finish line: the sector line
      // halfway round lets the cars look for their spots.
      if (d.lapDistance > 0.4f * lap && d.lapDistance < 0.6f * lap) races[i]->line1 = true;
    }
    // Each line in its grid order; the gaps along the middle of the lap.
    for (std::size_t i = 2; i < run.cars.size(); ++i) {
      if (Progress(run, i) > Progress(run, i - 2)) orderKept = false;
      const float at = run.drivers[i]->lapDistance;
      if (step % 20 == 0 && at > 0.3f * lap && at < 0.7f * lap) gaps.push_back(Distance(*run.cars[i], *run.cars[i - 2]));
    }
    for (std::size_t i = 1; i < run.cars.size(); i += 2) {
      const float at = run.drivers[i]->lapDistance;
      if (step % 20 == 0 && at > 0.3f * lap && at < 0.7f * lap)
        abreast.push_back(std::fabs(run.drivers[i]->lateral - run.drivers[i - 1]->lateral));
    }
  }
  EXPECT_TRUE(orderKept);
  ASSERT_FALSE(gaps.empty());
  // Settled at the car's length + 2 m, within 2 m, all the way along.
  const float settled = run.drivers[0]->carLength + 2.0f;
  EXPECT_NEAR(*std::min_element(gaps.begin(), gaps.end()), settled, 2.0f);
  EXPECT_NEAR(*std::max_element(gaps.begin(), gaps.end()), settled, 2.0f);
  // The two lines keep their lanes apart: two car widths and more between
  // the centres of cars side by side, never a sway into each other.
  ASSERT_FALSE(abreast.empty());
  EXPECT_GT(*std::min_element(abreast.begin(), abreast.end()), 2.0f * run.drivers[0]->carWidth);
  for (std::size_t i = 0; i < run.cars.size(); ++i) {
    SCOPED_TRACE(i);
    const Vector3 spot = run.db.gridTable[i].position;
    EXPECT_EQ(run.drivers[i]->state, AIState::OnGridSpot);
    EXPECT_LT(std::hypot(run.cars[i]->position.x - spot.x, run.cars[i]->position.z - spot.z), 1.0f);
  }
}

// A rolling lap with the safety car back on its spot (a fast rolling
// start): the first car of each line leads it at twice the formation speed.
// The outer of the two lanes goes the long way round the lap, about 28 m
// longer on Port Halloran, yet the front row must come to the line
// together for the green to fall, and every row stays two lanes wide.
TEST(FormationLine, TheFrontRowStaysLevelRoundARollingLapWithoutTheSafetyCar) {
  FormationLap formation("PortHalloran", 4, 2, AIState::FormationRolling);
  ASSERT_TRUE(formation.placed);
  DecidingField& run = formation.run;

  // A lap and a bit at twice the formation speed, once the cars are going.
  const int steps = static_cast<int>(40.0f * (run.db.lap_length / 40.0f + 15.0f));
  float frontRowApart = 0.0f;
  float leastAbreast = 1e9f;
  for (int step = 0; step < steps; ++step) {
    run.Step();
    if (step < 40 * 15) continue;
    frontRowApart = std::max(frontRowApart, std::fabs(Progress(run, 0) - Progress(run, 1)));
    for (std::size_t i = 1; i < run.cars.size(); i += 2)
      leastAbreast = std::min(leastAbreast, std::fabs(run.drivers[i]->lateral - run.drivers[i - 1]->lateral));
  }
  EXPECT_GT(run.drivers[0]->speed, 1.5f * run.field.formationSpeed);
  EXPECT_LT(frontRowApart, 10.0f);
  EXPECT_GT(leastAbreast, 2.0f * run.drivers[0]->carWidth);
}

TEST(CautionLine, TheFieldClosesUpSingleFileBehindTheSafetyCar) {
  constexpr std::int32_t kCars = 6;
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"));
  run.field.sessionPhase = 6;
  run.field.yellowState = 3;
  run.field.paceCarOut = true;
  run.field.formationSpeed = 15.0f;
  // Spread 120 m apart from the start of the lap; places by track order,
  // single file in the second line.
  LineOrder lines;
  for (std::int32_t id = 0; id < kCars; ++id) LineOrderControl::Insert(lines.second, id, 0.0f, true);
  std::vector<std::unique_ptr<LineRace>> races;
  const auto mainWaypointAt = [&run](float d) {
    const Waypoint* best = nullptr;
    for (const Waypoint& w : run.db.waypoints)
      if (w.branchId == 0 && (best == nullptr || std::fabs(w.scoreDistance - d) < std::fabs(best->scoreDistance - d)))
        best = &w;
    return best;
  };
  for (std::int32_t k = 0; k < kCars; ++k) {
    races.push_back(std::make_unique<LineRace>(lines, k, 10));
    const Waypoint* w = mainWaypointAt(200.0f + 120.0f * static_cast<float>(kCars - 1 - k));
    ASSERT_NE(w, nullptr);
    run.AddCar(*w, AIState::CautionSecondLine, races.back().get());
  }
  // The stand-in safety car drives at the formation speed 100 m ahead.
  const Waypoint* lead = mainWaypointAt(200.0f + 120.0f * static_cast<float>(kCars - 1) + 100.0f);
  ASSERT_NE(lead, nullptr);
  run.AddSafetyCar(*lead, AIState::FormationRolling);
  for (auto& d : run.drivers) d->PreparePerformanceAll();

  for (int step = 0; step < 40 * 150; ++step) run.Step();
  const AIDriver& safety = *run.drivers.back();
  // The leader close behind the safety car; every other car at its length
  // + 2 m (within 2 m) behind the car ahead of it; all in the caution line.
  EXPECT_GT(run.drivers[0]->LapGapTo(&safety), 0.0f);
  EXPECT_LT(run.drivers[0]->LapGapTo(&safety), 30.0f);
  for (std::size_t i = 0; i < kCars; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(run.drivers[i]->state, AIState::CautionSecondLine);
    EXPECT_EQ(run.drivers[i]->lineCode, 9);
    if (i == 0) continue;
    EXPECT_GT(run.drivers[i]->LapGapTo(run.drivers[i - 1].get()), 0.0f);
    EXPECT_NEAR(Distance(*run.cars[i], *run.cars[i - 1]), run.drivers[i - 1]->carLength + 2.0f, 2.0f);
  }
}

}  // namespace
