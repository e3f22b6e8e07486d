/*
 * Checks the scan that turns the vehicles folder into a sorted list, and the look-ups on that
 * list. Scan skips names that are too long or already taken, reads the others, sorts the usable
 * ones by category, numbers them and rebuilds vehicleFilterList. A later scan keeps entries that
 * still belong and records where each old position went. The look-ups share one cursor, found,
 * which the scan moves along with its vehicle. Several tests therefore set the cursor first and
 * check where it ends up.
 */
#include "profile/content/vehiclelist.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "contentfixture.h"
#include "foundation/base/link.h"

namespace {

class VehicleListTest : public ContentFixture {
 protected:
  static constexpr const char* kLongName = "A9_Endurance_Special.veh";

  // Six vehicle files: three usable ones, one without its physics file
  // reference, one whose name another vehicle already has and one whose name
  // is a character too long.
  void WriteSixVehicles() const {
    WriteSharedCompanions();
    Write(Vehicles("Arvane/A9.veh"),
          VehicleText("Team=\"Scuderia Lumen\"\nClasses=\"GTM\"\nCategory=\"GT,GTM\"\nDescription=\"Arvane A9\"\n"));
    Write(Vehicles(std::string("Arvane/") + kLongName), VehicleText("Team=\"Scuderia Lumen\"\nClasses=\"GTM\"\n"));
    // Written out in full because the HDVehicle line has to be absent.
    Write(Vehicles("Broken/Broken.veh"),
          "HeadPhysics=head.ini\nSounds=car.sfx\nGraphics=car.gen\nTeam=\"Nobody\"\nClasses=\"GTM\"\n");
    Write(Vehicles("Korrel/K17.veh"),
          VehicleText("Team=\"Northgate Racing\"\nClasses=\"GTM\"\nCategory=\"GT,GTM\"\nDescription=\"Korrel K17\"\n"));
    // Same bare name as Korrel/K17.veh in another folder. Names are compared without their
    // folders, so this one, met later, is skipped.
    Write(Vehicles("Spare/K17.veh"), VehicleText("Team=\"Spare Parts\"\nClasses=\"GTM\"\n"));
    Write(Vehicles("Tessaro/Pace.veh"),
          VehicleText("Team=\"Tessaro Works\"\nClasses=\"PaceCar\"\nCategory=\"Safety\"\n"));
  }

  std::vector<std::string> ListedFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : vehicleList.entries) files.push_back(entry->fileName);
    return files;
  }
};

TEST_F(VehicleListTest, SixVehicleFixtureListsTheUsableOnesInCategoryOrderWithTheTraceLines) {
  WriteSixVehicles();
  ASSERT_EQ(std::string(kLongName).size(), 24u);

  EXPECT_EQ(vehicleList.Scan(), 3);
  // The category includes the team, so "GT,GTM,Northgate Racing" sorts before "GT,GTM,Scuderia
  // Lumen" and K17 comes ahead of A9. "Safety" follows both.
  EXPECT_EQ(ListedFiles(), (std::vector<std::string>{VehicleKey("Korrel\\K17.veh"), VehicleKey("Arvane\\A9.veh"),
                                                     VehicleKey("Tessaro\\Pace.veh")}));
  for (std::int32_t i = 0; i < vehicleList.Count(); ++i) EXPECT_EQ(vehicleList.Entry(i)->listIndex, i);
  EXPECT_EQ(vehicleList.Entry(0)->category, "GT,GTM,Northgate Racing");
  EXPECT_EQ(vehicleList.Entry(0)->hdvFile.empty(), false);

  const std::string broken = VehicleKey("Broken\\Broken.veh");
  // The lines come in the order the files are met, folder by folder. The broken vehicle accounts
  // for three of them: the missing camera file, the refusal by the entry and the scan's own note.
  // Usable vehicles write nothing.
  const std::vector<std::string> expected = {
      "ATTENTION: Skipping vehicle because the filename A9_Endurance_Special.veh exceeds the maximum length by 1 "
      "character(s)",
      "Couldn't find cam file or load cam file default.cam for vehicle " + broken,
      "Not using vehicle " + broken + " because one or more important references could not be found",
      "Did not add vehicle " + broken + " (either because it did not pass filter or error)",
      "ATTENTION: Skipping vehicle because the filename K17.veh matches an existing vehicle",
  };
  EXPECT_EQ(TraceMessages(), expected);

  // The filtered list is rebuilt over every entry; the pace car lends no class words.
  EXPECT_EQ(vehicleFilterList.candidates.size(), 3u);
  EXPECT_EQ(vehicleFilterList.classWords, (std::vector<std::string>{"GTM"}));
}

TEST_F(VehicleListTest, ContentFileNamesUpTo23CharactersAreRead) {
  WriteSharedCompanions();
  // With the four characters of ".veh" the names are 23 and 24 long. The limit applies to the bare
  // name, since the first is listed although its key with the folder is longer.
  const std::string name23 = std::string(19, 'a') + ".veh";
  const std::string name24 = std::string(20, 'b') + ".veh";
  Write(Vehicles("Long/" + name23), VehicleText("Classes=\"GTM\"\n"));
  Write(Vehicles("Long/" + name24), VehicleText("Classes=\"GTM\"\n"));
  EXPECT_EQ(vehicleList.Scan(), 1);
  EXPECT_EQ(vehicleList.Entry(0)->fileName, VehicleKey("Long\\" + name23));
  EXPECT_TRUE(Traced("ATTENTION: Skipping vehicle because the filename " + name24 +
                     " exceeds the maximum length by 1 character(s)"));
}

TEST_F(VehicleListTest, RescanKeepsListedEntriesWithoutReadingThemAndRemapsPositions) {
  WriteSixVehicles();
  RecordingServices services;
  LinkRegistration<ContentServices> servicesLink{services};
  ASSERT_EQ(vehicleList.Scan(), 3);
  // The raw pointers are kept to show after the rescan that the entries are the same objects and
  // not new ones with equal contents.
  VehicleEntry* k17 = vehicleList.Entry(0);
  VehicleEntry* a9 = vehicleList.Entry(1);
  VehicleEntry* pace = vehicleList.Entry(2);
  ASSERT_EQ(a9->fileName, VehicleKey("Arvane\\A9.veh"));
  // Puts the cursor on the pace car, whose position is about to change from 2 to 1.
  vehicleList.found = 2;

  // A kept vehicle's file changes and A9 goes: the rescan must not read K17 again.
  Write(Vehicles("Korrel/K17.veh"), VehicleText("Team=\"Changed\"\nClasses=\"GTM\"\nDescription=\"Changed\"\n"));
  std::filesystem::remove(root / Vehicles("Arvane/A9.veh"));

  EXPECT_EQ(vehicleList.Scan(), 2);
  EXPECT_EQ(vehicleList.Entry(0), k17);
  EXPECT_EQ(vehicleList.Entry(1), pace);
  EXPECT_EQ(k17->description, "Korrel K17");
  EXPECT_EQ(k17->listIndex, 0);
  EXPECT_EQ(pace->listIndex, 1);
  // Indexed by old position and holding the new one, or -1 for a vehicle that is gone: K17 stays
  // at 0, A9 is dropped and the pace car moves from 2 to 1. Anyone who stored a position has to
  // translate it through this table.
  EXPECT_EQ(vehicleList.LastRemap(), (std::vector<std::int32_t>{0, -1, 1}));
  ASSERT_EQ(services.remaps.size(), 2u);
  EXPECT_EQ(services.remaps.back(), (std::vector<std::int32_t>{0, -1, 1}));
  EXPECT_EQ(services.classified, 2);
  // The cursor stays on the vehicle it was on.
  EXPECT_EQ(vehicleList.Found(), pace);

  // Neither the full key nor the bare name may find the removed vehicle, and the failed look-ups
  // must not move the cursor.
  EXPECT_EQ(FindVehicleByFile(VehicleKey("Arvane\\A9.veh").c_str()), nullptr);
  EXPECT_EQ(FindVehicleByFile("a9.veh"), nullptr);
  EXPECT_EQ(vehicleList.Found(), pace);
}

TEST_F(VehicleListTest, RescanDropsEntriesThatNoLongerPassTheModFilter) {
  WriteSharedCompanions();
  Write(Vehicles("A/GtCar.veh"), VehicleText("Classes=\"GTM\"\n"));
  Write(Vehicles("B/Proto.veh"), VehicleText("Classes=\"LMP\"\n"));
  Write(Vehicles("C/Pace.veh"), VehicleText("Classes=\"PACECAR\"\n"));
  ASSERT_EQ(vehicleList.Scan(), 3);
  const VehicleEntry* gt = FindVehicleByFile("GtCar.veh");
  const std::int32_t protoPosition = FindVehicleByFile("Proto.veh")->listIndex;

  // The filter appears only between the two scans, so the first one lists all three. The second
  // has to check even entries it already holds.
  dataTree.AddChild("Vehicle Filter", "GTM", "mod.skm", nullptr);
  EXPECT_EQ(vehicleList.Scan(), 2);
  EXPECT_EQ(FindVehicleByFile("GtCar.veh"), gt);
  EXPECT_EQ(FindVehicleByFile("Proto.veh"), nullptr);
  EXPECT_EQ(vehicleList.LastRemap()[static_cast<std::size_t>(protoPosition)], -1);
  EXPECT_TRUE(Traced("Did not add vehicle " + VehicleKey("B\\Proto.veh") +
                     " (either because it did not pass filter or error)"));
  // The pace car stays although its class is not GTM: the filter of the mod does not drop pace
  // cars.
  EXPECT_NE(FindVehicleByFile("Pace.veh"), nullptr);
}

TEST_F(VehicleListTest, LookUpsReportNamesThatAreNotListed) {
  WriteSixVehicles();
  RecordingServices services;
  LinkRegistration<ContentServices> servicesLink{services};
  ASSERT_EQ(vehicleList.Scan(), 3);

  EXPECT_EQ(FindVehicleByFile(nullptr), nullptr);
  // A full key matches without regard to case, and so does the bare file name below.
  VehicleEntry* a9 = FindVehicleByFile(VehicleKey("arvane\\a9.VEH").c_str());
  ASSERT_NE(a9, nullptr);
  EXPECT_EQ(a9->description, "Arvane A9");
  EXPECT_EQ(FindVehicleByFile("A9.VEH"), a9);
  // A failed look-up answers null and leaves the cursor on the vehicle found last.
  EXPECT_EQ(FindVehicleByFile("Missing.veh"), nullptr);
  EXPECT_FALSE(vehicleList.Find("Arvane\\A9.veh"));  // a partial path is neither a full name nor a file name
  EXPECT_EQ(vehicleList.Found(), a9);

  EXPECT_TRUE(vehicleList.FindByName("pace"));
  EXPECT_EQ(vehicleList.Found()->fileName, VehicleKey("Tessaro\\Pace.veh"));
  EXPECT_TRUE(vehicleList.FindByName("K17.VEH"));
  EXPECT_EQ(vehicleList.Found()->fileName, VehicleKey("Korrel\\K17.veh"));
  // Moved away from 0 so that the reset shows. Unlike FindVehicleByFile, a failed FindByName sends
  // the cursor back to the first vehicle. It also asks the services for the missing file;
  // "Missing.veh" above made no such request.
  vehicleList.found = 2;
  EXPECT_FALSE(vehicleList.FindByName("Stranger"));
  EXPECT_EQ(vehicleList.found, 0);
  EXPECT_EQ(services.requested, (std::vector<std::string>{"Stranger.veh"}));
  // At most 27 characters of the name count.
  EXPECT_FALSE(vehicleList.FindByName(std::string(30, 'z').c_str()));
  // The 30 characters are cut to 27 before the extension is added.
  EXPECT_EQ(services.requested.back(), std::string(27, 'z') + ".veh");
}

TEST_F(VehicleListTest, CategoryOrderIsThatOfASelectionSort) {
  struct Case {
    std::vector<std::string> categories;
    std::vector<int> order;  // original positions, in the sorted order
  };
  // Equal categories may change places, which a stable sort would not allow. For B, B, A the
  // smallest is at 2 and swaps with 0, leaving the two Bs reversed: 2, 1, 0, where a stable sort
  // gives 2, 0, 1. In the second case A and a are equal, as case is ignored, and the earlier one
  // is taken first.
  const Case cases[] = {
      {{"B", "B", "A"}, {2, 1, 0}},
      {{"b", "A", "a", "B"}, {1, 2, 0, 3}},
      {{"C", "A", "B", "A"}, {1, 3, 2, 0}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    vehicleList.Clear();
    // Sorting moves the owning pointers but not the entries, so an address identifies a vehicle
    // and its index here is the original position.
    std::vector<VehicleEntry*> original;
    for (const std::string& category : c.categories) {
      vehicleList.entries.push_back(std::make_unique<VehicleEntry>());
      vehicleList.entries.back()->category = category;
      original.push_back(vehicleList.entries.back().get());
    }
    vehicleList.SortByCategory();
    std::vector<int> order;
    for (const auto& entry : vehicleList.entries) {
      order.push_back(static_cast<int>(std::find(original.begin(), original.end(), entry.get()) - original.begin()));
    }
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(VehicleListTest, PlayerLiveryStaysOneOfTheFoundVehiclesSkins) {
  auto vehicle = std::make_unique<VehicleEntry>();
  // Differs in case from the skin's own "Skins\\Blue.dds". The match ignores case, and the
  // fall-back answers with the skin's spelling.
  vehicle->defaultLivery = "Skins\\blue.dds";
  for (const char* file : {"Skins\\Red.dds", "Skins\\Blue.dds"}) vehicle->skins.push_back(SkinEntry{"", file, "", {}});
  vehicleList.entries.push_back(std::move(vehicle));
  // SelectPlayerLivery works on the vehicle at the cursor, so this must be set before the calls.
  vehicleList.found = 0;

  struct Case {
    std::string livery;
    bool changed;
    std::string result;
  };
  // The result tells whether the livery had to be replaced. A livery that matches a skin is kept
  // as the player spelled it; an unknown or empty one gives way to the default.
  const Case cases[] = {
      {"skins\\red.DDS", false, "skins\\red.DDS"},
      {"Skins\\Gone.dds", true, "Skins\\Blue.dds"},
      {"", true, "Skins\\Blue.dds"},
  };
  for (const Case& c : cases) {
    std::string livery = c.livery;
    EXPECT_EQ(vehicleList.SelectPlayerLivery(livery), c.changed) << c.livery;
    EXPECT_EQ(livery, c.result);
  }
  // Now the default names no skin, so the first skin is taken. Once the skins are gone too, the
  // livery is emptied, and that also counts as a change.
  vehicleList.entries[0]->defaultLivery = "none";
  std::string livery = "x";
  EXPECT_TRUE(vehicleList.SelectPlayerLivery(livery));
  EXPECT_EQ(livery, "Skins\\Red.dds");
  vehicleList.entries[0]->skins.clear();
  EXPECT_TRUE(vehicleList.SelectPlayerLivery(livery));
  EXPECT_EQ(livery, "");
}

}  // namespace
