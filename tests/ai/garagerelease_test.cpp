// Letting parked computer cars out: traffic in the lane just behind a garage
// keeps its car in; otherwise cars go out spaced as the session runs on.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "foundation/base/randgenerator.h"
#include "racecontrol/pitstops/pitlanedrivers.h"
#include "racecontrol/pitstops/pitstops.h"
#include "racecontrol/rules/vehiclerules.h"
#include "racecontrolrig.h"
#include "sessionclockstub.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"

namespace {

// The drivers as the release reads them: each car's branch, state and
// speed, and its gap along the path from the waiting car (slot 0).
class LaneDrivers final : public PitLaneDrivers {
 public:
  struct Entry {
    Car car;
    float gap = 0.0f;
  };
  Car DriverOf(std::int32_t id) override { return cars[id].car; }
  float PathGap(std::int32_t /*carId*/, std::int32_t otherId) override { return cars[otherId].gap; }
  std::int32_t PlannedStopLap(std::int32_t /*id*/) override { return plannedLap; }
  std::map<std::int32_t, Entry> cars;
  std::int32_t plannedLap = 10;
};

class GarageRelease : public ::testing::Test {
 protected:
  GarageRelease() : savedType_(game.sessionType) {
    for (std::int32_t id = 0; id < DynMan::kSlots; ++id) dynMan.GetSlot(id)->SetId(id);
    randGenerator.Seed(1);
  }
  ~GarageRelease() override { game.sessionType = savedType_; }

  // The first `count` slots are the session's cars.
  void Field(std::int32_t count) {
    for (std::int32_t id = 0; id < count; ++id) {
      Slot& slot = *dynMan.GetSlot(id);
      slot.vehicle.SetHoldState(1, false);
      slot.entry.controlKind = 1;
    }
    dynMan.RebuildActiveList();
  }
  void InLane(std::int32_t id, LaneDrivers::Entry entry) {
    drivers.cars[id] = entry;
    pitStops.SetGarageOccupant(*dynMan.GetSlot(id), true);
  }
  Slot& Waiting() { return *dynMan.GetSlot(0); }

  RaceControlRig rig;
  LinkRegistration<SlotRulesFactory> rulesMakerLink{rig.rules};
  DynMan dynMan;
  SessionClockStub clock;
  LaneDrivers drivers;
  PitStops pitStops;

 private:
  std::int32_t savedType_;
  LinkRegistration<DynMan> dynManLink_{dynMan};
  LinkRegistration<Steward> stewardLink_{rig.steward};
  LinkRegistration<VidManService> clockLink_{clock};
  LinkRegistration<PitLaneDrivers> driversLink_{drivers};
};

TEST_F(GarageRelease, CarsComingDownTheLaneCloseBehindKeepItIn) {
  struct Case {
    const char* name;
    std::int32_t state;
    float speed;
    float gap;
    std::int32_t branch;
    bool mayLeave;
  };
  const Case cases[] = {
      {"moving 40 m behind", 9, 3.0f, -40.0f, 1, false},
      {"waiting in its box", 12, 3.0f, -40.0f, 1, true},
      {"waiting in its garage", 13, 3.0f, -40.0f, 1, true},
      {"crawling", 9, 1.5f, -40.0f, 1, true},
      {"60 m behind", 9, 3.0f, -60.0f, 1, true},
      {"ahead", 9, 3.0f, 10.0f, 1, true},
      {"back on the track", 6, 30.0f, -40.0f, 0, true},
  };
  game.sessionType = 10;
  Field(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pitStops.Restart();
    InLane(2, {{c.branch, c.state, c.speed}, c.gap});
    EXPECT_EQ(pitStops.MayLeaveGarage(Waiting()), c.mayLeave);
  }
  // A car back on the main track leaves the table.
  EXPECT_EQ(pitStops.Occupant(2), nullptr);
}

TEST_F(GarageRelease, EveryEntryIsScannedWhateverTheActiveCount) {
  game.sessionType = 10;
  Field(10);
  InLane(30, {{1, 9, 3.0f}, -40.0f});
  EXPECT_FALSE(pitStops.MayLeaveGarage(Waiting()));
  // Ids outside the table (the safety car's) are not kept.
  pitStops.SetGarageOccupant(*dynMan.GetSlot(DynMan::kSlots - 1), true);
  EXPECT_EQ(pitStops.Occupant(DynMan::kSlots - 1), nullptr);
}

TEST_F(GarageRelease, PaceFollowsTheSessionsProgress) {
  struct Case {
    const char* name;
    float now;
    std::int32_t garage;
    // Two asks in a row at the same time.
    std::array<bool, 2> answers;
  };
  // A 30 s practice session with one car: early on, the first four
  // garages draw their release (1 in 40, none in the first two draws);
  // farther garages and the last quarter release at once, then not again
  // for 18 s.
  const Case cases[] = {
      {"early, first garages", 1.0f, 2, {false, false}},
      {"early, far garage", 1.0f, 10, {true, false}},
      {"last quarter", 25.0f, 2, {true, false}},
  };
  game.sessionType = 1;
  Field(1);
  rig.steward.phaseStartTime = 0.0f;
  rig.steward.phaseDeadline = 30.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pitStops.Restart();
    randGenerator.Seed(1);
    clock.clock = c.now;
    Waiting().pitGroup = c.garage;
    EXPECT_EQ(pitStops.MayLeaveGarage(Waiting()), c.answers[0]);
    EXPECT_EQ(pitStops.MayLeaveGarage(Waiting()), c.answers[1]);
  }
  // Outside the races no car leaves within two laps of the lap limit.
  rig.steward.raceLapLimit = 2;
  pitStops.Restart();
  EXPECT_FALSE(pitStops.MayLeaveGarage(Waiting()));
}

}  // namespace
