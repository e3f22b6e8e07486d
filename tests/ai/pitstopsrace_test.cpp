// A race with pit stops: twenty point-mass computer cars on Kestrel Ridge,
// twenty laps, each driver with two stops planned by the season race. The
// test stands in for the pit crew: a car stopped in its box is serviced
// (the tank filled to the fuel its driver planned for the stop) and sent
// on. A tank does not last the race, so a missed stop runs a car dry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ai/states/aistate.h"
#include "foundation/datatree/datatree.h"
#include "ownboxrace.h"
#include "racingpack.h"

namespace {

constexpr int kCars = 20;
constexpr int kLaps = 20;
constexpr int kStepsPerSecond = 40;
// Seconds a service takes.
constexpr float kServiceTime = 8.0f;
// A full tank lasts twelve laps; the drivers plan a little more a lap.
constexpr float kTankLaps = 12.0f;

// One car's race as the driver sees it, its pit box and the crew's record.
class CrewedRace final : public OwnBoxRace {
 public:
  CrewedRace(const DecidingField& run, std::size_t id, std::int32_t box)
      : OwnBoxRace(run.db, box), run_(run), id_(id), name_("Driver " + std::to_string(id)) {}
  std::int32_t LapsCompleted() const override { return run_.laps[id_]; }
  const char* DriverName() const override { return name_.c_str(); }
  std::int32_t PitBoxStatus() const override { return run_.drivers[id_]->state == AIState::InPitBox ? 1 : 0; }
  void SetPitMenuFuel(float fuel) override { menuFuel = fuel; }
  void RecordStopLap(std::int32_t lap) override { stopLaps.push_back(lap); }

  float menuFuel = 0.0f;
  std::vector<std::int32_t> stopLaps;
  // When the car's service began; below 0 while none runs.
  float serviceFrom = -1.0f;

 private:
  const DecidingField& run_;
  std::size_t id_;
  std::string name_;
};

// The crew of car i: a service begins when the car stands in its box and
// ends kServiceTime later with the tank filled and the car released.
void Service(DecidingField& run, CrewedRace& race, std::size_t i) {
  AIDriver& d = *run.drivers[i];
  KinematicCar& car = *run.cars[i];
  if (d.state != AIState::InPitBox) return;
  if (race.serviceFrom < 0.0f) {
    race.serviceFrom = run.field.now;
    d.PlanPitFuel();
    return;
  }
  if (run.field.now - race.serviceFrom < kServiceTime) return;
  car.fuel = std::clamp(race.menuFuel, car.fuel, car.tankCapacity);
  d.FinishPitStop();
  race.pitState = 0;
  race.serviceFrom = -1.0f;
  d.HandleEvent(AIEvent::PitCrewDone);
}

TEST(PitStopsRace, TwentyCarsMakeEveryPlannedStopAndFinishTwentyLaps) {
  DecidingField run(DecidingField::SampleCircuit("KestrelRidge"), 5);
  run.field.sessionType = 10;
  run.field.raceLaps = kLaps;
  run.field.raceSeconds = 0.0f;
  // Two stops each; the two cars of a box three laps apart (a car whose
  // box-mate stands in the box as it reaches the line comes in a lap later).
  DataTree tree;
  DataNode* season = tree.AddChild("KestrelRidge", nullptr, "test", nullptr);
  DataNode* strategies = tree.AddChild("PitStopStrategies", nullptr, nullptr, season);
  const std::vector<std::int32_t> planA{5, 12};
  const std::vector<std::int32_t> planB{8, 15};
  for (int i = 0; i < kCars; ++i)
    tree.AddChild(("Driver " + std::to_string(i)).c_str(), i % 2 == 0 ? "2 - 5,12" : "2 - 8,15", nullptr, strategies);
  run.field.seasonRace = season;

  Waypoint* start = nullptr;
  for (std::int32_t k = 0; k < run.db.waypointCount && start == nullptr; ++k) {
    Waypoint* w = run.db.GetWaypoint(k);
    if (w != nullptr && w->branchId == 0 && w->scoreDistance >= 400.0f) start = w;
  }
  ASSERT_NE(start, nullptr);
  const float fuelPerMetre = 1.0f / run.db.lap_length;
  std::vector<std::unique_ptr<CrewedRace>> races;
  for (int k = 0; k < kCars; ++k) {
    const std::int32_t id = AddRacingCar(run, *start, 8.0f * static_cast<float>(k / 2), k % 2 == 0 ? -1.5f : 1.5f, 1.0f);
    const auto i = static_cast<std::size_t>(id);
    races.push_back(std::make_unique<CrewedRace>(run, i, k / 2 + 1));
    KinematicCar& car = *run.cars[i];
    car.fuelPerMetre = fuelPerMetre;
    car.lapsPerFuel = 1.0f;
    car.tankCapacity = kTankLaps;
    AIDriver& d = *run.drivers[i];
    d.SetRace(races.back().get());
    // The session's start: the plan, the box and a tank as full as it goes.
    d.ResetForSession(true);
    d.InitForControl();
    d.SetState(AIState::Racing);
    d.personality.speedFactor = d.personality.baseSpeed = 0.95f + 0.05f * static_cast<float>((k * 7) % kCars) / kCars;
    d.personality.composureRate = 0.0f;
    ASSERT_EQ(d.plannedStopCount, 2) << k;
    ASSERT_FLOAT_EQ(car.fuel, kTankLaps) << k;
  }
  for (auto& d : run.drivers) d->PreparePerformanceAll();

  std::vector<float> leastFuel(kCars, kTankLaps);
  const int limit = kStepsPerSecond * 60 * 60;
  int step = 0;
  for (; step < limit; ++step) {
    run.Step();
    bool all = true;
    for (std::size_t i = 0; i < races.size(); ++i) {
      Service(run, *races[i], i);
      if (run.laps[i] < kLaps) leastFuel[i] = std::min(leastFuel[i], run.cars[i]->fuel);
      all = all && run.laps[i] >= kLaps;
    }
    if (all) break;
  }
  EXPECT_LT(step, limit) << "not every car finished";
  for (std::size_t i = 0; i < races.size(); ++i) {
    SCOPED_TRACE("car " + std::to_string(i));
    EXPECT_EQ(races[i]->stopLaps, i % 2 == 0 ? planA : planB);
    EXPECT_GT(leastFuel[i], 0.0f);
    EXPECT_GE(run.laps[i], kLaps);
  }
}

}  // namespace
