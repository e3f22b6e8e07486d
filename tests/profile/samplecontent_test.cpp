// The sample content under content/ loads as the program loads a mod.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "contentfolder.h"
#include "contentfixture.h"
#include "foundation/base/link.h"
#include "profile/content/seasonraces.h"
#include "profile/content/treelookups.h"

namespace {

class SampleContentTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    config.VehiclesDir = ContentFolder() + "GameData/Vehicles/";
    config.TracksDir = ContentFolder() + "GameData/Locations/";
    config.GamesDir = ContentFolder() + "SKM/";
  }
};

TEST_F(SampleContentTest, ModTracksAndVehiclesLoadCleanly) {
  ASSERT_TRUE(dataTree.ReadFile((config.GamesDir + "MeridianGT.skm").c_str(), nullptr));
  EXPECT_STREQ(dataTree.GetValue("Mod Name"), "Meridian GT Championship");

  ASSERT_EQ(sceneList.Scan(), 2);
  EXPECT_EQ(sceneList.entries[0].raceKey, "KestrelRidge");
  EXPECT_EQ(sceneList.entries[1].raceKey, "PortHalloran");
  EXPECT_EQ(sceneList.Current()->raceKey, "KestrelRidge");  // first of the mod's scene order
  EXPECT_NE(sceneList.entries[0].databaseChecksum, -1);
  // No track names an upgrade class of its own: the cars run their base one.
  EXPECT_TRUE(sceneList.entries[0].vehicleConfigs.empty());
  EXPECT_TRUE(sceneList.entries[1].vehicleConfigs.empty());
  EXPECT_EQ(sceneList.ApplyFilter(dataTree.GetValue("Track Filter")), 2);
  std::string event;
  EXPECT_EQ(GetSeasonRaceEventName(event, 80), 0);
  EXPECT_EQ(event, "Kestrel Ridge 300");

  // Twelve race cars of two models, each entry its own team, number and
  // drivers, and the pace car.
  ASSERT_EQ(vehicleList.Scan(), 13);
  std::set<std::string> descriptions;
  std::set<std::string> drivers;
  for (const auto& entry : vehicleList.entries) {
    descriptions.insert(entry->description);
    drivers.insert(entry->drivers[0]);
  }
  EXPECT_EQ(descriptions.size(), 13u);
  EXPECT_EQ(drivers.size(), 13u);
  EXPECT_EQ(descriptions.count("Tessaro Vento Pace Car #0"), 1u);
  const VehicleEntry* arvane = FindVehicleByFile("A9GT.veh");
  ASSERT_NE(arvane, nullptr);
  EXPECT_EQ(arvane->drivers[0], "Ilse Varga");
  EXPECT_EQ(arvane->CategoryLeaf(), "Meridian GT");
  EXPECT_EQ(arvane->color, 0xFFC41820u);
  EXPECT_EQ(arvane->cockpitCamera.settings.size(), 20u);
  EXPECT_EQ(arvane->otherCameras.size(), 2u);
  EXPECT_EQ(vehicleFilterList.ApplyFilter("GTM", 70, nullptr, false), 12);
  EXPECT_EQ(vehicleFilterList.allClassesFilter, "|GTM");

  // The season's own scene order and filter come before the mod's.
  Linked<PlayerFileItems>().season.Set("Meridian GT 2026");
  ASSERT_NE(FindCurrentSeason(), nullptr);
  EXPECT_EQ(FindNamedNode("SceneOrder")->parent, FindCurrentSeason());
  EXPECT_STREQ(FindNamedNode("Min Lap Percentage")->value.Text(), "75");

  EXPECT_TRUE(TraceMessages().empty()) << TraceText();
}

}  // namespace
