// Cars in line on the generated Kestrel Ridge: a standing-start formation
// lap where every car follows the car two grid places ahead in its line,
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

TEST(FormationLine, EveryCarKeepsItsPlaceClosesUpAndStopsOnItsSpot) {
  constexpr std::int32_t kCars = 6;
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"));
  run.field.sessionPhase = 3;
  run.field.startType = 1;
  run.field.formationSpeed = 20.0f;
  // The grid's two lines: odd places in the first, even in the second.
  LineOrder lines;
  for (std::int32_t id = 0; id < kCars; ++id)
    LineOrderControl::Insert(id % 2 == 0 ? lines.first : lines.second, id, 0.0f, true);
  std::vector<std::unique_ptr<LineRace>> races;
  for (std::int32_t p = 1; p <= kCars; ++p) {
    races.push_back(std::make_unique<LineRace>(lines, p - 1, 3));
    const LocationEntry& spot = run.db.gridTable[static_cast<std::size_t>(p - 1)];
    const Waypoint* w = run.db.FindNearestWaypoint(spot.position, nullptr, true);
    ASSERT_NE(w, nullptr);
    run.AddCar(*w, AIState::FormationToLine, races.back().get());
    run.cars.back()->position = spot.position;
    run.cars.back()->yaw = spot.orientation.y;
  }
  for (auto& d : run.drivers) d->PreparePerformanceAll();
  const float lap = run.db.lap_length;

  std::vector<float> gaps;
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
  }
  EXPECT_TRUE(orderKept);
  ASSERT_FALSE(gaps.empty());
  // Settled at the car's length + 2 m, within 2 m, all the way along.
  const float settled = run.drivers[0]->carLength + 2.0f;
  EXPECT_NEAR(*std::min_element(gaps.begin(), gaps.end()), settled, 2.0f);
  EXPECT_NEAR(*std::max_element(gaps.begin(), gaps.end()), settled, 2.0f);
  for (std::size_t i = 0; i < run.cars.size(); ++i) {
    SCOPED_TRACE(i);
    const Vector3 spot = run.db.gridTable[i].position;
    EXPECT_EQ(run.drivers[i]->state, AIState::OnGridSpot);
    EXPECT_LT(std::hypot(run.cars[i]->position.x - spot.x, run.cars[i]->position.z - spot.z), 1.0f);
  }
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
