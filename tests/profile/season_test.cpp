/*
 * Runs career seasons from the entry fee to the championship award. StartSeason charges the fee
 * and draws the opponents, PrepareSeasonRace loads the weekend and fills the car slots,
 * RecordSessionResult turns the places in the slots into points, and NextSession moves to the next
 * session or weekend. No race is driven: ScriptSession writes places and lap times into the slots
 * in its stead. Season, slots, session type and player file are shared state, so a test must set
 * the session type before it records a result.
 */
#include "profile/career/season.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "careerfixture.h"
#include "foundation/base/link.h"
#include "profile/career/career.h"
#include "profile/session/sessioncar.h"

namespace {

// The mod of the season tests: a three-race season with an entry fee,
// points for the first four places, a point for the pole and one for the
// fastest lap, and no money for poles, wins and points (so that the money
// shows the championship award alone).
constexpr const char* kSeasonMod =
    "Season = Velora Cup\n{\n  EntryFee = 2500\n  Vehicle Filter = GTM\n  SceneOrder\n  {\n    Alder\n    Brisk\n    Corran\n  }\n}\n"
    "Season = Short Cup\n{\n  SceneOrder\n  {\n    Nowhere\n    Brisk\n  }\n}\n"
    "SeasonScoringInfo\n{\n  First = 10\n  Second = 6\n  Third = 4\n  Fourth = 3\n}\n"
    "OtherScoringInfo\n{\n  PolePosition = 1\n  FastestLap = 1\n}\n"
    "PoleCareerMoneyMult = 0\nWinCareerMoneyMult = 0\nPointsCareerMoneyMult = 0\n";

class SeasonTest : public CareerFixture {
 protected:
  // The order matters: vehicles, tracks and mod have to be in place before the career reads the
  // mod's settings and buys a car. The 100000 is set just before the purchase, which takes 40000
  // and leaves 60000 for the tests.
  void SetUp() override {
    CareerFixture::SetUp();
    InstallVehicles();
    InstallTracks();
    InstallMod(kSeasonMod);
    playerFile.profileName.Set("Rhea");
    // The number of opponents is kept under the championship mode, the session counts and the
    // strength under the current one.
    playerFile.opponents[kModeChampionship].Set(3);
    playerFile.numQualSessions[kModeCurrent].Set(1);
    playerFile.numRaceSessions[kModeCurrent].Set(1);
    playerFile.aiDriverStrength[kModeCurrent].Set(100);
    playerFile.settingsType.Set(kModeChampionship);
    playerFile.gameDescription.Set(kMod);
    career.LoadModSettings();
    career.Money = 100000;
    // The first car bought has id 0, the id the tests pass to StartSeason.
    ASSERT_NE(career.BuyVehicle("A9.veh"), nullptr);
    Linked<PlayerFileItems>().season.Set("Velora Cup");
  }

  // The session with the four cars in their slots (opponents 0-2, the
  // player 3) at the given places (by slot); the first place has the fastest
  // lap. Every car finished its 12 laps.
  void ScriptSession(std::int32_t type, const std::array<std::int32_t, 4>& places) {
    // Scoring goes by this type, not by the season's RaceSession, so the two must agree when a
    // result is recorded.
    game.sessionType = type;
    for (std::int32_t slot = 0; slot < 4; ++slot) {
      SessionCar& car = slots.cars[static_cast<std::size_t>(slot)];
      car.controlKind = slot == 3 ? SessionCar::kLocalPlayer : SessionCar::kComputer;
      car.place = places[static_cast<std::size_t>(slot)];
      car.completedLaps = 12;
      // The lap time grows with the place: 91 seconds for first, 94 for fourth.
      car.bestLap = 90.0f + static_cast<float>(car.place);
      car.finishStatus = SessionCar::kFinished;
      car.scored = true;
    }
    slots.playerSlot = 3;
  }
};

TEST_F(SeasonTest, ThreeWeekendsRunThroughTheirSessionsScoreAndEndWithTheChampionship) {
  Season* season = career.StartSeason("Velora Cup", 0);
  ASSERT_NE(season, nullptr);
  // Price of the car and entry fee: 57500 remain.
  EXPECT_EQ(career.Money, 100000 - 40000 - 2500);
  EXPECT_EQ(career.CurSeasIndex, 0);
  EXPECT_EQ(career.GetSeasonRaceCount(), 3);
  EXPECT_EQ(season->SeasonStatus, Season::kRunning);
  EXPECT_EQ(season->CountOpponents(), 3);
  EXPECT_EQ(season->Player().Name, "Rhea");
  EXPECT_EQ(season->Player().VehFile, ListedFile("A9.veh"));
  // Grid positions count from 0, so the player starts last, behind opponents 0 to 2.
  EXPECT_EQ(season->Player().OriginalGridPosition, 3);
  // The generator's three opponents: every vehicle but the player's.
  std::vector<std::string> opponents;
  // Sorted before the comparison, so the check does not depend on the order in which the opponents
  // were drawn.
  for (std::size_t n = 0; n < 3; ++n) opponents.push_back(season->participants[n].VehFile);
  std::sort(opponents.begin(), opponents.end());
  EXPECT_EQ(opponents, (std::vector<std::string>{ListedFile("K17.veh"), ListedFile("T5.veh"), ListedFile("V2.veh")}));
  EXPECT_EQ(season->participants[0].Name, FindVehicleByFile(season->participants[0].VehFile.c_str())->drivers[0]);
  EXPECT_EQ(season->participants[2].OriginalGridPosition, 2);
  EXPECT_EQ(season->participants[2].ControlType, 1);
  // The player is kept apart from the participants, although it drives in slot 3.
  EXPECT_FALSE(season->participants[3].Active);

  // Places by slot (K17, T5, V2, player): qualifying and race of each weekend.
  const std::array<std::array<std::int32_t, 4>, 3> qualifying = {{{2, 3, 4, 1}, {1, 4, 3, 2}, {2, 3, 4, 1}}};
  const std::array<std::array<std::int32_t, 4>, 3> race = {{{3, 2, 4, 1}, {1, 3, 4, 2}, {2, 4, 3, 1}}};
  // Taken after the car and the fee are paid, so that later only the award can change it.
  const std::int32_t moneyBefore = career.Money;
  for (std::int32_t weekend = 0; weekend < 3; ++weekend) {
    SCOPED_TRACE(weekend);
    // Needed once per weekend: it loads the content and puts the cars into their slots for the
    // current race.
    ASSERT_TRUE(career.PrepareSeasonRace());
    const SeasonRaceInfo* info = career.GetSeasonRace(weekend);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->raceName, std::string(weekend == 0 ? "Alder" : weekend == 1 ? "Brisk" : "Corran"));
    EXPECT_EQ(info->raceLaps, 12);
    EXPECT_EQ(info->qualifyLaps, -1);

    std::vector<std::int32_t> sessions{season->RaceSession};
    // The limit of 20 ends the loop if NextSession ever stops reaching the next weekend.
    while (season->CurrentRace == weekend && sessions.size() < 20) {
      if (season->RaceSession == 5) ScriptSession(5, qualifying[static_cast<std::size_t>(weekend)]);
      if (season->RaceSession == 10) ScriptSession(10, race[static_cast<std::size_t>(weekend)]);
      // Goes through the player file, which hands the result on to the running season.
      if (season->RaceSession == 5 || season->RaceSession == 10) playerFile.RecordSessionResult();
      if (season->RaceSession == 10) {
        EXPECT_EQ(season->Player().CurrentGridPosition, 3);  // back to its own slot
      } else if (season->RaceSession == 5) {
        // Place 1 becomes grid position 0. The race puts the player back to 3, so a qualifying
        // result lasts for one weekend.
        EXPECT_EQ(season->Player().CurrentGridPosition, qualifying[weekend][3] - 1);
      }
      season->NextSession();
      sessions.push_back(season->RaceSession);
    }
    // One qualifying and one race session are set, so 6 to 8 and 11 to 13 are left out; the last 1
    // already belongs to the next weekend.
    EXPECT_EQ(sessions, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 9, 10, 1}));
    EXPECT_EQ(season->CurrentRace, weekend + 1);
    if (weekend < 2) {
      EXPECT_EQ(career.Money, moneyBefore);  // no championship award before the end
    }
  }

  EXPECT_EQ(season->SeasonStatus, Season::kFinished);
  EXPECT_EQ(season->RaceSession, 1);
  const SeasonDriver& player = season->Player();
  // Two poles at 1 point, two wins with the fastest lap at 11 and a second place at 6: 2 + 22 + 6
  // = 30.
  EXPECT_FLOAT_EQ(player.SeasonPoints, 30.0f);
  EXPECT_EQ(player.PolesTaken, 2);
  // Points positions count from 0, finish positions from 1.
  EXPECT_EQ(player.PointsPosition, 0);
  EXPECT_EQ(player.FinishPosition[0], 1);
  EXPECT_EQ(player.FinishPosition[1], 2);
  EXPECT_EQ(player.FinishPosition[2], 1);
  // There was no fourth race, and -1 marks a race without a result.
  EXPECT_EQ(player.FinishPosition[3], -1);
  // The pole point of that weekend is in SeasonPoints but not in here.
  EXPECT_FLOAT_EQ(player.FinishPoints[0], 11.0f);  // win and fastest lap
  EXPECT_FLOAT_EQ(player.FinishPoints[1], 6.0f);
  struct Expected {
    std::int32_t slot;
    float points;
    std::int32_t position, poles;
  };
  // Slot 0: 4 + (10 + 1 + 1 for the pole) + 6 = 22. Slot 1: 6 + 4 + 3 = 13. Slot 2: 3 + 3 + 4 =
  // 10.
  for (const Expected& expected : {Expected{0, 22.0f, 1, 1}, Expected{1, 13.0f, 2, 0}, Expected{2, 10.0f, 3, 0}}) {
    const SeasonDriver& opponent = season->participants[static_cast<std::size_t>(expected.slot)];
    EXPECT_FLOAT_EQ(opponent.SeasonPoints, expected.points) << expected.slot;
    EXPECT_EQ(opponent.PointsPosition, expected.position) << expected.slot;
    EXPECT_EQ(opponent.PolesTaken, expected.poles) << expected.slot;
  }
  // An outright title over three opponents of strength 1: sqrt(3) x 3 x 512.
  EXPECT_EQ(career.Money, moneyBefore + static_cast<std::int32_t>(std::lround(std::sqrt(3.0) * 3.0 * 512.0)));
  EXPECT_EQ(career.GetSeasonStatus(), Season::kFinished);

  // A finished weekend's race info shows the player's result.
  EXPECT_EQ(career.GetSeasonRace(0)->playerFinish, 1);
  // One load of the content for each prepared weekend.
  EXPECT_EQ(content.loads, std::vector<std::string>(3, std::string(kMod) + "|Velora Cup"));
}

TEST_F(SeasonTest, PreparingARacePutsEveryParticipantIntoItsSlot) {
  Season* season = career.StartSeason("Velora Cup", 0);
  ASSERT_NE(season, nullptr);
  // Occupies every slot first, so the test can see which ones the preparation empties.
  for (SessionCar& car : slots.cars) car.controlKind = SessionCar::kComputer;
  // Set on the car in the garage; it has to reach the car in the slot.
  career.FindOwnedVehicleById(0)->upgrades.SetLevel("Engine", 2);
  season->participants[1].CurrentGridPosition = 3;  // qualified fourth
  playerFile.saveVehicleFile.Set("");
  // A different car is chosen in the profile. The preparation must replace it with the one entered
  // in the season.
  playerFile.vehicleFile.Set(ListedFile("T5.veh").c_str());
  ASSERT_TRUE(career.PrepareSeasonRace());

  const SessionCar& player = slots.cars[3];
  EXPECT_EQ(player.controlKind, SessionCar::kLocalPlayer);
  EXPECT_EQ(player.vehicleIndex, FindVehicleByFile("A9.veh")->listIndex);
  EXPECT_EQ(player.vehicleFile, ListedFile("A9.veh"));
  EXPECT_EQ(player.CurrentDriverName(), "Rhea");
  // Places count from 1: grid position 3 becomes place 4.
  EXPECT_EQ(player.place, 4);
  EXPECT_EQ(player.startPosition, 4);
  EXPECT_EQ(player.upgrades.GetLevel("Engine"), 2);
  EXPECT_EQ(slots.configured, std::vector<std::int32_t>{3});  // the track configuration for the upgraded car
  const SessionCar& second = slots.cars[1];
  EXPECT_EQ(second.controlKind, SessionCar::kComputer);
  EXPECT_EQ(second.vehicleFile, season->participants[1].VehFile);
  // Follows the current grid position set above, not the participant's index, which would give
  // place 2.
  EXPECT_EQ(second.place, 4);
  // Slots 4 to 102 are cleared, while slot 103 keeps its car.
  for (std::size_t slot = 4; slot < 103; ++slot) EXPECT_EQ(slots.cars[slot].controlKind, SessionCar::kEmpty) << slot;
  EXPECT_EQ(slots.cars[103].controlKind, SessionCar::kComputer);

  EXPECT_EQ(content.loads, std::vector<std::string>{std::string(kMod) + "|Velora Cup"});
  EXPECT_EQ(sceneList.Current()->raceKey, "Alder");
  EXPECT_EQ(std::string(playerFile.sceneFile.value.Text()), config.TracksDir + "Alder\\Alder.SCN");
  EXPECT_EQ(std::string(playerFile.vehicleFile.value.Text()), ListedFile("A9.veh"));
  EXPECT_EQ(std::string(playerFile.saveVehicleFile.value.Text()), "");  // the player may drive its own car
}

TEST_F(SeasonTest, ARaceLeftUnfinishedIsRecordedOnceWhenTheSessionMovesOn) {
  // Three race sessions give the weekend the sessions 10, 11 and 12.
  playerFile.numRaceSessions[kModeCurrent].Set(3);
  Season* season = career.StartSeason("Velora Cup", 0);
  ASSERT_NE(season, nullptr);
  // Jumps straight to the race instead of stepping through practice and qualifying.
  season->RaceSession = 10;
  ScriptSession(10, {2, 3, 4, 1});
  season->RecordSessionResult();
  // RaceOver is set by the first call and blocks the second, so the 11 points are not added twice.
  season->RecordSessionResult();  // nothing more: RaceOver
  EXPECT_FLOAT_EQ(season->Player().SeasonPoints, 11.0f);
  // The result is already recorded, so this only moves on and clears RaceOver for the next race.
  season->NextSession();
  EXPECT_EQ(season->RaceSession, 11);
  EXPECT_FLOAT_EQ(season->Player().SeasonPoints, 11.0f);
  EXPECT_FALSE(season->RaceOver);
  game.sessionType = 11;
  // Nothing was recorded for session 11, so NextSession does it from the places still in the
  // slots: 11 + 11 = 22.
  season->NextSession();  // race 2 skipped: still recorded once
  EXPECT_EQ(season->RaceSession, 12);
  EXPECT_FLOAT_EQ(season->Player().SeasonPoints, 22.0f);
  // Session 12 is the last of the three races, so the season moves to the next weekend and back to
  // session 1.
  season->NextSession();
  EXPECT_EQ(season->RaceSession, 1);
  EXPECT_EQ(season->CurrentRace, 1);

  // Practice sessions are never skipped here, and unknown sessions stay.
  season->RaceSession = 42;
  season->NextSession();
  EXPECT_EQ(season->RaceSession, 42);
  season->RaceSession = 8;
  season->NextSession();
  EXPECT_EQ(season->RaceSession, 9);
}

TEST_F(SeasonTest, EqualPointsShareAPointsPositionAndQualifyingSetsTheGrid) {
  Season* season = career.StartSeason("Velora Cup", 0);
  ASSERT_NE(season, nullptr);
  // Slot 1 is on pole: grid position 0 and one point. The player's second place gives grid
  // position 1.
  ScriptSession(5, {3, 1, 4, 2});
  season->RecordSessionResult();
  EXPECT_EQ(season->participants[1].CurrentGridPosition, 0);
  EXPECT_EQ(season->participants[1].PolesTaken, 1);
  EXPECT_FLOAT_EQ(season->participants[1].SeasonPoints, 1.0f);
  EXPECT_EQ(season->Player().CurrentGridPosition, 1);

  // No NextSession runs between the two results, so the flag has to be cleared by hand or the
  // second one would be ignored.
  season->RaceOver = false;
  season->participants[0].SeasonPoints = 10.0f;
  season->participants[1].SeasonPoints = 9.0f;
  season->participants[2].SeasonPoints = 5.0f;
  season->Player().SeasonPoints = 4.0f;
  ScriptSession(10, {4, 3, 2, 1});
  slots.cars[0].scored = false;  // no points for opponent 0: stays at 10
  season->RecordSessionResult();             // player +11, V2 +6, T5 +4
  // 4 + 11 = 15 for the player, 9 + 4 = 13 for slot 1 and 5 + 6 = 11 for slot 2. Slot 0 drops from
  // first to last with its 10.
  EXPECT_FLOAT_EQ(season->Player().SeasonPoints, 15.0f);
  EXPECT_FLOAT_EQ(season->participants[1].SeasonPoints, 13.0f);
  EXPECT_FLOAT_EQ(season->participants[2].SeasonPoints, 11.0f);
  EXPECT_EQ(season->Player().PointsPosition, 0);
  EXPECT_EQ(season->participants[1].PointsPosition, 1);
  EXPECT_EQ(season->participants[0].PointsPosition, 3);
  EXPECT_EQ(season->participants[2].PointsPosition, 2);
  // Draws level with slot 1 at 13 points.
  season->participants[2].SeasonPoints = 13.0f;
  season->RaceOver = false;
  game.sessionType = 10;
  // With no car scored, recording adds no points and just works out the positions again.
  for (SessionCar& car : slots.cars) car.scored = false;
  season->RecordSessionResult();
  // A position is the number of drivers with more points. Only the player is ahead of these two,
  // so both hold 1.
  EXPECT_EQ(season->participants[1].PointsPosition, 1);
  EXPECT_EQ(season->participants[2].PointsPosition, 1);
}

TEST_F(SeasonTest, StartingASeasonReplacesTheRunningOneOfThatNameOnly) {
  // The refused start must leave no season behind and charge no fee.
  EXPECT_EQ(career.StartSeason("Velora Cup", 5), nullptr);  // no owned vehicle 5
  EXPECT_TRUE(career.seasons.empty());
  EXPECT_EQ(career.Money, 60000);

  Season* first = career.StartSeason("Velora Cup", 0);
  ASSERT_NE(first, nullptr);
  first->SeasonStatus = Season::kFinished;
  // Season names are compared without case, here and in the next call.
  Season* second = career.StartSeason("velora cup", 0);
  ASSERT_EQ(career.seasons.size(), 2u);  // a finished season is kept
  // Takes the place of second, which is no longer in the list, so second must not be used to reach
  // a season from here on.
  Season* third = career.StartSeason("VELORA CUP", 0);
  ASSERT_EQ(career.seasons.size(), 2u);  // the running one is replaced
  EXPECT_EQ(career.seasons[0].get(), first);
  EXPECT_EQ(career.seasons[1].get(), third);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(career.CurSeasIndex, 1);
  // Each of the three starts costs the fee; the replaced season is not refunded.
  EXPECT_EQ(career.Money, 60000 - 3 * 2500);

  EXPECT_TRUE(career.AbortCurrentSeason());
  EXPECT_EQ(career.seasons.size(), 1u);
  // Index 1 now lies past the one season left. The calls below must answer with 0, -1 or false and
  // not fall back to the finished season.
  EXPECT_EQ(career.CurSeasIndex, 1);  // unchanged: no current season now
  EXPECT_EQ(career.GetSeasonStatus(), 0);
  EXPECT_EQ(career.GetCurrentRace(), -1);
  EXPECT_EQ(career.GetRaceSession(), -1);
  EXPECT_EQ(career.GetSeasonRaceCount(), -1);
  EXPECT_FALSE(career.PrepareSeasonRace());
  EXPECT_FALSE(career.AbortCurrentSeason());
  EXPECT_FALSE(career.AbortSeason(nullptr));
}

TEST_F(SeasonTest, TeamPointsAddUpTheTeamsCarsAndTeamsWithEqualPointsShareAPosition) {
  Season* season = career.StartSeason("Velora Cup", 0);
  ASSERT_NE(season, nullptr);
  // Teams: player Scuderia Lumen, K17 and V2 Northgate Racing, T5 Tessaro Works.
  season->participants[0].VehFile = ListedFile("K17.veh");
  season->participants[1].VehFile = ListedFile("T5.veh");
  season->participants[2].VehFile = ListedFile("V2.veh");
  season->Player().SeasonPoints = 12.0f;
  season->participants[0].SeasonPoints = 5.0f;
  season->participants[1].SeasonPoints = 12.0f;
  season->participants[2].SeasonPoints = 4.0f;
  // A part of the team name is enough and case is ignored: K17 and V2 add up to 5 + 4 = 9.
  EXPECT_FLOAT_EQ(season->TeamPoints("northgate"), 9.0f);
  EXPECT_FLOAT_EQ(season->TeamPoints("Racing"), 9.0f);
  EXPECT_FLOAT_EQ(season->TeamPoints("Scuderia Lumen"), 12.0f);
  EXPECT_FLOAT_EQ(season->TeamPoints(nullptr), 0.0f);
  // Team positions count from 1, unlike a driver's PointsPosition. Two teams share first with 12
  // points, so the next one is third and no team is second.
  EXPECT_EQ(season->TeamPosition("Scuderia Lumen"), 1);
  EXPECT_EQ(season->TeamPosition("Tessaro Works"), 1);
  EXPECT_EQ(season->TeamPosition("Northgate Racing"), 3);
  EXPECT_EQ(season->TeamPosition(nullptr), -1);
  EXPECT_EQ(season->participants[0].GetTeam(), "Northgate Racing");
  // The number limits the characters returned: five of them give "North".
  EXPECT_EQ(season->participants[0].GetTeam(5), "North");
  // The team comes from the vehicle list, so a file that is not listed gives an empty name.
  season->participants[0].VehFile = "Gone.veh";
  EXPECT_EQ(season->participants[0].GetTeam(), "");
}

TEST_F(SeasonTest, AMissingRaceFallsBackToTheFirstExistingOne) {
  Linked<PlayerFileItems>().season.Set("Short Cup");
  Season* season = career.StartSeason("Short Cup", 0);
  ASSERT_NE(season, nullptr);
  // Counts the entries of the scene order, including Nowhere, which has no track.
  EXPECT_EQ(SeasonRaceCount(), 2);
  const SeasonRaceInfo* info = season->GetRaceInfo(0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->raceName, "Brisk");
  EXPECT_EQ(info->sceneFile, config.TracksDir + "Brisk\\Brisk");
  // Asking for the race info also makes the track it found the current scene.
  EXPECT_EQ(sceneList.Current()->raceKey, "Brisk");
  EXPECT_TRUE(Traced("Could not find Nowhere as referenced in SKM/season file"));
  // With two races the valid indices are 0 and 1.
  EXPECT_EQ(season->GetRaceInfo(2), nullptr);
  EXPECT_EQ(season->GetRaceInfo(-1), nullptr);
  Linked<PlayerFileItems>().season.Set("No Such Season");
  // Emptying the tree takes away the scene orders, so there are no races to count and even index 0
  // has no info.
  dataTree.DeleteChildren();
  EXPECT_EQ(SeasonRaceCount(), 0);
  EXPECT_EQ(season->GetRaceInfo(0), nullptr);
}

}  // namespace
