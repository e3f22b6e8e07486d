// The pit strategy: the plan of a session's stops made at its start, the
// season race's values it reads, and the decisions that read the car's fuel.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "ai/aidriver.h"
#include "ai/driver/driverfield.h"
#include "ai/driver/driverrace.h"
#include "ai/strategy/pitplan.h"
#include "foundation/datatree/datanode.h"
#include "foundation/datatree/datatree.h"
#include "ai/driver/drivercar.h"

namespace {

constexpr float kFuelPerLap = 2.0f;

PitPlanInput RaceOf(std::int32_t laps, const char* strategy) {
  PitPlanInput in;
  in.sessionType = 10;
  in.raceLaps = laps;
  in.fuelPerLap = kFuelPerLap;
  in.strategy = strategy;
  return in;
}

PitPlan Plan(const PitPlanInput& in, std::uint32_t seed = 1) {
  RandGenerator rand;
  rand.Seed(seed);
  return MakePitPlan(in, rand);
}

TEST(PitPlan, WindowIsTheSeasonsOneLapEitherWay) {
  PitPlanInput in = RaceOf(40, "");
  in.window = 20;
  std::set<std::int32_t> windows;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) windows.insert(Plan(in, seed).window);
  EXPECT_EQ(windows, (std::set<std::int32_t>{19, 20, 21}));
  // Fuel or tyres used at another rate than the season's: no window.
  in.tyreWearMultiplier = 2;
  EXPECT_EQ(Plan(in).window, -1);
  in.tyreWearMultiplier = 1;
  in.window = -1;
  EXPECT_EQ(Plan(in).window, -1);
}

TEST(PitPlan, DriversStrategyGivesStopsAndTheirFuel) {
  struct Case {
    const char* text;
    std::int32_t raceLaps;
    std::int32_t fuelMultiplier;
    std::int32_t count;
    std::array<std::int32_t, 3> laps;
    // Fuel of the planned stops in laps of fuel.
    std::array<float, 2> fuelLaps;
  };
  constexpr float kNone = 9999.9f / kFuelPerLap;
  const Case cases[] = {
      {"2 - 15,30", 40, 1, 2, {15, 30, 40}, {15.0f, 10.0f}},
      // 30 lies within five laps of the end: that stop is dropped.
      {"2 - 15,30", 33, 1, 1, {15, 33, 33}, {18.0f, kNone}},
      // Fuel used at double rate: the stops come twice as early.
      {"2 - 15,30", 40, 2, 2, {7, 15, 40}, {8.0f, 25.0f}},
      // No fuel used at all: the laps stand as written.
      {"2 - 15,30", 40, 0, 2, {15, 30, 40}, {15.0f, 10.0f}},
      // Another first character than 1..4 means four stops.
      {"x - 5,10,15,20", 40, 1, 4, {5, 10, 15}, {5.0f, 5.0f}},
      // Too short, or a lap that does not read: the stops up to it.
      {"2", 40, 1, 0, {40, 40, 40}, {kNone, kNone}},
      {"2 -", 40, 1, 0, {40, 40, 40}, {kNone, kNone}},
      {"2 - 15,zz", 40, 1, 1, {15, 40, 40}, {25.0f, kNone}},
      {"2 - -3,20", 40, 1, 0, {40, 40, 40}, {kNone, kNone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.raceLaps));
    PitPlanInput in = RaceOf(c.raceLaps, c.text);
    in.fuelMultiplier = c.fuelMultiplier;
    const PitPlan plan = Plan(in);
    EXPECT_EQ(plan.count, c.count);
    for (std::size_t k = 0; k < c.laps.size(); ++k) EXPECT_EQ(plan.laps[k], c.laps[k]) << k;
    for (std::size_t k = 0; k < c.fuelLaps.size(); ++k) EXPECT_FLOAT_EQ(plan.fuel[k], c.fuelLaps[k] * kFuelPerLap) << k;
  }
}

TEST(PitPlan, FortyFiveMinuteRaceStopsOnceBetweenLapsTenAndEighteen) {
  PitPlanInput in = RaceOf(40, "2 - 15,30");
  in.raceSeconds = 2700.0f;
  std::set<std::int32_t> laps;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    const PitPlan plan = Plan(in, seed);
    ASSERT_EQ(plan.count, 1);
    EXPECT_EQ(plan.laps[1], 40);
    laps.insert(plan.laps[0]);
  }
  EXPECT_EQ(*laps.begin(), 10);
  EXPECT_EQ(*laps.rbegin(), 18);
  EXPECT_EQ(laps.size(), 9u);
}

TEST(PitPlan, StartFuelCoversTheRaceAndTwoLaps) {
  PitPlanInput in = RaceOf(40, "");
  EXPECT_FLOAT_EQ(Plan(in).startFuel, 42.0f * kFuelPerLap);
  // A formation lap is fuelled as well.
  in.formationLaps = 1;
  EXPECT_FLOAT_EQ(Plan(in).startFuel, 43.0f * kFuelPerLap);
  // A timed race has no lap limit: the most fuel there is, never a wrapped
  // (negative) lap count.
  in.raceLaps = std::numeric_limits<std::int32_t>::max();
  EXPECT_GT(Plan(in).startFuel, 1e9f);
  in.raceLaps = 40;
  in.formationLaps = 0;
  in.fuelMultiplier = 0;
  EXPECT_FLOAT_EQ(Plan(in).startFuel, 1.0f);
  // Fuel and tyres both unused: no stops at all.
  in.strategy = "2 - 15,30";
  in.tyreWearMultiplier = 0;
  EXPECT_EQ(Plan(in).count, 0);
  // Outside the races the first run sets it; qualifying runs are short.
  in = RaceOf(40, "");
  in.sessionType = 7;
  const PitPlan qualifying = Plan(in);
  EXPECT_EQ(qualifying.count, 1);
  EXPECT_EQ(qualifying.laps[0], 3);
  EXPECT_FLOAT_EQ(qualifying.startFuel, 5.0f * kFuelPerLap);
}

TEST(PitPlan, SeasonValuesAreCheckedInRange) {
  struct Case {
    const char* window;
    std::int32_t expected;
  };
  for (const Case c : {Case{"20", 20}, Case{"0", -1}, Case{"laps", -1}, Case{"100000", -1}}) {
    SCOPED_TRACE(c.window);
    DataTree tree;
    DataNode* race = tree.AddChild("KestrelRidge", nullptr, "test", nullptr);
    tree.AddChild("PitWindow", c.window, nullptr, race);
    DataNode* strategies = tree.AddChild("PitStopStrategies", nullptr, nullptr, race);
    tree.AddChild("Petra Holm", "2 - 13,27", nullptr, strategies);
    PitPlanInput in;
    ReadSeasonPitValues(race, "petra holm", in);
    EXPECT_EQ(in.window, c.expected);
    EXPECT_EQ(in.strategy, "2 - 13,27");
    ReadSeasonPitValues(race, "Astrid Kjell", in);
    EXPECT_EQ(in.strategy, "");
  }
  PitPlanInput in;
  ReadSeasonPitValues(nullptr, "Petra Holm", in);
  EXPECT_EQ(in.window, -1);
}

// A car standing with a tank; only its fuel is looked at.
class FuelledCar final : public DriverCar {
 public:
  Vector3 Position() const override { return {}; }
  Vector3 Velocity() const override { return {}; }
  float Yaw() const override { return 0.0f; }
  float SteerLock() const override { return 0.35f; }
  float AICornerSpeed(float, float) const override { return 50.0f; }
  float AISpeedLookup(float, const Vector3&, float, float) const override { return 50.0f; }
  float AICornerLimit(float, float, const Vector3&, float, float) const override { return 10.0f; }
  float Fuel() const override { return fuel; }
  float TankCapacity() const override { return capacity; }
  float LapsPerFuel() const override { return lapsPerFuel; }
  float fuel = 10.0f;
  float capacity = 100.0f;
  float lapsPerFuel = 0.5f;
};

class RequestRace final : public DriverRace {
 public:
  std::int32_t PitState() const override { return pitState; }
  void SetPitState(std::int32_t s) override { pitState = s; }
  std::int32_t LapsCompleted() const override { return laps; }
  std::int32_t pitState = 0;
  std::int32_t laps = 0;
};

// A computer driver in a race of `raceLaps` laps, its car fuelled for all
// of them (one lap a unit), running its lap; the tests change what they look at.
struct RacingDriver {
  explicit RacingDriver(std::int32_t raceLaps) {
    field.sessionType = 10;
    field.raceLaps = raceLaps;
    car.fuel = 100.0f;
    car.lapsPerFuel = 1.0f;
    driver.SetVehicle(&car, &field);
    driver.SetRace(&race);
    driver.SetState(6);
  }
  RacingDriver(const RacingDriver&) = delete;
  RacingDriver& operator=(const RacingDriver&) = delete;

  DriverField field;
  FuelledCar car;
  RequestRace race;
  AIDriver driver;
};

TEST(PitStrategyDecisions, FuelAndTankLaps) {
  struct Case {
    float fuel;
    float lapsPerFuel;
    std::int32_t fuelMultiplier;
    std::int32_t fuelLaps;
    std::int32_t tankLaps;
  };
  const Case cases[] = {
      {10.0f, 0.5f, 1, 4, 49},
      // Fuel that is not used up, or a car that cannot tell: no limit.
      {10.0f, 0.5f, 0, 100, 100},
      {10.0f, 0.0f, 1, 100, 100},
  };
  for (const Case& c : cases) {
    DriverField field;
    field.fuelMultiplier = c.fuelMultiplier;
    FuelledCar car;
    car.fuel = c.fuel;
    car.lapsPerFuel = c.lapsPerFuel;
    AIDriver d;
    d.SetVehicle(&car, &field);
    EXPECT_EQ(d.FuelLaps(), c.fuelLaps);
    EXPECT_EQ(d.TankLaps(), c.tankLaps);
  }
}

TEST(PitStrategyDecisions, CautionCallsInForFuelUnlessTheTankLastsUnderALap) {
  struct Case {
    float fuel;
    float capacity;
    bool requested;
  };
  const Case cases[] = {
      // One lap of fuel left, five in a full tank: come in now.
      {3.0f, 11.0f, true},
      // Plenty of fuel, a tank that lasts less than a lap: nothing to work
      // out, and no stop.
      {3.0f, 0.3f, false},
      {50.0f, 100.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    RacingDriver r(20);
    r.car.fuel = c.fuel;
    r.car.capacity = c.capacity;
    r.car.lapsPerFuel = 0.5f;
    r.driver.CheckPitUnderCaution();
    EXPECT_EQ(r.race.pitState, c.requested ? 1 : 0);
  }
}

TEST(PitStrategyDecisions, PlannedStopAndWindowAtTheLine) {
  struct Case {
    std::int32_t laps;
    std::int32_t window;
    bool requested;
  };
  // A planned stop at lap 15 of 40, or a window of 10 laps; fuel for the
  // whole race.
  const Case cases[] = {{14, -1, false}, {15, -1, true}, {8, 10, false}, {9, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.laps);
    RacingDriver r(40);
    r.race.laps = c.laps;
    r.driver.pitWindow = c.window;
    r.driver.plannedStopCount = c.window == -1 ? 1 : 0;
    r.driver.plannedStops[0].lap = c.window == -1 ? 15 : 40;
    r.driver.plannedStops[1].lap = 40;
    r.car.fuel = c.window == -1 ? 100.0f : 5.0f;
    r.driver.CheckPitAtLine();
    EXPECT_EQ(r.race.pitState, c.requested ? 1 : 0);
  }
}

TEST(PitStrategyDecisions, EachPlannedStopIsMadeOnce) {
  struct Case {
    const char* name;
    std::int32_t plannedStops;
    // The planned-stop index after the stop at lap 3.
    std::int32_t indexAfter;
  };
  const Case cases[] = {
      // The last (here the only) planned stop moves the plan on like any other.
      {"the last planned stop", 1, 1},
      // A stop beyond the plan leaves it where it was.
      {"a stop beyond the plan", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RacingDriver r(8);
    RequestRace& race = r.race;
    AIDriver& d = r.driver;
    race.laps = 3;
    d.plannedStopCount = c.plannedStops;
    d.plannedStops[0].lap = c.plannedStops > 0 ? 3 : 8;
    d.plannedStops[1].lap = 8;
    d.PlanPitFuel();
    d.FinishPitStop();
    EXPECT_EQ(d.plannedStopIndex, c.indexAfter);
    // Back out: the next lines call the car in for nothing more.
    race.pitState = 0;
    for (race.laps = 4; race.laps < 8; ++race.laps) {
      d.CheckPitAtLine();
      EXPECT_EQ(race.pitState, 0) << "after lap " << race.laps;
    }
  }
}

}  // namespace
