// The team textures put on a scene's materials, through the file lookup of
// the engine, with the car's files in a temporary installation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/config.h"
#include "foundation/enginestatefixture.h"
#include "profile/content/vehicleentry.h"
#include "profile/content/vehiclelist.h"
#include "vehicle/dynamics/dynman.h"
#include "vehicle/slots/slot.h"
#include "vehiclegfx/slotskins.h"
#include "support/fakesceneengine.h"
#include "vehiclegfx/teamtextures.h"

namespace {

class TeamTexturesLookupTest : public EngineStateTest {
 protected:
  void SetUp() override {
    EngineStateTest::SetUp();
    config.SetVehiclesDir("GameData\\Vehicles\\");
    // The scene counts as loaded and holds three materials with the suffix of slot 5. They start
    // without stages, so any texture found on them later was put there by the code under test.
    engine.Screen().sceneLoaded = true;
    entry.fileName = "GameData\\Vehicles\\Team\\Car.veh";
    MakeFolder("GameData/Vehicles/Team/Skins/Misc");
    MakeFile("GameData/Vehicles/Team/Skins/Red.dds", "pixels");
    // Redwindow.dds exists only under Misc, so the window can be textured only through the second
    // candidate.
    MakeFile("GameData/Vehicles/Team/Skins/Misc/Redwindow.dds", "pixels");
    MakeFile("GameData/Vehicles/Team/Skins/Redpitbox.dds", "pixels");
    for (const char* name : {"wccarbody_005", "wcwindow_005", "pitbox_005"}) engine.materials[name] = {name, {}};
    names.fill("Skins\\Red.dds");
  }
  // Indexing adds an empty material for an unknown name, so a mistyped name shows up as at(0)
  // throwing, not as a failed lookup.
  const FakeSceneEngine::Material& MaterialNamed(const char* name) { return engine.materials[name]; }

  FakeSceneEngine engine;
  VehicleEntry entry;
  SkinNames names;
};

TEST_F(TeamTexturesLookupTest, SlotsTakeTheFirstTextureFound) {
  // Starts with a stale value to show that the call overwrites it with the skin it found.
  std::string livery = "old";
  ApplyTeamTextures(&entry, names, &livery, "_005", nullptr, kAllSkinSlots);
  EXPECT_EQ(MaterialNamed("wccarbody_005").stages.at(0), "Red.dds");
  EXPECT_EQ(MaterialNamed("wcwindow_005").stages.at(0), "Redwindow.dds");  // the Misc alternative
  EXPECT_TRUE(MaterialNamed("pitbox_005").stages.empty());                 // only when asked alone
  EXPECT_EQ(livery, "Skins\\Red.dds");

  ApplyTeamTextures(&entry, names, &livery, "_005", nullptr, kPitBoxSkinSlot);
  EXPECT_EQ(MaterialNamed("pitbox_005").stages.at(0), "Redpitbox.dds");

  names.fill("Skins\\Gone.dds");
  // No file Gone.dds exists, so the livery is emptied and does not keep the name of a skin that
  // could not be found.
  ApplyTeamTextures(&entry, names, &livery, "_005", nullptr, 0);
  EXPECT_EQ(livery, "");
  ApplyTeamTextures(nullptr, names, &livery, "_005", nullptr, 0);  // no entry: nothing
}

TEST_F(TeamTexturesLookupTest, MaterialsTakeTheSlotsNumber) {
  engine.materials["wccarbody"] = {"wccarbody", {}};
  engine.materials["wchelmet"] = {"wchelmet", {}};
  RenameSkinMaterials(5);
  // The lookup still uses the old key because only the material's name field changes: 5 becomes
  // the suffix _005 and the name is put in capitals.
  EXPECT_EQ(MaterialNamed("wccarbody").name, "WCCARBODY_005");
  EXPECT_EQ(MaterialNamed("wchelmet").name, "WCHELMET_005");
}

// The local player's car wears the profile's skin; another car's livery name
// that names none of the car's liveries gives the default livery.
TEST_F(TeamTexturesLookupTest, SlotsWearTheirSkins) {
  auto listed = std::make_unique<VehicleEntry>();
  listed->fileName = entry.fileName;
  listed->defaultLivery = "Skins\\Red.dds";
  listed->skins.push_back({"Red", "Skins\\Red.dds", "", {}});
  vehicleList.entries.push_back(std::move(listed));
  DynMan dynMan;
  Slot slot(dynMan);
  // LoadSkinTextures gets no entry, only the slot, so the car must be in the shared list and the
  // slot must hold its index.
  slot.entry.vehicleIndex = vehicleList.Count() - 1;
  slot.entry.slotId = 5;
  slot.entry.controlKind = 0;
  slot.skin = "Skins\\Red.dds";
  std::string livery;
  LoadSkinTextures(slot, livery, "", kAllSkinSlots, nullptr, nullptr);
  EXPECT_EQ(MaterialNamed("wcwindow_005").stages.at(0), "Redwindow.dds");
  EXPECT_EQ(livery, "Skins\\Red.dds");

  // The first call already textured the body, so its stages are cleared; otherwise the last checks
  // could pass on the old texture.
  engine.materials["wccarbody_005"].stages.clear();
  slot.entry.controlKind = 2;
  livery = "..\\..\\Elsewhere";
  LoadSkinTextures(slot, livery, "", 0, nullptr, nullptr);
  // The car comes off the shared list before the checks, since at(0) throws if no texture was put
  // on and the entry would then stay for later tests.
  vehicleList.entries.pop_back();
  EXPECT_EQ(MaterialNamed("wccarbody_005").stages.at(0), "Red.dds");
  EXPECT_EQ(livery, "Skins\\Red.dds");
}

}  // namespace
