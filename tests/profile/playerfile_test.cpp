// The settings of the player file: game-mode copies, race lengths, presets,
// the driving-aid permission word and the command line.
#include "profile/playerfile/playerfile.h"

#include <array>
#include <cstdint>
#include <memory>

#include "app/config.h"
#include "app/game.h"
#include "app/multiplayeroptions.h"
#include "app/services/profile.h"
#include "foundation/datatree/datatree.h"
#include "foundation/text/texttable.h"
#include "playerfile_fixture.h"
#include "profile/playerfile/allowedaids.h"

namespace {

// Exercises the settings logic of PlayerFile in memory: a test sets items directly, calls one
// operation and reads the items back. What the player file asks of other modules is answered by
// the fixture's recording links, so season race, season values, vehicles and network state are
// plain fields that a test fills before the call. Each test gets a newly built player file, while
// the multiplayer options, the configuration and the game's session type are shared globals. The
// base fixture resets the options, and this class puts the session type back.
class PlayerFileSettingsTest : public PlayerFileTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, so that the player file is constructed with the temporary
    // folders and the default multiplayer options already in place.
    PlayerFileTest::SetUp();
    playerFile = std::make_unique<PlayerFile>();
    savedSessionType_ = game.sessionType;
  }
  void TearDown() override {
    // Restored here and not at the end of a test body, because TearDown also runs when a fatal
    // assertion leaves the body early.
    game.sessionType = savedSessionType_;
    PlayerFileTest::TearDown();
  }

  std::unique_ptr<PlayerFile> playerFile;

 private:
  std::int32_t savedSessionType_ = 0;
};

TEST(GameModeItemNameTest, PrefixesEveryModeAndRefusesOthers) {
  std::string name;
  const std::array<const char*, 7> expected = {"CURNT Race Laps", "PRACT Race Laps", "QUICK Race Laps",
                                               "GPRIX Race Laps", "CHAMP Race Laps", "MULTI Race Laps",
                                               "RPLAY Race Laps"};
  for (int mode = 0; mode < kGameModeCount; ++mode) {
    EXPECT_TRUE(GameModeItemName(mode, "Race Laps", name));
    EXPECT_EQ(name, expected[static_cast<std::size_t>(mode)]);
  }
  // The valid modes are 0 to 6, so -1 and 7 lie just outside either end.
  for (const int mode : {-1, 7, 100}) {
    // Filled beforehand, so that the check below proves a refused mode clears the output and does
    // not merely leave it alone.
    name = "left over";
    EXPECT_FALSE(GameModeItemName(mode, "Race Laps", name));
    EXPECT_EQ(name, "");
  }
}

// Covers an integer family, a string family and a flag, since a mode change has to carry all of
// them along.
TEST_F(PlayerFileSettingsTest, ChoosingAModeCopiesTheRightFamilyValues) {
  PlayerFile& p = *playerFile;
  p.raceLaps[kModeQuickRace].Set(17);
  p.allowedVehicles[kModeQuickRace].Set("|GT");
  p.safetyCarCollidable[kModeQuickRace].Set(0);
  p.raceLaps[kModeChampionship].Set(33);
  p.raceFinishCriteria[kModeChampionship].Set(3);  // laps and time: the race lengths keep the laps
  p.raceFinishCriteria[kModeQuickRace].Set(3);

  // Grand prix takes the quick race's values, and they become current.
  ASSERT_TRUE(p.SetGameMode(kModeGrandPrix));
  EXPECT_EQ(p.settingsType.value, kModeGrandPrix);
  EXPECT_EQ(p.raceLaps[kModeGrandPrix].value, 17);
  EXPECT_EQ(p.raceLaps[kModeCurrent].value, 17);
  EXPECT_EQ(p.safetyCarCollidable[kModeCurrent].value, 0);
  EXPECT_STREQ(p.allowedVehicles[kModeCurrent].value.Text(), "|GT");

  // The championship keeps its own values.
  ASSERT_TRUE(p.SetGameMode(kModeChampionship));
  EXPECT_EQ(p.raceLaps[kModeChampionship].value, 33);
  EXPECT_EQ(p.raceLaps[kModeCurrent].value, 33);
  // Choosing the championship must not write back into the quick race, so its 17 survives although
  // the current copy now holds 33.
  EXPECT_EQ(p.raceLaps[kModeQuickRace].value, 17);
}

TEST_F(PlayerFileSettingsTest, ANetworkClientChangesTheModeButKeepsItsCurrentCopy) {
  PlayerFile& p = *playerFile;
  p.raceLaps[kModeCurrent].Set(42);
  // Finish criteria 3 leaves laps and time alone when the race lengths are loaded, so the 42 can
  // only be lost through a copy from the multiplayer mode.
  p.raceFinishCriteria[kModeCurrent].Set(3);
  p.raceLaps[kModeMultiplayer].Set(7);
  p.raceFinishCriteria[kModeMultiplayer].Set(3);
  links.networkState = 3;
  // On a client the call still succeeds and records the new mode. Only the copy into the current
  // values is left out, so 42 stays where 7 would otherwise arrive.
  ASSERT_TRUE(p.SetGameMode(kModeMultiplayer));
  EXPECT_EQ(p.settingsType.value, kModeMultiplayer);
  EXPECT_EQ(p.raceLaps[kModeCurrent].value, 42);
  // A host copies as an offline machine does.
  links.networkState = 1;
  ASSERT_TRUE(p.SetGameMode(kModeMultiplayer));
  EXPECT_EQ(p.raceLaps[kModeCurrent].value, 7);
}

TEST_F(PlayerFileSettingsTest, ModesOutsideOneToSixChangeNothing) {
  PlayerFile& p = *playerFile;
  // A tracer: if a refused mode copied anything from the quick race, the current laps would read
  // 17 and not their default of 5.
  p.raceLaps[kModeQuickRace].Set(17);
  // 0 is refused although it is a valid index, because it is the current copy itself, the target
  // of a mode change and not a source.
  for (const int mode : {0, 7, -3}) {
    EXPECT_FALSE(p.SetGameMode(mode)) << mode;
    EXPECT_EQ(p.settingsType.value, kModeGrandPrix);
    EXPECT_EQ(p.raceLaps[kModeCurrent].value, 5);
  }
}

TEST_F(PlayerFileSettingsTest, RaceLengthsFollowTheFinishCriteria) {
  DataTree tree;
  DataNode* race = tree.AddChild("Test Race", nullptr, "race.gdb", nullptr);
  tree.AddChild("RaceLaps", "12", nullptr, race);
  tree.AddChild("RaceTime", "60", nullptr, race);
  // The links hand this node out as the current season's race, and its children are read by name
  // as keys with text values.
  links.seasonRace = race;

  struct Case {
    std::int32_t criteria;
    std::int32_t lapsBefore, timeBefore;
    std::int32_t laps, time;
  };
  const Case cases[] = {
      {0, 5, 50, 2, 6},   // 12 x 0.1 = 1.2 rounds to 1, raised to 2; 60 x 0.1 + 0.25 = 6.25 rounds to 6
      {1, 5, 50, 5, 0},   // laps: the laps stay, the time goes
      {2, 5, 50, 0, 50},  // time: the laps go
      {3, 5, 50, 5, 50},  // laps and time: nothing changes
  };
  // One player file serves all the cases, so each of them sets all four items again; otherwise the
  // zeros written by one case would leak into the next.
  for (const Case& c : cases) {
    PlayerFile& p = *playerFile;
    p.raceFinishCriteria[kModeCurrent].Set(c.criteria);
    p.raceLength[kModeCurrent].Set(0.1f);
    p.raceLaps[kModeCurrent].Set(c.lapsBefore);
    p.raceTime[kModeCurrent].Set(c.timeBefore);
    p.LoadRaceLengths();
    EXPECT_EQ(p.raceLaps[kModeCurrent].value, c.laps) << "criteria " << c.criteria;
    EXPECT_EQ(p.raceTime[kModeCurrent].value, c.time) << "criteria " << c.criteria;
  }
}

// Each general key has a rival with a different number, so the results tell which was read. With
// "RaceLaps" and "RaceTime" the answers would be 12 x 0.5 = 6 laps and 60 x 0.5 + 0.25, rounded to
// 30 minutes.
TEST_F(PlayerFileSettingsTest, RaceLengthsTakeTheSessionsOwnKeysAndTheScaledTime) {
  DataTree tree;
  DataNode* race = tree.AddChild("Test Race", nullptr, "race.gdb", nullptr);
  tree.AddChild("RaceLaps", "12", nullptr, race);
  tree.AddChild("Race2Laps", "40", nullptr, race);
  tree.AddChild("RaceTime", "60", nullptr, race);
  tree.AddChild("RaceTimeScaled", "200", nullptr, race);
  links.seasonRace = race;
  links.scoringFreeSettings = 77;
  game.sessionType = 11;  // the second race

  PlayerFile& p = *playerFile;
  // Only criteria 0 works the lengths out from the race data; 1 to 3 would keep or clear the
  // values already there.
  p.raceFinishCriteria[kModeCurrent].Set(0);
  p.raceLength[kModeCurrent].Set(0.5f);
  p.LoadRaceLengths();
  EXPECT_EQ(p.raceLaps[kModeCurrent].value, 20);   // 40 x 0.5
  EXPECT_EQ(p.raceTime[kModeCurrent].value, 100);  // 200 x 0.5 + 0.25, within the range 0 to 100
  // The free settings do not come from the race data: the call also fetches them from the scoring
  // side through the links.
  EXPECT_EQ(p.freeSettings[kModeCurrent].value, 77);

  // Without any race data the built-in 5 laps and 120 minutes hold.
  links.seasonRace = nullptr;
  game.sessionType = 3;  // a practice counts as the first race
  p.raceLength[kModeCurrent].Set(1.0f);
  p.LoadRaceLengths();
  EXPECT_EQ(p.raceLaps[kModeCurrent].value, 5);
  EXPECT_EQ(p.raceTime[kModeCurrent].value, 100);  // 120.25 clamped
}

TEST_F(PlayerFileSettingsTest, DifficultyPresetSetsTheAidsOrNothing) {
  PlayerFile& p = *playerFile;
  p.difficulty.Set(5);
  p.ApplyDifficulty();
  for (const IntOption* aid : {&p.steeringHelp, &p.oppositeLock, &p.brakeHelp, &p.stabilityControl, &p.spinRecovery,
                               &p.invulnerability, &p.shiftMode, &p.throttleControl, &p.antilockBrakes, &p.autopit})
    EXPECT_EQ(aid->value, 0) << aid->name.Text();
  EXPECT_EQ(p.autoClutch.value, 1);
  // Damage and opponent strength exist once per game mode, and the preset has to write every copy,
  // whichever mode is selected.
  for (int mode = 0; mode < kGameModeCount; ++mode) {
    EXPECT_EQ(p.damageMultiplier[static_cast<std::size_t>(mode)].value, 100);
    EXPECT_EQ(p.aiDriverStrength[static_cast<std::size_t>(mode)].value, 110);
  }
  EXPECT_FLOAT_EQ(p.aiRealism.value, 0.5f);

  // Level 0 leaves every aid as it is.
  PlayerFile custom;
  custom.steeringHelp.Set(3);
  custom.difficulty.Set(0);
  custom.ApplyDifficulty();
  EXPECT_EQ(custom.steeringHelp.value, 3);
  // This aid was not set by the test, so the 3 is its default, which level 0 must leave alone as
  // well.
  EXPECT_EQ(custom.throttleControl.value, 3);

  // A value that is no level (written past the range) goes back to 0.
  custom.difficulty.value = 9;
  custom.ApplyDifficulty();
  EXPECT_EQ(custom.difficulty.value, 0);
  EXPECT_EQ(custom.steeringHelp.value, 3);
}

TEST_F(PlayerFileSettingsTest, BasicDisplayFiveTakesTheConfiguredDetail) {
  // The fixture does not restore these two globals. They are saved here and put back straight
  // after the call, ahead of the checks.
  const std::int32_t objects = config.ObjDetail, textures = config.TexDetail;
  config.ObjDetail = 3;
  config.TexDetail = 1;
  PlayerFile& p = *playerFile;
  p.basicDisplay.Set(5);
  // With -1 the level is taken from the item, here the 5 set above. That differs from passing 5
  // outright, which the end of the test shows to do nothing.
  p.ApplyBasicDisplay(-1);
  config.ObjDetail = objects;
  config.TexDetail = textures;
  // Level 3 first ...
  EXPECT_EQ(p.specialFX.value, 3);
  EXPECT_EQ(p.maxHeadlights.value, 12);
  EXPECT_EQ(p.maxVisibleVehicles.value, 16);
  EXPECT_FLOAT_EQ(p.garageDetail.value, 0.5f);
  // ... then the configuration's levels, each within its item's range.
  EXPECT_EQ(p.textureDetail.value, 1);
  EXPECT_EQ(p.trackDetail.value, 3);
  EXPECT_EQ(p.playerDetail.value, 3);
  // Object detail 3 reaches four items. Track and player detail take it whole, while opponent and
  // pit crew detail stop at 2, the top of their ranges.
  EXPECT_EQ(p.opponentDetail.value, 2);
  EXPECT_EQ(p.pitcrewDetail.value, 2);

  // An explicit 5 changes nothing.
  PlayerFile other;
  other.ApplyBasicDisplay(5);
  // These are the values a new player file starts with; the preset run above would have given 3
  // for the effects.
  EXPECT_EQ(other.specialFX.value, 4);
  EXPECT_EQ(other.textureDetail.value, 2);
}

TEST_F(PlayerFileSettingsTest, BasicRulesAndAudioPresets) {
  PlayerFile& p = *playerFile;
  p.basicRules.Set(1);
  // Both are set away from what the preset writes, so the 9 opponents and the starting position 0
  // below prove that it overwrites them.
  p.opponents[kModeGrandPrix].Set(30);
  p.startingPos.Set(7);
  p.ApplyBasicRules();
  for (const GameMode mode : {kModePractice, kModeQuickRace, kModeGrandPrix}) {
    EXPECT_EQ(p.fuelConsumptionMultiplier[mode].value, 0);
    EXPECT_EQ(p.tireWearMultiplier[mode].value, 0);
    EXPECT_EQ(p.failureRate[mode].value, 0);
    EXPECT_EQ(p.flagRules[mode].value, 1);
    EXPECT_EQ(p.opponents[mode].value, 9);
  }
  EXPECT_FLOAT_EQ(p.raceLength[kModeQuickRace].value, 0.05f);
  EXPECT_FLOAT_EQ(p.raceLength[kModeGrandPrix].value, 0.05f);
  // Practice shares the other rules of the preset but not the shortened race: its length stays at
  // 0.1 while the quick race and grand prix go to 0.05.
  EXPECT_FLOAT_EQ(p.raceLength[kModePractice].value, 0.1f);
  // The championship lies outside the preset, so its flag rules stay at 2 where the three modes
  // above went to 1.
  EXPECT_EQ(p.flagRules[kModeChampionship].value, 2);
  EXPECT_EQ(p.startingPos.value, 0);

  p.basicAudio.Set(1);
  p.ApplyBasicAudio();
  EXPECT_EQ(p.maximumEffects.value, 12);
  EXPECT_EQ(p.soundDetail.value, 0);
}

TEST_F(PlayerFileSettingsTest, NewProfileDefaultsAllowEveryVehicleClass) {
  // One word contains a space, which shows that only the bar separates classes in the filter.
  links.classWords = {"GT", "Open Wheel", "AllCars"};
  PlayerFile& p = *playerFile;
  // Starts at another level, so that the 5 expected below must have been written by the call.
  p.basicDisplay.Set(2);
  p.ApplyNewProfileDefaults(true);
  EXPECT_EQ(p.basicDisplay.value, 5);
  for (const StringOption& copy : p.allowedVehicles) EXPECT_STREQ(copy.value.Text(), "|GT|Open Wheel|AllCars");
  EXPECT_EQ(links.controller.basicControls.value, 1);
}

// Covers both directions. In the first byte 0xEB is binary 11 10 10 11, two bits to an aid, which
// gives the levels 3, 2, 2, 3 that open the expected list.
TEST_F(PlayerFileSettingsTest, DefaultPermissionsPackToTheirBytesAndBack) {
  PlayerFile& p = *playerFile;
  const std::array<std::uint8_t, 3> bytes = PackAllowedAids(multiplayerOptions, p);
  EXPECT_EQ(bytes[0], 0xEB);
  EXPECT_EQ(bytes[1], 0xD5);
  EXPECT_EQ(bytes[2], 0x1F);

  // Cleared first, so that the 3 at the end can only come from the word. Crash recovery travels
  // with the aids but is kept in the player file, not among the allowed levels.
  p.crashRecovery[kModeCurrent].Set(0);
  // The word is the three packed bytes with the first one lowest: 0xEB, then 0xD5 shifted by 8
  // bits, then 0x1F shifted by 16.
  UnpackAllowedAids(0x1FD5EBu, multiplayerOptions, p);
  const std::array<std::int32_t, 14> expected = {3, 2, 2, 3, 1, 0, 1, 2, 2, 1, 1, 1, 1, 0};
  for (int aid = 0; aid < PlayerFile::kAidCount; ++aid) {
    EXPECT_EQ(multiplayerOptions.allowedAidLevels[static_cast<std::size_t>(aid)],
              expected[static_cast<std::size_t>(aid)])
        << "aid " << aid;
    // The options still hold their defaults, the very values packed above, so equal levels mean
    // that the round trip lost nothing.
    EXPECT_EQ(multiplayerOptions.allowedAidLevels[static_cast<std::size_t>(aid)],
              AllowedAidOption(multiplayerOptions, aid).value);
  }
  EXPECT_EQ(p.crashRecovery[kModeCurrent].value, 3);
}

TEST_F(PlayerFileSettingsTest, PermissionsFromAServerAreClampedToEachRange) {
  PlayerFile& p = *playerFile;
  UnpackAllowedAids(0xFFFFFFFFu, multiplayerOptions, p);
  for (int aid = 0; aid < PlayerFile::kAidCount; ++aid)
    EXPECT_EQ(multiplayerOptions.allowedAidLevels[static_cast<std::size_t>(aid)],
              AllowedAidOption(multiplayerOptions, aid).maxValue)
        << "aid " << aid;  // brake help's 3 and the forced view's 7 are beyond their ranges
  // The limits are also written out as numbers, because the loop compares with the ranges
  // themselves and would not notice a range that changed.
  EXPECT_EQ(multiplayerOptions.allowedAidLevels[8], 2);
  EXPECT_EQ(multiplayerOptions.allowedAidLevels[13], 4);
}

TEST_F(PlayerFileSettingsTest, DrivingAidLimitsComeFromTheServerOnlyInMultiplayer) {
  PlayerFile& p = *playerFile;
  UnpackAllowedAids(0u, multiplayerOptions, p);  // the server allows nothing
  p.settingsType.Set(kModeQuickRace);
  // Outside multiplayer the stored zeros are ignored and the full levels 3 and 4 are returned.
  EXPECT_EQ(p.GetDrivingAid(0), 3);
  EXPECT_EQ(p.GetDrivingAid(13), 4);
  p.settingsType.Set(kModeMultiplayer);
  EXPECT_EQ(p.GetDrivingAid(0), 0);
  // Aids are numbered 0 to 13. A number on either side gives 0, the same answer as an aid that is
  // not allowed.
  EXPECT_EQ(p.GetDrivingAid(14), 0);
  EXPECT_EQ(p.GetDrivingAid(-1), 0);
}

TEST_F(PlayerFileSettingsTest, ChampionshipSettingsComeFromTheSeasonOrAFreshOne) {
  PlayerFile& p = *playerFile;
  p.raceLaps[kModeQuickRace].Set(60);  // a fresh season takes the defaults, not the values
  // The links have no season at this point, so the values come from a new season: 5 laps, although
  // the quick race now holds 60.
  p.LoadChampSettings();
  EXPECT_EQ(p.raceLaps[kModeChampionship].value, 5);
  EXPECT_EQ(p.raceTimeScale[kModeChampionship].value, 1);
  EXPECT_FALSE(p.StoreChampSettings());

  links.hasSeason = true;
  // Starting from a complete set of the mode's values keeps every other entry valid, so only the
  // one changed below is out of range.
  links.seasonValues = p.GetModeValues(kModeChampionship);
  links.seasonValues[21] = 250;  // "Race Laps", beyond its range
  p.LoadChampSettings();
  EXPECT_EQ(p.raceLaps[kModeChampionship].value, 100);
  // Changing the item does not reach the season by itself; the store call carries it there, to
  // position 24 of the values.
  p.opponents[kModeChampionship].Set(12);
  EXPECT_TRUE(p.StoreChampSettings());
  EXPECT_EQ(links.seasonValues[24], 12);
}

TEST_F(PlayerFileSettingsTest, VehicleFilterFallsBackToTheSeasonRace) {
  DataTree tree;
  DataNode* race = tree.AddChild("Test Race", nullptr, "race.gdb", nullptr);
  tree.AddChild("Vehicle Filter", "OW", nullptr, race);
  links.seasonRace = race;
  PlayerFile& p = *playerFile;
  // The quick race has no filter of its own yet, so the race's "OW" is used. Once the item is set,
  // it takes precedence.
  EXPECT_EQ(p.GetVehicleFilter(kModeQuickRace), "OW");
  p.allowedVehicles[kModeQuickRace].Set("|GT");
  EXPECT_EQ(p.GetVehicleFilter(kModeQuickRace), "|GT");
  // An invalid mode gives an empty filter and does not fall back, even though the season race
  // could still supply one.
  EXPECT_EQ(p.GetVehicleFilter(9), "");
}

TEST_F(PlayerFileSettingsTest, SelectingAVehicleTakesItsTeamAndDriver) {
  links.vehicles = {{"GT\\Blue.veh", "Blue Team", "A. Driver"}};
  PlayerFile& p = *playerFile;
  // A livery belongs to the vehicle it was chosen for, so selecting another vehicle has to clear
  // it.
  p.playerLivery.Set("old livery");
  p.SelectVehicle("GT\\Blue.veh");
  EXPECT_STREQ(p.vehicleFile.value.Text(), "GT\\Blue.veh");
  EXPECT_STREQ(p.team.value.Text(), "Blue Team");
  EXPECT_STREQ(p.originalDriver.value.Text(), "A. Driver");
  EXPECT_STREQ(p.playerLivery.value.Text(), "");
  EXPECT_EQ(p.GetVehicleFileName(), "Blue.veh");
  // A vehicle that nothing knows leaves the vehicle items as they were.
  p.SelectVehicle("Nowhere.veh");
  EXPECT_STREQ(p.vehicleFile.value.Text(), "GT\\Blue.veh");
}

TEST_F(PlayerFileSettingsTest, CommandLineSwitches) {
  struct Case {
    const char* commandLine;
    std::int32_t noPlayer;
    std::int32_t telemetry;
    const char* requested;
  };
  // Switch words match in either case. A quoted name loses a ".plr" ending, while "my.name" keeps
  // its dot because that ending is a different one.
  const Case cases[] = {
      {"", 0, 0, ""},
      {"-x NOPLAYER +GenTelem", 1, 1, ""},
      {"+profile \"John\" +fullproc", 0, 0, "John"},
      {"+PROFILE \"John.plr\"", 0, 0, "John"},
      {"+profile \"my.name\"", 0, 0, "my.name"},
      {"+profile John", 0, 0, ""},  // the name must be quoted
  };
  for (const Case& c : cases) {
    // A new player file for each case keeps switches from adding up. The telemetry request is
    // recorded in the shared links, so it is reset by hand.
    PlayerFile p;
    links.telemetryRequest = 0;
    p.ParseCommandLine(c.commandLine);
    EXPECT_EQ(p.noPlayer, c.noPlayer) << c.commandLine;
    EXPECT_EQ(links.telemetryRequest, c.telemetry) << c.commandLine;
    EXPECT_STREQ(p.requestedProfile.Text(), c.requested) << c.commandLine;
  }
}

TEST_F(PlayerFileSettingsTest, ServiceStepsReadTheItems) {
  PlayerFile& p = *playerFile;
  // The calls go through the service interface, while the items are set and read on the same
  // object through p.
  PlayerFileService& service = p;
  EXPECT_EQ(service.ActiveSleepTime(), -1);
  EXPECT_EQ(service.InactiveSleepTime(), 25);
  p.activeSleepTime.Set(3);
  EXPECT_EQ(service.ActiveSleepTime(), 3);
  // 9 is beyond the last mode and is held to 6, not refused as SetGameMode refuses it.
  service.SetSettingsType(9);
  EXPECT_EQ(service.GetSettingsType(), 6);
  service.SetCurrentRaceLength(0.05f);
  EXPECT_FLOAT_EQ(p.raceLength[kModeCurrent].value, 0.05f);
  EXPECT_FLOAT_EQ(service.GetMusicVolume(), 0.6f);
  service.SetNoPlayer(1);
  EXPECT_EQ(service.GetNoPlayer(), 1);
  p.runPractice3.Set(1);
  p.numRaceSessions[kModeCurrent].Set(3);
  p.reconTimer.Set(0);
  const PlayerFileService::SessionSwitches switches = service.GetSessionSwitches();
  // Only the third practice was switched on here; the first is on and the second off by default.
  EXPECT_TRUE(switches.runPractice[0]);
  EXPECT_FALSE(switches.runPractice[1]);
  EXPECT_TRUE(switches.runPractice[2]);
  EXPECT_EQ(switches.qualifyingSessions, 1);
  EXPECT_FALSE(switches.runWarmup);
  EXPECT_EQ(switches.raceSessions, 3);
  EXPECT_FALSE(service.ReconTimerShown());
  EXPECT_EQ(service.Restart(), 0);
}

TEST_F(PlayerFileSettingsTest, UniqueIdIsDrawnAnewForEveryObject) {
  // Three draws of 16 bits that are all equal would be a broken source.
  PlayerFile a, b, c;
  // Two given objects may agree by chance, once in 65536 runs, so a single pair proves nothing.
  // All three agree only once in 65536 x 65536.
  EXPECT_FALSE(a.uniqueId.value == b.uniqueId.value && b.uniqueId.value == c.uniqueId.value);
  EXPECT_EQ(a.uniqueId.value, a.uniqueId.defaultValue);
}

TEST_F(PlayerFileSettingsTest, QuickChatDefaultsAreTranslated) {
  ASSERT_EQ(textTable.Add("Go Left", "Nach links"), 0);
  PlayerFile translated;
  // Emptied before the checks, so the translated text must have been taken while the player file
  // was constructed. This also keeps the global table from affecting later tests.
  textTable.Clear();
  EXPECT_STREQ(translated.quickChat[2].value.Text(), "Nach links");
  // A text without an entry in the table stays as it is.
  EXPECT_STREQ(translated.quickChat[3].value.Text(), "Go Right");
  EXPECT_STREQ(translated.quickChat[11].value.Text(), "/ping");
}

}  // namespace
