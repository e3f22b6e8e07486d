// The profile's own answers to the player file's links and the content
// lists' services (ProfilePlayerFileLinks, ProfileContentServices),
// registered the way the program registers them, on the career fixture's
// installation.
#include "profile/links/profilecontentservices.h"
#include "profile/links/profileplayerfilelinks.h"

#include <gtest/gtest.h>

#include <memory>

#include "careerfixture.h"
#include "foundation/base/link.h"

namespace {

class ProfileLinksTest : public CareerFixture {
 protected:
  void SetUp() override {
    CareerFixture::SetUp();
    InstallVehicles();
    InstallTracks();
  }

  ProfilePlayerFileLinks playerFileLinks{career};
  ProfileContentServices contentServices{career};
  LinkRegistration<PlayerFileLinks> playerFileLinksLink{playerFileLinks};
  LinkRegistration<ContentServices> contentServicesLink{contentServices};
};

TEST_F(ProfileLinksTest, TheContentListsAskTheCareer) {
  career.LoadModSettings();  // vehicles unlock with experience
  // K17 needs 500 experience.
  vehicleFilterList.Build(-1, nullptr);
  EXPECT_EQ(vehicleFilterList.ApplyFilter("GTM", 0, nullptr, false), 3);
  career.Experience = 500;
  EXPECT_EQ(vehicleFilterList.ApplyFilter("GTM", 0, nullptr, false), 4);

  // Only owned vehicles.
  career.Money = 100000;
  ASSERT_NE(career.BuyVehicle("V2.veh"), nullptr);
  ASSERT_EQ(vehicleFilterList.ApplyFilter("GTM", 0, nullptr, true), 1);
  EXPECT_EQ(vehicleFilterList.GetVehicle(0)->fileName, ListedFile("V2.veh"));

  // A rescan sorts the owned vehicles by what is installed.
  auto gone = std::make_unique<OwnedVehicle>();
  gone->File = "GameData\\Vehicles\\Gone\\Gone.veh";
  career.ownedVehicles.push_back(std::move(gone));
  ASSERT_EQ(vehicleList.Scan(), 4);
  ASSERT_EQ(career.ownedVehicles.size(), 1u);
  ASSERT_EQ(career.unavailableVehicles.size(), 1u);
  EXPECT_EQ(career.unavailableVehicles[0]->File, "GameData\\Vehicles\\Gone\\Gone.veh");
}

TEST_F(ProfileLinksTest, ThePlayerFileAsksTheListsAndTheCareer) {
  career.LoadModSettings();
  career.Money = 100000;
  OwnedVehicle* owned = career.BuyVehicle("T5.veh");
  ASSERT_NE(owned, nullptr);
  owned->Skin = "t5_green.dds";

  // The owned vehicle comes with the career's paint; a vehicle the list does
  // not hold gives the one found before.
  playerFile.SelectVehicle("T5.veh");
  EXPECT_EQ(std::string(playerFile.vehicleFile.value.Text()), ListedFile("T5.veh"));
  EXPECT_STREQ(playerFile.team.value.Text(), "Tessaro Works");
  EXPECT_STREQ(playerFile.originalDriver.value.Text(), "Tomas Berg");
  EXPECT_STREQ(playerFile.playerLivery.value.Text(), "t5_green.dds");
  playerFile.SelectVehicle("Nowhere.veh");
  EXPECT_EQ(std::string(playerFile.vehicleFile.value.Text()), ListedFile("T5.veh"));
  playerFile.SelectVehicle("A9.veh");
  EXPECT_STREQ(playerFile.playerLivery.value.Text(), "");

  // The scene chosen by file goes into the player file's scene items.
  Linked<PlayerFileLinks>().SelectSceneByFile("Brisk.scn");
  Linked<PlayerFileLinks>().StoreCurrentScene(playerFile);
  EXPECT_STREQ(playerFile.sceneDescription.value.Text(), "Brisk");
  EXPECT_EQ(std::string(playerFile.sceneFile.value.Text()), sceneList.Current()->scenePath + ".SCN");
  EXPECT_EQ(std::string(playerFile.aiDatabaseFile.value.Text()), sceneList.Current()->scenePath + ".AIW");
  std::string laps;
  ASSERT_TRUE(Linked<PlayerFileLinks>().SeasonRaceString("RaceLaps", laps));
  EXPECT_EQ(laps, "12");

  // The championship values live in the career's current season.
  EXPECT_FALSE(playerFile.StoreChampSettings());
  InstallMod("Season = Cup\n{\n  SceneOrder\n  {\n    Alder\n  }\n}\n");
  ASSERT_NE(career.StartSeason("Cup", owned->ID), nullptr);
  playerFile.raceLaps[kModeChampionship].Set(7);
  EXPECT_TRUE(playerFile.StoreChampSettings());
  playerFile.raceLaps[kModeChampionship].Set(9);
  playerFile.LoadChampSettings();
  EXPECT_EQ(playerFile.raceLaps[kModeChampionship].value, 7);
}

TEST_F(ProfileLinksTest, TheSessionEndReachesTheCareersTrackStatistics) {
  career.LoadModSettings();
  slots.Activate(1, true);
  SessionCar& player = slots.cars[0];
  slots.SetVehicleByIndex(player, FindVehicleByFile("A9.veh")->listIndex);
  links.sceneFile = config.TracksDir + "Alder\\Alder.scn";
  game.sessionType = 10;
  player.completedLaps = 12;
  player.bestLap = 90.5f;
  playerFile.UpdateCareerTrackStats();
  EXPECT_EQ(career.TotalLaps, 12);
  ASSERT_EQ(career.trackStats.size(), 1u);
  EXPECT_EQ(career.trackStats[0]->TrackName, "Alder");
}

TEST_F(ProfileLinksTest, TheCareerFileGoesThroughThePlayerFile) {
  playerFile.gameDescription.Set(kMod);
  playerFile.path = root / "UserData/Rhea/Rhea.PLR";
  std::filesystem::create_directories(root / "UserData/Rhea");
  career.LoadModSettings();
  career.Money = 1234;
  ASSERT_EQ(playerFile.SaveCareer(), 0);
  career.Money = 0;
  ASSERT_EQ(playerFile.LoadCareer(), 0);
  EXPECT_EQ(career.Money, 1234);
  EXPECT_TRUE(std::filesystem::exists(root / "UserData/Rhea/Velora.cch"));
}

}  // namespace
