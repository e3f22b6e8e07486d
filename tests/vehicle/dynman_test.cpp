// The dynamics manager's clock, sub-rates and active list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dynmanfixture.h"

namespace {

using DynManTest = DynManFixture;

TEST_F(DynManTest, SixHundredFramesAtSixtyHertzRunEverySubRate) {
  Use(0, 0);
  Use(3, 1);
  dynMan.Restart();
  for (int frame = 1; frame <= 600; ++frame) {
    clock.clock = frame / 60.0;
    dynMan.Update();
  }
  EXPECT_EQ(dynMan.stepClock, 3600);
  EXPECT_EQ(dynMan.stepCount, 3600);
  // 40 Hz: the AI's decisions for two cars; 8 Hz: recovery of both; 2 Hz:
  // plugin scoring; 1 Hz: the AI car's once-a-second work.
  EXPECT_EQ(ai.updates, 2 * 400);
  EXPECT_EQ(profile.recoveryChecks, 2 * 80);
  EXPECT_EQ(parts.brakeUpdates, 80);
  EXPECT_EQ(net.scorings, 20);
  EXPECT_EQ(parts.wearUpdates, 10);
  EXPECT_EQ(race.ruleUpdates, 400);
  // The player's car runs every step, on the 40 Hz ones through the item step.
  EXPECT_EQ(parts.playerSteps, 3600);
  EXPECT_EQ(parts.playerStepsOnTick, 400);
  EXPECT_EQ(parts.bodyTicks, 400);
  EXPECT_EQ(net.fastTelemetry, 900);
}

TEST_F(DynManTest, AFrameRunsAtMost181Steps) {
  struct Case {
    const char* what;
    double start;
    double end;
    std::int32_t steps;
  };
  const Case cases[] = {
      {"a 1.0 s jump", 0.0, 1.0, 181},
      {"a jump later in the session", 2.0, 3.0, 181},
      {"under one step", 0.0, 1.0 / 400.0, 0},
      {"exactly one step", 0.0, 1.0 / 360.0 + 1e-12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dynMan.Restart();
    dynMan.SetStepClock(c.start);
    const std::int32_t before = dynMan.stepCount;
    const std::int32_t latencies = dynMan.latencyCounter;
    clock.clock = c.end;
    dynMan.Update();
    EXPECT_EQ(dynMan.stepCount - before, c.steps);
    EXPECT_EQ(dynMan.stepClock, static_cast<std::int32_t>(std::floor(c.end * 360.0)));
    EXPECT_EQ(dynMan.latencyCounter, latencies + 1);  // the latency filter runs anyway
  }
}

TEST_F(DynManTest, StepClockTakesAnyTimeWithoutUndefinedConversion) {
  struct Case {
    double seconds;
    std::int32_t clock;
  };
  const Case cases[] = {
      {1.0, 360},
      {-1.0 / 720.0, -1},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {1e300, std::numeric_limits<std::int32_t>::max()},
      {-1e300, std::numeric_limits<std::int32_t>::min()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
  };
  for (const Case& c : cases) {
    dynMan.SetStepClock(c.seconds);
    EXPECT_EQ(dynMan.stepClock, c.clock) << c.seconds;
  }
  // A clock far behind the session still runs at most 181 steps.
  dynMan.SetStepClock(-1e300);
  clock.clock = 1.0;
  dynMan.Update();
  EXPECT_EQ(dynMan.stepClock, 360);
}

TEST_F(DynManTest, ActiveListPutsTheUsedSlotsFirst) {
  Use(5, 1);
  Use(9, 1);
  Use(40, 0);
  EXPECT_EQ(dynMan.RebuildActiveList(), 3);
  const std::vector<std::int32_t> start = {5, 9, 40, 0, 1, 2, 3, 4, 6, 7, 8, 10};
  std::vector<std::int32_t> listed;
  for (std::size_t k = 0; k < start.size(); ++k) listed.push_back(dynMan.ListedSlotId(static_cast<std::int32_t>(k)));
  EXPECT_EQ(listed, start);
  EXPECT_EQ(dynMan.ListedSlotId(103), 103);
  EXPECT_EQ(dynMan.playerIndex, 2);
  EXPECT_EQ(dynMan.SetViewedVehicle(9), 1);
  // A slot not in the active part is found among the rest; one outside is not.
  EXPECT_EQ(dynMan.SetViewedVehicle(0), 3);
  EXPECT_EQ(dynMan.SetViewedVehicle(104), 104);
  EXPECT_EQ(dynMan.viewedIndex, 3);
}

TEST_F(DynManTest, IterationVisitsActiveSlotsThenTheSafetyCar) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> used;
    std::int32_t safetyCars;
    std::vector<std::int32_t> ids;
  };
  const Case cases[] = {
      {"nothing", {}, 0, {105, 105}},
      {"only the safety car", {}, 1, {104, 105, 105}},
      {"cars and the safety car", {2, 7}, 1, {2, 7, 104, 105, 105}},
      {"cars alone", {2, 7}, 0, {2, 7, 105, 105}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dynMan.ClearAllSlots();
    for (const std::int32_t id : c.used) Use(id, 1);
    dynMan.safetyCarCount = c.safetyCars;
    std::vector<std::int32_t> ids{dynMan.FirstActiveId()};
    while (ids.size() < c.ids.size()) ids.push_back(dynMan.NextActiveId());
    EXPECT_EQ(ids, c.ids);
  }
}

TEST_F(DynManTest, DrivingTimeGrowsOnlyWhileTheCarMoves) {
  Use(1, 1);
  Use(2, 1);
  profile.crashRecovery = 0;
  dynMan.Restart();
  SlotAt(1).vehicle.worldVelocity = {0.0f, 0.0f, -0.9f};
  SlotAt(2).vehicle.worldVelocity = {0.0f, 0.0f, -20.0f};
  clock.clock = 1.0 / 360.0;
  dynMan.Update();
  EXPECT_EQ(SlotAt(1).drivers[0].drivingTime, 0.0f);
  EXPECT_EQ(SlotAt(2).drivers[0].drivingTime, 0.125f);
  EXPECT_EQ(SlotAt(2).otherDrivenTime, 0.125f);
}

// The same field from the same start gives the same states bit for bit.
TEST_F(DynManTest, SameStartGivesTheSameStates) {
  const auto run = [&] {
    DynMan field;
    field.Enter();
    for (std::int32_t id = 0; id < 6; ++id) field.GetSlot(id)->vehicle.SetHoldState(id == 0 ? 0 : 1, false);
    field.SetPlayerVehicle(0);
    field.RebuildActiveList();
    field.Restart();
    for (std::int32_t id = 0; id < 6; ++id) field.GetSlot(id)->vehicle.SetForwardSpeed(20.0f + id);
    std::vector<float> states;
    for (int frame = 1; frame <= 240; ++frame) {
      clock.clock = frame / 60.0;
      field.Update();
    }
    for (std::int32_t id = 0; id < 6; ++id) {
      const Vehicle& car = field.GetSlot(id)->vehicle;
      states.insert(states.end(), {car.position.x, car.position.y, car.position.z, car.worldVelocity.z});
    }
    return states;
  };
  const std::vector<float> first = run();
  EXPECT_EQ(run(), first);
  EXPECT_NE(first[2], first[6]);  // the cars did move apart
}

}  // namespace
