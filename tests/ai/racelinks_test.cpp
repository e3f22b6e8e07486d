// The AI side's answers through the race's links, each against the plain
// answer the link gives without it: the database's pit entry and reference
// lap as race control reads them, the drivers' garage waypoints found again
// on a newly read path, and the safety car out as the drivers see it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ai/driver/sessiondriverfield.h"
#include "ai/sessionaiworld.h"
#include "ai/states/aistate.h"
#include "decidingfield.h"
#include "foundation/base/link.h"
#include "ownboxrace.h"
#include "racecontrol/sectors/lapsectors.h"
#include "racecontrol/steward.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/safetycar/safetycarcontrol.h"
#include "vehicle/slots/slot.h"
#include "waypointtext.h"
#include "world/weather/weather.h"

namespace {

// Three table-driven tests put an object behind a link with a scoped LinkRegistration, let another
// class answer through it, and compare the answer with the case's row. A registration made inside
// a case loop ends with its pass, so a row without one, or with the plain world, meets the default
// answer. A test's rows share the objects under test, so each pass first sets the fields its
// answer depends on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Takes the lowest index with branch 1, or null on a path without a pit lane, so the caller checks
// the result before reading from it.
Waypoint* FirstPitLaneWaypoint(AIDatabase& db) {
  for (std::int32_t i = 0; i < db.waypointCount; ++i)
    if (db.GetWaypoint(i)->branchId == 1) return db.GetWaypoint(i);
  return nullptr;
}

TEST(AIRaceLinks, RaceControlReadsThePitEntryAndReferenceLapOfTheDatabase) {
  TestAIWorld world;
  LinkRegistration<AIWorld> worldLink{world};
  DecidingField run{DecidingField::SampleCircuit("KestrelRidge")};
  Waypoint* entry = FirstPitLaneWaypoint(run.db);
  ASSERT_NE(entry, nullptr);
  // Copied before the loop, because the rows overwrite the waypoint's own distance and the later
  // ones need the original back.
  const float pitEntry = entry->scoreDistance;
  ASSERT_GT(pitEntry, 0.0f);
  struct Case {
    const char* name;
    bool registered;
    float refLapTime;
    float entryDistance;  // the pit lane's first waypoint
    float lap;            // the answers
    float pit;
  };
  // The two answers fail separately: a bad lap time gives a lap of 0 and leaves the pit entry
  // alone, and a bad entry distance does the reverse. The last row has good values in the database
  // but no link, so both are 0.
  const Case cases[] = {
      {"database", true, 87.5f, pitEntry, 87.5f, pitEntry},
      {"no car prepared yet", true, -1.0f, pitEntry, 0.0f, pitEntry},
      {"a lap time not a number", true, kNaN, pitEntry, 0.0f, pitEntry},
      {"an infinite lap time", true, std::numeric_limits<float>::infinity(), pitEntry, 0.0f, pitEntry},
      {"a pit entry not a number", true, 87.5f, kNaN, 87.5f, 0.0f},
      {"a pit entry beyond the lap", true, 87.5f, run.db.lap_length + 1.0f, 87.5f, 0.0f},
      {"plain", false, 87.5f, pitEntry, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run.db.refLapTime = c.refLapTime;
    entry->scoreDistance = c.entryDistance;
    std::optional<LinkRegistration<AIDatabaseService>> link;
    if (c.registered) link.emplace(run.db);
    std::vector<float> segmentEnds{1000.0f, 2000.0f};
    // Built and reset after the values and the link are in place, so the sectors cannot have
    // picked up the previous row's pit entry.
    LapSectors sectors{segmentEnds};
    sectors.Reset();
    EXPECT_EQ(sectors.PitEntryDistance(), c.pit);
    EXPECT_EQ(Linked<AIDatabaseService>().ReferenceLapValue(), c.lap);
  }
}

TEST(AIRaceLinks, TheDriversFindTheirGarageWaypointsOnANewlyReadPath) {
  const std::string path = DecidingField::SampleCircuit("KestrelRidge");
  DecidingField run{path};
  DynMan dynMan;
  Steward steward;
  Weather weather;
  SessionAIWorld sessionWorld{steward, dynMan, weather, run.field};
  TestAIWorld plain;
  std::vector<std::unique_ptr<OwnBoxRace>> races;
  for (std::int32_t id = 0; id < 2; ++id) {
    Slot& slot = *dynMan.GetSlot(id);
    slot.SetId(id);
    slot.entry.controlKind = 1;
    slot.vehicle.SetHoldState(1, false);
    races.push_back(std::make_unique<OwnBoxRace>(run.db, id + 1));
    run.AddCar(*run.db.GetWaypoint(0), AIState::Idle, races.back().get());
    // The driver's index in the field must equal its slot's id, since both stand for the same car.
    run.field.drivers[static_cast<std::size_t>(id)] = run.drivers.back().get();
    run.drivers.back()->garageBranch = 0;
  }
  // Comes after the loop so that both slots already have their id and control kind when the list
  // is built.
  dynMan.RebuildActiveList();
  struct Case {
    const char* name;
    AIWorld* world;
    bool found;
  };
  const Case cases[] = {{"session world", &sessionWorld, true}, {"plain", &plain, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRegistration<AIWorld> link{*c.world};
    // Cleared in each pass, so a pointer found in the session world's row cannot pass for one
    // found in the plain row.
    for (auto& driver : run.drivers) driver->garageWaypoint = nullptr;
    ASSERT_TRUE(run.db.ReadWaypointFile(path));
    run.db.Restart();
    for (auto& driver : run.drivers) {
      EXPECT_EQ(driver->garageWaypoint != nullptr, c.found);
      if (driver->garageWaypoint == nullptr) continue;
      const std::ptrdiff_t index = driver->garageWaypoint - run.db.GetWaypoint(0);
      EXPECT_TRUE(index >= 0 && index < run.db.waypointCount) << "a waypoint of the new path";
    }
  }
}

TEST(AIRaceLinks, TheDriversSeeTheSafetyCarOutWhileRaceControlHasItOut) {
  Steward steward;
  SessionDriverField session{steward};
  SafetyCarControl safetyCar;
  struct Case {
    const char* name;
    bool registered;
    bool active;
    std::uint32_t yellow;
    bool out;
  };
  // The car counts as out when it is registered, active and the yellow state is 2. Each of the
  // last three rows takes away one of these and expects false.
  const Case cases[] = {
      {"deployed for a caution", true, true, 2, true},
      {"leading a rolling start's formation lap", true, true, 0, false},
      {"in its garage", true, false, 2, false},
      {"plain", false, true, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    safetyCar.active = c.active;
    steward.yellowState = c.yellow;
    std::optional<LinkRegistration<SafetyCarControl>> link;
    if (c.registered) link.emplace(safetyCar);
    // A new field for each row, so a flag set by an earlier row cannot carry over.
    DriverField field;
    session.Fill(field);
    EXPECT_EQ(field.paceCarOut, c.out);
  }
}

}  // namespace
