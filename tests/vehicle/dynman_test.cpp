// The dynamics manager's clock, sub-rates and active list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dynmanfixture.h"

namespace {

using DynManTest = DynManFixture;

// The session's slot assignment as the player file would make it: control
// kinds for some slots, and the calls in their order.
class SessionProfile : public RecordingProfile {
 public:
  explicit SessionProfile(DynMan& dynMan) : dynMan_(dynMan) {}
  void SetupSeasonSlots() override {
    calls.emplace_back("season slots");
    for (const auto& [id, kind] : kinds) dynMan_.GetSlot(id)->vehicle.SetHoldState(kind, false);
  }
  void AssignOpponentsToSlots() override { calls.emplace_back("opponents"); }
  void AssignGridPositions() override { calls.emplace_back("grid"); }
  void RenumberPlaces() override { calls.emplace_back("renumber"); }
  std::int32_t QualifyingSessionCount() override { return qualifyingSessions; }
  void RecordSessionResult() override { calls.emplace_back("record"); }

  std::vector<std::pair<std::int32_t, std::int32_t>> kinds;
  std::int32_t qualifyingSessions = 0;
  std::vector<std::string> calls;

 private:
  DynMan& dynMan_;
};

// Which rules records were cleared and whose physics was released.
class SessionRaceControl : public RecordingRaceControl {
 public:
  void ClearRules(Slot& slot) override {
    cleared.push_back(slot.Id());
    RecordingRaceControl::ClearRules(slot);
  }
  std::vector<std::int32_t> cleared;
};

class SessionParts : public RecordingParts {
 public:
  using RecordingParts::RecordingParts;
  void ReleasePlayerPhysics(Vehicle& vehicle) override { released.push_back(&vehicle); }
  std::vector<const Vehicle*> released;
};

class DynManSessionTest : public DynManFixture {
 protected:
  std::vector<std::int32_t> ActiveIds() const {
    std::vector<std::int32_t> ids;
    for (std::int32_t k = 0; k < dynMan.activeCount; ++k) ids.push_back(dynMan.ListedSlotId(k));
    return ids;
  }

  SessionProfile session{dynMan};
  LinkRegistration<VehicleProfile> sessionLink{session};
  SessionRaceControl rules;
  LinkRegistration<VehicleRaceControl> rulesLink{rules};
  SessionParts sessionParts{dynMan};
  LinkRegistration<VehicleParts> sessionPartsLink{sessionParts};
};

// Init by game mode: which cars of the last session are let go, where the
// slots start, whether there is a safety car, and how the grid is made.
TEST_F(DynManSessionTest, InitMakesTheFieldOfTheGameMode) {
  struct Case {
    const char* name;
    std::int32_t mode;
    std::int32_t qualifyingSessions;
    std::int32_t safetyCarsBefore;
    std::int32_t safetyCars;
    std::vector<std::int32_t> active;  // the old field is slots 7 and 9
    bool numbered;                     // start positions 1, 2, ... by slot
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"practice", 1, 0, 1, 0, {2, 5, 6}, true, {"season slots", "opponents", "grid"}},
      {"quick race", 2, 0, 0, 1, {2, 5, 6}, true, {"season slots", "opponents", "grid"}},
      {"grand prix after qualifying", 3, 2, 0, 1, {2, 5, 6}, true, {"season slots", "opponents", "renumber"}},
      {"grand prix without qualifying", 3, 0, 0, 1, {2, 5, 6}, true, {"season slots", "opponents", "grid"}},
      {"championship", 4, 0, 0, 1, {2, 5, 6, 7, 9}, false, {"season slots", "opponents", "grid"}},
      {"replay", 6, 0, 0, 0, {2, 5, 6, 7, 9}, true, {"season slots", "opponents", "grid"}},
      {"replay with a safety car", 6, 0, 1, 1, {2, 5, 6, 7, 9}, true, {"season slots", "opponents", "grid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dynMan.Enter();
    for (std::int32_t id = 0; id < DynMan::kRaceSlots; ++id) SlotAt(id).entry.startPosition = 0;
    Use(7, 1);
    Use(9, 1);
    session.gameMode = c.mode;
    session.qualifyingSessions = c.qualifyingSessions;
    session.kinds = {{2, 1}, {5, 1}, {6, 1}};
    session.calls.clear();
    dynMan.safetyCarCount = c.safetyCarsBefore;
    dynMan.telemetrySpecState = 1;

    ASSERT_EQ(dynMan.Init(), 0);
    EXPECT_EQ(session.calls, c.calls);
    EXPECT_EQ(ActiveIds(), c.active);
    EXPECT_EQ(dynMan.safetyCarCount, c.safetyCars);
    EXPECT_EQ(SlotAt(50).entry.startPosition, c.numbered ? 51 : 0);
    for (const std::int32_t id : c.active) EXPECT_EQ(SlotAt(id).isSafetyCar, 0) << id;
    if (c.safetyCars == 1) {
      const Slot& safetyCar = SlotAt(DynMan::kSafetyCarId);
      EXPECT_EQ(safetyCar.isSafetyCar, 1);
      EXPECT_EQ(safetyCar.pitGroup, 51);
      EXPECT_EQ(safetyCar.garageSpot, 0);
      EXPECT_EQ(safetyCar.entry.startPosition, DynMan::kSafetyCarId);
    }
    EXPECT_EQ(dynMan.telemetrySpecState, 2);
  }
}

// The local player's car of the last session stays the viewed and the
// player's car in a championship; otherwise slot 0 is until the field is made.
TEST_F(DynManSessionTest, InitFindsThePlayerOrTakesSlotZero) {
  Use(4, 1);
  Use(8, 0);
  session.gameMode = 4;
  ASSERT_EQ(dynMan.Init(), 0);
  EXPECT_EQ(dynMan.PlayerSlot(), &SlotAt(8));
  EXPECT_EQ(dynMan.ViewedSlot(), &SlotAt(8));
  EXPECT_EQ(dynMan.playerIndex, 1);

  session.gameMode = 2;
  ASSERT_EQ(dynMan.Init(), 0);
  EXPECT_EQ(dynMan.PlayerSlot(), &SlotAt(0));
  EXPECT_EQ(dynMan.ViewedSlot(), &SlotAt(0));
}

// Slots the menus cleared keep their cars: only a championship's practice
// renumbers its places.
TEST_F(DynManSessionTest, ClearedSlotsAreNotFilledAgain) {
  struct Case {
    std::int32_t mode;
    std::int32_t sessionType;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {2, 1, {}}, {4, 1, {"renumber"}}, {4, 4, {"renumber"}}, {4, 5, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", session " << c.sessionType);
    dynMan.ClearAllSlots();
    ASSERT_TRUE(dynMan.slotsCleared);
    session.gameMode = c.mode;
    session.kinds = {{3, 1}};
    session.calls.clear();
    game.sessionType = c.sessionType;
    ASSERT_EQ(dynMan.Init(), 0);
    EXPECT_EQ(session.calls, c.calls);
    EXPECT_EQ(dynMan.activeCount, 0);
    dynMan.Post();
    EXPECT_FALSE(dynMan.slotsCleared);
  }
}

// Post lets every car of the session go, clears every rules record and
// records the result outside a championship.
TEST_F(DynManSessionTest, PostEmptiesTheField) {
  struct Case {
    std::int32_t mode;
    std::vector<std::string> calls;
  };
  const Case cases[] = {{2, {"record"}}, {4, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    session.gameMode = c.mode;
    session.kinds = {{1, 0}, {3, 1}, {4, 1}};
    dynMan.Enter();
    ASSERT_EQ(dynMan.Init(), 0);
    dynMan.SetPlayerVehicle(1);
    ASSERT_EQ(dynMan.activeCount, 3);
    ASSERT_EQ(dynMan.safetyCarCount, 1);
    session.calls.clear();
    rules.cleared.clear();
    sessionParts.released.clear();

    dynMan.Post();
    EXPECT_EQ(session.calls, c.calls);
    EXPECT_EQ(dynMan.activeCount, 0);
    EXPECT_EQ(dynMan.safetyCarCount, 0);
    for (const std::int32_t id : {1, 3, 4, static_cast<int>(DynMan::kSafetyCarId)})
      EXPECT_EQ(SlotAt(id).ControlKind(), -1) << id;
    // Last, the rules record of every slot, in slot order.
    ASSERT_GE(rules.cleared.size(), static_cast<std::size_t>(DynMan::kSlots));
    const std::vector<std::int32_t> last(rules.cleared.end() - DynMan::kSlots, rules.cleared.end());
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) EXPECT_EQ(last[static_cast<std::size_t>(id)], id);
    ASSERT_FALSE(sessionParts.released.empty());
    EXPECT_EQ(sessionParts.released.back(), &SlotAt(1).vehicle) << "the player's physics go last";
    EXPECT_EQ(dynMan.FirstActiveId(), DynMan::kEndOfList);
  }
}

TEST_F(DynManTest, SixHundredFramesAtSixtyHertzRunEverySubRate) {
  Use(0, 0);
  Use(3, 1);
  dynMan.Restart();
  // The AI car's hot brakes cool at 8 Hz.
  SlotAt(3).vehicle.upkeep.brakeTemperature.fill(600.0f);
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
  EXPECT_LT(SlotAt(3).vehicle.upkeep.brakeTemperature[0], 600.0f);
  EXPECT_EQ(SlotAt(0).vehicle.upkeep.brakeTemperature[0], VehicleUpkeep{}.brakeTemperature[0]) << "not the player's";
  EXPECT_EQ(net.Scorings(), 20);
  EXPECT_GT(SlotAt(3).vehicle.lastTableRebuild, -1e30f);
  EXPECT_EQ(race.ruleUpdates, 400);
  // The player's car runs every step, on the 40 Hz ones through the item step.
  EXPECT_EQ(parts.playerSteps, 3600);
  EXPECT_EQ(parts.playerStepsOnTick, 400);
  EXPECT_EQ(parts.bodyTicks, 400);
  EXPECT_EQ(net.FastTelemetry(), 900);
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
