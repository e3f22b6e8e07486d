// The cockpit's race values as the plain in-race display link gives them
// from race control's standings and session: the lap limit, the standings
// window with gaps, the cars either side, the leader, the clock, the
// warnings, the fuel's laps and the next planned stop; and which pages a
// car's displays show by who drives it.
#include "vehiclegfx/cockpitdisplaylink.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>

#include "app/game.h"
#include "foundation/base/link.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/plugins/pluginracecontrol.h"
#include "vehicle/slots/slot.h"
#include "vehicle/slots/slotpitfactory.h"
#include "vehiclegfx/cockpit.h"
#include "vehiclegfx/cockpittexts.h"

namespace {

// Race control as the test sets it: a session and each slot's standing.
class FakeRaceControl final : public PluginRaceControl {
 public:
  PluginSessionState Session() override { return session; }
  PluginCarStanding Standing(const Slot& slot) override { return standings[slot.Id()]; }
  PluginSessionState session;
  std::map<std::int32_t, PluginCarStanding> standings;
};

// Pit records whose plans hold the stop the test sets per slot.
class PlannedPit final : public SlotPit {
 public:
  std::int32_t NextPlannedStopLap() const override { return lap; }
  std::int32_t lap = -1;
};
class PlannedPits final : public SlotPitFactory {
 public:
  std::unique_ptr<SlotPit> Make(Slot& slot) override {
    auto pit = std::make_unique<PlannedPit>();
    made[&slot] = pit.get();
    return pit;
  }
  std::map<const Slot*, PlannedPit*> made;
};

class CockpitDisplayLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousSession_ = game.sessionType;
    game.sessionType = 10;  // a race
    race_.session.sessionTime = 500.0;
    race_.session.phase = 5;
    race_.session.lapLimit = 20;
  }
  void TearDown() override { game.sessionType = previousSession_; }

  // Cars in slots 1..count, place p in slot p, each a second behind the
  // one ahead on the same lap; of more than three, the last is two laps
  // behind on the count (a whole lap down on the road).
  void Field(std::int32_t count) {
    for (std::int32_t id = 1; id <= count; ++id) {
      Slot& slot = *dynMan_.GetSlot(id);
      slot.entry.slotId = id;
      slot.entry.controlKind = 1;
      slot.entry.driverNames[0] = "Driver " + std::to_string(id);
      PluginCarStanding& standing = race_.standings[id];
      standing.place = id;
      standing.laps = id == count && count > 3 ? 5 : 7;
      standing.lapStartTime = 400.0f + static_cast<float>(id);
      standing.bestLap = 90.0f + static_cast<float>(id);
    }
    dynMan_.RebuildActiveList();
  }

  CockpitFrame Fill(std::int32_t viewedId) {
    CockpitFrame frame;
    CockpitDisplayLink link;
    link.FillRaceValues(*dynMan_.GetSlot(viewedId), frame);
    return frame;
  }

  PlannedPits pits_;
  LinkRegistration<SlotPitFactory> pitsLink_{pits_};
  DynMan dynMan_;
  FakeRaceControl race_;
  LinkRegistration<PluginRaceControl> raceLink_{race_};
  std::int32_t previousSession_ = 0;
};

TEST_F(CockpitDisplayLinkTest, EightCarsShowFiveRowsAroundTheViewedCarWithGaps) {
  Field(8);
  const CockpitFrame frame = Fill(6);
  EXPECT_EQ(frame.place, 6);
  EXPECT_EQ(frame.cars, 8);
  EXPECT_EQ(frame.totalLaps, 20);
  EXPECT_TRUE(frame.raceSession);
  ASSERT_EQ(frame.standings.size(), 5u);
  EXPECT_EQ(frame.standings.front().place, 4);
  EXPECT_EQ(frame.standings.back().place, 8);
  const CockpitStandingsRow& fifth = frame.standings[1];
  EXPECT_EQ(fifth.name, "Driver 5");
  EXPECT_EQ(cockpittexts::StandingsTime(fifth, true, frame.bestLap), "-00:01.000");
  EXPECT_EQ(cockpittexts::StandingsTime(frame.standings[2], true, frame.bestLap), " 01:36.000") << "its own best lap";
  EXPECT_EQ(cockpittexts::StandingsTime(frame.standings[3], true, frame.bestLap), "+00:01.000");
  // The last car crossed the line a lap later: a lap down.
  EXPECT_EQ(frame.standings[4].gapLaps, 1);
  EXPECT_TRUE(frame.ahead.known);
  EXPECT_EQ(frame.ahead.name, "Driver 5");
  EXPECT_EQ(frame.behind.name, "Driver 7");
  EXPECT_NEAR(frame.currentLap, 94.0f, 1e-3f);
  EXPECT_EQ(frame.bestLapHolder, "Driver 1");
  EXPECT_TRUE(frame.leaderShown);
  EXPECT_EQ(frame.leaderName, "Driver 1");
  EXPECT_EQ(frame.leaderLaps, 7);
  EXPECT_EQ(frame.clockKind, 0) << "a race without a time limit shows the time run";
  EXPECT_NEAR(frame.sessionSeconds, 499.5, 1e-6);
}

TEST_F(CockpitDisplayLinkTest, ThreeCarsShowThreeRowsAndWarningsComeFromTheStanding) {
  Field(3);
  race_.standings[1].penalties = 1;
  race_.standings[2].finishStatus = 3;
  race_.standings[3].inPitLane = true;
  race_.session.lapLimit = std::numeric_limits<std::int32_t>::max();
  race_.session.endTime = 1800.0f;
  EXPECT_EQ(Fill(1).standings.size(), 3u);
  EXPECT_TRUE(Fill(1).penalty);
  EXPECT_FALSE(Fill(1).ahead.known) << "nobody ahead of the leader";
  EXPECT_TRUE(Fill(2).disqualified);
  EXPECT_EQ(Fill(3).pitState, 2);
  const CockpitFrame frame = Fill(2);
  EXPECT_EQ(frame.totalLaps, 0) << "no lap limit";
  EXPECT_EQ(cockpittexts::LeaderLaps(frame.leaderLaps, frame.totalLaps), "7");
  EXPECT_EQ(frame.clockKind, 1) << "a timed race shows the time left";
  EXPECT_NEAR(frame.sessionSeconds, 1300.5, 1e-6);
  // Before the green nothing runs: no clock, no lap time.
  race_.session.phase = 4;
  EXPECT_LT(Fill(2).sessionSeconds, 0.0);
  EXPECT_EQ(Fill(2).currentLap, 0.0f);
}

TEST_F(CockpitDisplayLinkTest, OnlyRacesCountAsRacesAndATestDayShowsItsOwnClock) {
  Field(3);
  struct Case {
    std::int32_t sessionType;
    bool race;
    std::int32_t clockKind;  // 0 time run, 1 time left, 2 a test day's
  };
  const Case cases[] = {
      {Game::kTestDay, false, 2}, {Game::kPractice1, false, 1}, {Game::kQualify4, false, 1},
      {Game::kWarmup, false, 1},  {Game::kRace1, true, 0},      {Game::kRace4, true, 0},
  };
  for (const Case& c : cases) {
    game.sessionType = c.sessionType;
    const CockpitFrame frame = Fill(2);
    EXPECT_EQ(frame.raceSession, c.race) << c.sessionType;
    EXPECT_EQ(frame.clockKind, c.clockKind) << c.sessionType;
  }
}

TEST(CockpitPowerTest, WhoDrivesDecidesWhatTheDisplaysShow) {
  struct Case {
    std::int32_t controlKind;
    bool engine;
    std::int32_t page;
    bool on, statusOnly, notAvailable, hideRace;
  };
  const Case cases[] = {
      {0, false, 4, true, false, false, false},  // the player's: always on
      {1, true, 1, true, false, true, false},    // AI, engine running: standings shown
      {1, true, 4, true, true, true, false},     // ... the aids page is not available
      {2, false, 0, false, true, false, false},  // remote, engine stopped: dark
      {3, true, 0, true, true, false, true},     // other: status only, no place or laps
  };
  for (const Case& c : cases) {
    CockpitFrame frame;
    frame.page = c.page;
    Cockpit::SetPower(c.controlKind, c.engine, frame);
    EXPECT_EQ(frame.on, c.on) << c.controlKind << " " << c.page;
    EXPECT_EQ(frame.statusOnly, c.statusOnly) << c.controlKind << " " << c.page;
    EXPECT_EQ(frame.notAvailablePages, c.notAvailable) << c.controlKind << " " << c.page;
    EXPECT_EQ(frame.hideRaceReadouts, c.hideRace) << c.controlKind;
  }
}

TEST(CockpitTextsTest, StandingsTimesOutsideRacesCompareBestLaps) {
  CockpitStandingsRow row;
  row.bestLap = 91.5f;
  EXPECT_EQ(cockpittexts::StandingsTime(row, false, 92.0f), "-00:00.500");
  EXPECT_EQ(cockpittexts::StandingsTime(row, false, 91.5f), " 00:00.000");
  EXPECT_EQ(cockpittexts::StandingsTime(row, false, 0.0f), " --:--.---") << "the viewed car has no lap yet";
  row.disqualified = true;
  EXPECT_EQ(cockpittexts::StandingsTime(row, false, 92.0f), " --:--.---");
  EXPECT_EQ(cockpittexts::LeaderLaps(23, 20), "20 / 20");
}

}  // namespace

TEST_F(CockpitDisplayLinkTest, TheStatusPageShowsTheLapsTheFuelLastsAndTheNextPlannedStop) {
  Field(1);
  Slot& slot = *dynMan_.GetSlot(1);
  struct Case {
    float litres;
    float lapsPerLitre;
    std::int32_t plannedLap;
    std::int32_t fuelLaps;
    const char* fuelText;
  };
  const Case cases[] = {
      {30.0f, 0.25f, 12, 7, "30/7"},  // 7.5 laps of fuel: whole laps only
      {30.0f, 0.0f, 12, -1, "30/-"},   // no consumption known
      {0.4f, 0.25f, -1, 0, "0/0"},      // nothing planned
  };
  for (const Case& c : cases) {
    slot.vehicle.fuel = c.litres;
    slot.vehicle.definition.lapsPerFuel = c.lapsPerLitre;
    pits_.made.at(&slot)->lap = c.plannedLap;
    const CockpitFrame frame = Fill(1);
    EXPECT_EQ(frame.fuelLaps, c.fuelLaps) << c.fuelText;
    EXPECT_EQ(frame.nextPitLap, c.plannedLap) << c.fuelText;
    EXPECT_EQ(cockpittexts::Fuel(c.litres, frame.fuelLaps, false), c.fuelText);
  }
}
