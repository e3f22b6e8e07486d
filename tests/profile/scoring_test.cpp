/*
 * Checks the points a car earns in a session and the laps it must complete to earn them. SetUp
 * fills five car slots and a scoring table; the tests then change the session type, the laps led,
 * the ratings or the data tree and ask again. Points are computed from that shared state at each
 * call, so a changed field takes effect at once.
 */
#include "profile/career/scoringpoints.h"

#include <gtest/gtest.h>

#include "careerfixture.h"
#include "foundation/base/link.h"
#include "profile/session/sessioncar.h"

namespace {

class ScoringTest : public CareerFixture {
 protected:
  // The vehicles must be installed before their classes are set and before AddVehicle looks up
  // their list index.
  void SetUp() override {
    CareerFixture::SetUp();
    InstallVehicles();
    FindVehicleByFile("A9.veh")->classes = "GT1";
    FindVehicleByFile("K17.veh")->classes = "GT2";
    // The three tables use separate round numbers, so a total shows which parts went into it.
    // Race2 has a table of its own; the later races have none.
    InstallMod(
        "SeasonScoringInfo\n{\n  P1 = 10\n  P2 = 6\n  P3 = 4\n}\n"
        "SeasonScoringInfoRace2\n{\n  P1 = 20\n  P2 = 12\n}\n"
        "OtherScoringInfo\n{\n  PolePosition = 3\n  MostLapsLead = 2\n  AnyLapsLead = 1\n  FastestLap = 0.5\n}\n");
    // Slot 0 wins and led three laps; slot 1 led two and was fastest of
    // all, in another class; slot 2 did too few laps; slot 3 was
    // disqualified; slot 4 led only in a lap record past its laps.
    AddVehicle(0, 1, 10, {true, true, true, false}, 90.0f, "GT1");
    AddVehicle(1, 2, 10, {false, false, false, true, true}, 89.5f, "GT2");
    AddVehicle(2, 3, 5, {}, 95.0f, "GT1");
    // AddVehicle marks the car as finished and returns it, so the status is overwritten
    // afterwards.
    AddVehicle(3, 4, 10, {}, 91.0f, "GT1").finishStatus = 3;
    // Three completed laps are laps 0 to 2; the one lap led is index 3, just past them.
    AddVehicle(4, 5, 3, {false, false, false, true}, -1.0f, "GT1");
  }
  // An active car of class GT1 (its vehicle A9) or GT2 (K17) that finished.
  SessionCar& AddVehicle(std::int32_t slot, std::int32_t place, std::int32_t laps, std::vector<bool> led, float best,
                         const char* vehicleClass) {
    SessionCar& car = slots.cars[static_cast<std::size_t>(slot)];
    car.controlKind = SessionCar::kComputer;
    car.vehicleIndex = FindVehicleByFile(std::string(vehicleClass) == "GT1" ? "A9.veh" : "K17.veh")->listIndex;
    car.place = place;
    car.completedLaps = laps;
    // Writes one lap time per entry of led, whatever completedLaps says. The loop needs the size
    // of led, so it must run before the move below empties it.
    for (std::size_t lap = 0; lap < led.size(); ++lap) car.SetLapTime(static_cast<std::int32_t>(lap), 60.0f);
    links.lapsLed[slot] = std::move(led);
    car.bestLap = best;
    car.finishStatus = SessionCar::kFinished;
    return car;
  }
  // A place of -1 scores the car by its own place among all cars; another place is taken as given
  // and the fastest lap is judged within the class.
  float Points(std::int32_t slot, std::int32_t place) { return GetScoringPoints(slots.cars[static_cast<std::size_t>(slot)], place); }
};

TEST_F(ScoringTest, PointsComeFromTheScoringInfoOfTheSession) {
  struct Case {
    const char* what;
    std::int32_t session, slot, place;
    float points;
  };
  // Worked totals: the winner gets 10 for P1, 2 for most laps led and 1 for any lap led, 13 in
  // all. Within its class it is also the fastest, which adds 0.5. The runner-up gets 6 + 1 + 0.5 =
  // 7.5. In session 11 the Race2 table gives 20 + 2 + 1 = 23. A place without a table entry keeps
  // the bonuses: 2 + 1 + 0.5 = 3.5.
  const Case cases[] = {
      {"winner: place, most and any laps led", 10, 0, -1, 13.0f},
      {"winner by class: the fastest of its class", 10, 0, 1, 13.5f},
      {"runner-up: any laps led, fastest lap", 10, 1, -1, 7.5f},
      {"too few laps: no position points", 10, 2, -1, 0.0f},
      {"disqualified", 10, 3, -1, 0.0f},
      {"a lap led past the completed laps does not count", 10, 4, -1, 0.0f},
      {"place 0 earns no position points", 10, 0, 0, 3.5f},
      {"nor does a negative place", 10, 0, -3, 3.5f},
      {"a place past the table", 10, 0, 9, 3.5f},
      {"a car not in the session", 10, 7, -1, 0.0f},
      {"the second race's own table", 11, 0, -1, 23.0f},
      {"the fourth race falls back to the general table", 13, 1, -1, 7.5f},
      {"pole", 5, 0, -1, 3.0f},
      {"no pole", 6, 1, -1, 0.0f},
      {"pole by the given place", 8, 1, 1, 3.0f},
      {"practice", 1, 0, -1, 0.0f},
      {"warm-up", 9, 0, -1, 0.0f},
  };
  for (const Case& test : cases) {
    game.sessionType = test.session;
    EXPECT_FLOAT_EQ(Points(test.slot, test.place), test.points) << test.what;
  }
  // An unscored car gets nothing, not even the 13 points of the winner above.
  slots.cars[0].scored = false;
  game.sessionType = 10;
  EXPECT_FLOAT_EQ(Points(0, -1), 0.0f);
}

TEST_F(ScoringTest, NobodyHoldsTheMostLapsLedBonusWhenNobodyLedALap) {
  // With no lap led the counts are all zero, and that tie must not hand the bonus to the first
  // car: P1 alone gives 10.
  links.lapsLed.clear();
  game.sessionType = 10;
  EXPECT_FLOAT_EQ(Points(0, -1), 10.0f);
  // Equal counts: the first active car holds it.
  links.lapsLed[0] = {true};
  // Both led one lap. Slot 0 gets 10 + 2 + 1, slot 1 gets 6 + 1 for a lap led + 0.5 for the
  // fastest lap.
  links.lapsLed[1] = {true};
  EXPECT_FLOAT_EQ(Points(0, -1), 13.0f);
  EXPECT_FLOAT_EQ(Points(1, -1), 7.5f);
}

TEST_F(ScoringTest, MinimumLapsFollowTheLeaderAndThePerformanceRatings) {
  struct Case {
    const char* what;
    std::int32_t leaderLaps;
    float ownRating;
    const char* percentage;  // null: none
    std::int32_t laps;
  };
  // The share is 60 percent unless the mod sets another. A rating of 0.25 halves the six laps to
  // 3, while 4.0 does not raise them. 50 percent of 7 is 3.5, which rounds to 4.
  const Case cases[] = {
      {"60 percent of 10", 10, 1.0f, nullptr, 6},
      {"at least one", 1, 1.0f, nullptr, 1},
      {"a leader without laps", 0, 1.0f, nullptr, 1},
      {"a slower car needs fewer", 10, 0.25f, nullptr, 3},
      {"a faster car needs as many", 10, 4.0f, nullptr, 6},
      {"the mod's percentage", 10, 1.0f, "90", 9},
      {"rounded to nearest", 7, 1.0f, "50", 4},
  };
  for (const Case& test : cases) {
    // Removes the percentage of the case before, so that a null one really means none.
    dataTree.DeleteChildren();
    if (test.percentage != nullptr) dataTree.AddChild("Min Lap Percentage", test.percentage, "mod.txt", nullptr);
    slots.cars[0].completedLaps = test.leaderLaps;
    links.ratings[2] = test.ownRating;
    EXPECT_EQ(GetMinLaps(slots.cars[2]), test.laps) << test.what;
  }
}

TEST_F(ScoringTest, TheSeasonRaceOverridesTheSeasonWhichOverridesTheMod) {
  InstallTracks("  SeasonScoringInfo\n  {\n    P1 = 25\n  }\n");
  // Adds to the tree that SetUp filled; the mod's own P1 = 10 must survive for the last check.
  InstallMod("Season = Cup\n{\n  SeasonScoringInfo\n  {\n    P1 = 15\n  }\n}\n");
  game.sessionType = 10;
  links.lapsLed.clear();
  slots.cars[0].bestLap = 100.0f;  // no bonus: position points alone

  sceneList.SelectByRaceKey("Alder");
  Linked<PlayerFileItems>().season.Set("Cup");
  EXPECT_FLOAT_EQ(Points(0, -1), 25.0f);
  // Without a current scene the race level drops out and the season's 15 applies.
  sceneList.current = -1;
  EXPECT_FLOAT_EQ(Points(0, -1), 15.0f);
  Linked<PlayerFileItems>().season.Set("");
  EXPECT_FLOAT_EQ(Points(0, -1), 10.0f);
}

}  // namespace
