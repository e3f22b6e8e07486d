/*
 * Checks the choice of texture names for a car without touching any file. One test gives a skin
 * and a slot and expects the material, its stage and three file names in order of preference; the
 * other turns a player's skin, a livery and a helmet into the skin name of each slot. Both work on
 * one vehicle entry with two skins, a track livery and an extra part. The skin names are the link
 * between the two steps, since the first test takes as input what the second one produces.
 */
#include "vehiclegfx/teamtextures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/config.h"
#include "profile/content/vehicleentry.h"

namespace {

class TeamTexturesTest : public testing::Test {
 protected:
  void SetUp() override {
    config.SetVehiclesDir("GameData\\Vehicles\\");
    entry.fileName = "GameData\\Vehicles\\Team\\Car.veh";
    entry.skins.push_back({"Red", "Skins\\Red.dds", "", {}});
    entry.skins.push_back({"Blue", "Skins\\Blue.dds", "", {}});
    entry.trackLiveries.push_back({"Harbour Night", "Skins\\Night.dds", "", {}});
    // Extra 3 uses the same index in both arrays: its texture word and the stage it goes on.
    entry.extras[3] = "sponsor";
    entry.extraTexStages[3] = 2;
  }

  VehicleEntry entry;
};

// For a part, the skin's extension is cut and the part's word added: Skins\Red.dds for the window
// gives Skins\Redwindow.dds in the car's folder. The same name in a Misc subfolder comes next, and
// the material's own wcwindow_005.dds last. Liveries, where given, take over the later places.
TEST_F(TeamTexturesTest, CandidatesInOrder) {
  struct Case {
    const char* name;
    std::string skin;
    std::int32_t slot;
    const char* suffix;
    std::string eventLivery, defaultLivery, pitcrewLivery;
    const char* material;
    std::int32_t stage;
    std::array<std::string, 3> files;
  };
  const std::string car = "GameData\\Vehicles\\Team\\";
  const Case cases[] = {
      {"window of a skin in a folder", "Skins\\Red.dds", 2, "_005", "", "", "", "wcwindow_005", 0,
       {car + "Skins\\Redwindow.dds", car + "Skins\\Misc\\Redwindow.dds", "wcwindow_005.dds"}},
      {"body: the skin itself, then the event and default liveries", "Red.dds", 0, nullptr, "Night.dds",
       "Default.dds", "", "wccarbody", 0, {car + "Red.dds", car + "Misc\\Red.dds", car + "Night.dds"}},
      {"under the vehicles root: unchanged, no suffix", "GAMEDATA\\Vehicles\\Other\\Gold.dds", 3, nullptr, "", "",
       "", "wcrims", 0, {"GAMEDATA\\Vehicles\\Other\\Gold.dds", "GAMEDATA\\Vehicles\\Other\\Misc\\Gold.dds",
                         "wcrims.dds"}},
      {"no skin, no liveries", "", 5, "_001", "", "", "", "wcarms_001", 0,
       {"wcarms_001.dds", "wcarms_001.dds", "wcarms_001.dds"}},
      {"pit crew takes the crew livery; no skin: the default's alternative", "", 9, nullptr, "", "Def.dds",
       "Crew.dds", "wcpithelmet", 0, {car + "Misc\\Defpithelmet.dds", car + "Crewpithelmet.dds",
                                      car + "Defpithelmet.dds"}},
      {"extra 3 names its texture and stage", "Skins\\Red.dds", 15, nullptr, "", "", "", "wcextra3", 2,
       {car + "Skins\\Redsponsor.dds", car + "Skins\\Misc\\Redsponsor.dds", "wcextra3.dds"}},
      {"no extension", "Red", 22, nullptr, "", "", "", "pitbox", 0,
       {car + "Redpitbox.dds", car + "Misc\\Redpitbox.dds", "pitbox.dds"}},
      {"a name leading out of the installation is dropped", "..\\..\\x.dds", 0, nullptr, "", "", "", "wccarbody",
       0, {"wccarbody.dds", "wccarbody.dds", "wccarbody.dds"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both liveries are set on every pass, because the entry is shared by all cases and would
    // otherwise keep the previous one's names.
    entry.defaultLivery = c.defaultLivery;
    entry.pitcrewLivery = c.pitcrewLivery;
    SkinNames names;
    // Each slot gets the same skin, so only the slot number decides which part's word is added.
    names.fill(c.skin);
    const TeamTextureChoice choice = ChooseTeamTextures(entry, names, c.slot, c.suffix, c.eventLivery);
    EXPECT_EQ(choice.material, c.material);
    EXPECT_EQ(choice.stage, c.stage);
    EXPECT_EQ(choice.files, c.files);
  }
}

// The player's skin comes first, then the livery, then the default. "red" finds a skin despite its
// case, and "NIGHT" is found although it is only the stem of Night.dds and not the livery's full
// name. A livery that matches nothing is never used as a path.
TEST_F(TeamTexturesTest, SkinNamesFromTheLivery) {
  entry.defaultLivery = "Default.dds";
  struct Case {
    const char* name;
    std::string playerSkin, livery, helmet;
    std::string body, helmetSlot;
  };
  const Case cases[] = {
      {"the player's skin", "Skins\\Blue.dds", "", "", "Skins\\Blue.dds", "Skins\\Blue.dds"},
      {"a livery naming a skin", "", "red", "Helm.dds", "Skins\\Red.dds", "Helm.dds"},
      {"a livery naming a track livery", "", "NIGHT", "", "Skins\\Night.dds", "Skins\\Night.dds"},
      {"a livery naming nothing of the car", "", "..\\..\\etc\\passwd", "", "Default.dds", "Default.dds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SkinNames names = ChooseSkinNames(entry, c.playerSkin, c.livery, c.helmet);
    EXPECT_EQ(names[0], c.body);
    // Slot 7 takes the helmet's own file if there is one, otherwise the body's skin.
    EXPECT_EQ(names[7], c.helmetSlot);
    EXPECT_EQ(names[22], c.body);
  }
  EXPECT_EQ(EventLivery(entry, "harbour night"), "Skins\\Night.dds");
  // Here the whole name must match, though case does not matter; part of it gives an empty string.
  EXPECT_EQ(EventLivery(entry, "Harbour"), "");
}

}  // namespace
