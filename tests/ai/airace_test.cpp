// Computer cars driving on their own decisions: whole AI steps of many
// point-mass cars on a sample circuit repeat exactly, and the two precise
// stops (the grid spot after a formation lap, the pit box) end on the spot.
// The pit approach checks where the car stood just before it was put in
// its box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "ai/driver/driverrace.h"
#include "decidingfield.h"
#include "racingpack.h"
#include "statehash.h"
#include "waypointtext.h"

namespace {

// Steps the field until its slowest car has done two laps (at most six
// minutes) and hashes every command handed to the cars on the way.
std::uint64_t HashCommandsOverTwoLaps(DecidingField& run, int& slowestLaps) {
  StateHash hash;
  for (int step = 0; step < 40 * 60 * 6; ++step) {
    run.Step();
    for (const auto& car : run.cars) {
      hash.Add(car->steer);
      hash.Add(car->throttle);
      hash.Add(car->brake);
    }
    slowestLaps = *std::min_element(run.laps.begin(), run.laps.end());
    if (slowestLaps >= 2) break;
  }
  return hash.Value();
}

std::uint64_t RunField(std::uint32_t seed, int& slowestLaps) {
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"), seed);
  const std::int32_t count = run.db.waypointCount;
  for (int k = 0; k < 20; ++k) {
    Waypoint* w = run.db.GetWaypoint(k * 40 % count);
    if (w == nullptr || w->branchId != 0) continue;
    run.AddCar(*w, AIState::Racing);
  }
  for (auto& d : run.drivers) d->PreparePerformanceAll();
  return HashCommandsOverTwoLaps(run, slowestLaps);
}

// Twelve cars two abreast in rows 8 m apart, each at its own pace: every
// driver has cars beside, ahead and behind it from the start.
std::uint64_t RunPack(std::uint32_t seed, int& slowestLaps) {
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"), seed);
  Waypoint* start = nullptr;
  for (std::int32_t k = 0; k < run.db.waypointCount && start == nullptr; ++k) {
    Waypoint* w = run.db.GetWaypoint(k);
    if (w != nullptr && w->branchId == 0 && w->scoreDistance >= 400.0f) start = w;
  }
  if (start == nullptr) return 0;
  for (int k = 0; k < 12; ++k)
    AddRacingCar(run, *start, 8.0f * static_cast<float>(k / 2), k % 2 == 0 ? -1.5f : 1.5f,
                 0.9f + 0.1f * static_cast<float>((k * 5) % 12) / 11.0f);
  for (auto& d : run.drivers) d->PreparePerformanceAll();
  return HashCommandsOverTwoLaps(run, slowestLaps);
}

TEST(AIRace, APackRepeatsBitForBit) {
  int lapsA = 0;
  int lapsB = 0;
  const std::uint64_t a = RunPack(17, lapsA);
  const std::uint64_t b = RunPack(17, lapsB);
  EXPECT_GE(lapsA, 2);
  EXPECT_EQ(lapsA, lapsB);
  EXPECT_EQ(a, b);
}

TEST(AIRace, TwentyCarsRepeatBitForBit) {
  int lapsA = 0;
  int lapsB = 0;
  const std::uint64_t a = RunField(11, lapsA);
  const std::uint64_t b = RunField(11, lapsB);
  EXPECT_GE(lapsA, 2);
  EXPECT_EQ(lapsA, lapsB);
  EXPECT_EQ(a, b);
}

}  // namespace

namespace {

class FormationRace final : public DriverRace {
 public:
  std::int32_t GridPosition() const override { return grid; }
  bool FormationLine1() const override { return true; }
  std::int32_t RaceState() const override { return 3; }
  std::int32_t grid = 3;
};

// A straight loop of 100 waypoints 10 m apart with one grid spot: a branch
// of three waypoints leaving the path at waypoint 50, 1.5 m to its right,
// the spot at its end.
std::string GridLoopFile(TempFolder& folder, std::int32_t gridBranch) {
  std::vector<RecordText> records = StraightPath(100, 10.0f, true, 8.0f);
  const int first = static_cast<int>(records.size());
  records[50].branchNext = first;
  for (int k = 0; k < 3; ++k) {
    RecordText r;
    r.x = 1.5f;
    r.z = 505.0f + 10.0f * static_cast<float>(k);
    r.width = 4.0f;
    r.branch = gridBranch;
    r.prev = k == 0 ? 50 : first + k - 1;
    r.next = k < 2 ? first + k + 1 : first + k;
    records.push_back(r);
  }
  const std::string path = folder / "gridloop.aiw";
  WriteWholeFile(path, FileOf(records));
  return path;
}

TEST(AIRace, FormationCarStopsOnItsGridSpot) {
  TempFolder folder;
  FormationRace race;
  DecidingField run(GridLoopFile(folder, race.grid + 1));
  run.field.sessionPhase = 3;
  run.field.startType = 1;
  run.field.formationSpeed = 20.0f;
  run.AddCar(*run.db.GetWaypoint(5), AIState::Idle, &race);
  AIDriver& d = *run.drivers[0];
  d.PreparePerformanceAll();
  d.ResetPathState(-1);
  ASSERT_EQ(d.state, AIState::FormationToGridSpot);
  ASSERT_NE(d.gridWaypoint, nullptr);
  const Vector3 spot = d.gridWaypoint->linePoint;
  for (int step = 0; step < 40 * 120 && d.state != AIState::OnGridSpot; ++step) run.Step();
  // Standing on the spot, the car holds the brake.
  for (int k = 0; k < 80; ++k) run.Step();
  const Vector3 p = run.cars[0]->position;
  EXPECT_EQ(d.state, AIState::OnGridSpot);
  EXPECT_LT(std::hypot(p.x - spot.x, p.z - spot.z), 0.5f);
  EXPECT_EQ(run.cars[0]->speed, 0.0f);
}

class PitRace final : public DriverRace {
 public:
  Vector3 PitSpot() const override { return spot; }
  Vector3 spot;
};

// A straight loop with a pit lane 8 m to its left from waypoint 40 to 70;
// the car's box is the pit lane's 16th waypoint.
TEST(AIRace, PitApproachStopsInTheBox) {
  TempFolder folder;
  std::vector<RecordText> records = StraightPath(100, 10.0f, true, 8.0f);
  const int pitFirst = static_cast<int>(records.size());
  AddPitLane(records, 40, 70, 28, 10.0f);
  const std::string path = folder / "pitloop.aiw";
  WriteWholeFile(path, FileOf(records));
  DecidingField run(path);
  run.field.pitLaneSpeedLimit = 16.0f;
  PitRace race;
  run.AddCar(*run.db.GetWaypoint(5), AIState::Racing, &race);
  AIDriver& d = *run.drivers[0];
  Waypoint* box = run.db.GetWaypoint(pitFirst + 15);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->branchId, 1);
  d.garageWaypoint = box;
  d.garagePitLane = 1;
  race.spot = box->position;
  d.PreparePerformanceAll();
  for (int k = 0; k < 40; ++k) run.Step();
  d.RequestPitStop();
  ASSERT_EQ(d.state, AIState::ToPitEntry);
  Vector3 before = run.cars[0]->position;
  for (int step = 0; step < 40 * 120 && d.state != AIState::InPitBox; ++step) {
    before = run.cars[0]->position;
    run.Step();
  }
  ASSERT_EQ(d.state, AIState::InPitBox);
  // Full brake from half a metre before the box at the speed planned for
  // it: the car stops a few tenths beyond that.
  EXPECT_LT(std::hypot(before.x - box->position.x, before.z - box->position.z), 0.75f);
  EXPECT_EQ(d.pitApproach, 0);
}

}  // namespace
