/*
 * Checks the list that narrows vehicles down to those a player may choose from. Build takes the
 * candidates and gathers their class words, but nothing is listed until ApplyFilter has run with a
 * filter text, flags, a team and an ownership switch. Selecting and reading by position then work
 * on the filtered result. Some tests hand Build their own pointers; others fill vehicleList and
 * call Build with -1 and null, which takes the candidates from there.
 */
#include "profile/content/vehiclefilterlist.h"

#include <gtest/gtest.h>

#include <memory>

#include "contentfixture.h"
#include "foundation/base/link.h"

namespace {

class VehicleFilterListTest : public ContentFixture {
 protected:
  VehicleEntry* Add(const std::string& file, const std::string& classes, const std::string& description,
                    const std::string& team = "Team", const std::string& category = "GT,GTM") {
    auto vehicle = std::make_unique<VehicleEntry>();
    vehicle->fileName = file;
    vehicle->classes = classes;
    vehicle->description = description;
    vehicle->team = team;
    // The team goes on the end, as it does when a vehicle file is read, so that the category leaf
    // is the part before it: GTM for "GT,GTM,Team".
    vehicle->category = category + "," + team;
    owned.push_back(std::move(vehicle));
    pointers.push_back(owned.back().get());
    return pointers.back();
  }
  void Build() { vehicleFilterList.Build(static_cast<std::int32_t>(pointers.size()), pointers.data()); }
  std::vector<std::string> Passed() const {
    std::vector<std::string> files;
    for (std::int32_t i = 0; i < vehicleFilterList.Count(); ++i)
      files.push_back(vehicleFilterList.GetVehicle(i)->fileName);
    return files;
  }

  // Keeps the entries alive for the raw pointers given to Build. Each entry has its own
  // allocation, so its address stays valid when this vector grows.
  std::vector<std::unique_ptr<VehicleEntry>> owned;
  std::vector<VehicleEntry*> pointers;
};

TEST_F(VehicleFilterListTest, EachFlagLeavesTheExpectedVehicles) {
  Add("A", "GTM", "a");
  Add("NOAI", "GTM NO_AI", "b");
  Add("AIONLY", "AI_ONLY GTM", "c");
  Add("PACE", "PaceCar", "d");
  Add("LOCKED", "GTM", "e");
  Add("LMP", "LMP", "f");
  RecordingServices services;
  // The services report this one vehicle as locked, so it passes only where availability is not
  // checked.
  services.lockedFiles = {"LOCKED"};
  LinkRegistration<ContentServices> servicesLink{services};
  Build();

  struct Case {
    const char* filter;
    int flags;
    std::vector<std::string> passed;
  };
  // Flags 0 drops only the locked vehicle. 66 drops AIONLY and PACE too; 70 adds 4 and lets LOCKED
  // back in; 67 adds 1, which drops NOAI and also lets LOCKED in, as kExcludeNoAI does by itself.
  // An empty filter passes nothing, unlike "*". The descriptions a to f keep the expected order
  // equal to the order of adding.
  const Case cases[] = {
      {"*", 0, {"A", "NOAI", "AIONLY", "PACE", "LMP"}},
      {"*", VehicleFilterList::kExcludeNoAI, {"A", "AIONLY", "PACE", "LOCKED", "LMP"}},
      {"*", VehicleFilterList::kExcludeAIOnly, {"A", "NOAI", "PACE", "LMP"}},
      {"*", VehicleFilterList::kSkipAvailability, {"A", "NOAI", "AIONLY", "PACE", "LOCKED", "LMP"}},
      {"*", VehicleFilterList::kExcludePaceCar, {"A", "NOAI", "AIONLY", "LMP"}},
      {"*", 66, {"A", "NOAI", "LMP"}},
      {"*", 70, {"A", "NOAI", "LOCKED", "LMP"}},
      {"*", 67, {"A", "LOCKED", "LMP"}},
      {"GTM", 70, {"A", "NOAI", "LOCKED"}},
      {"", 70, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vehicleFilterList.ApplyFilter(c.filter, c.flags, nullptr, false),
              static_cast<std::int32_t>(c.passed.size()));
    EXPECT_EQ(Passed(), c.passed) << "filter " << c.filter << ", flags " << c.flags;
    EXPECT_EQ(vehicleFilterList.filterText, c.filter);
  }
}

TEST_F(VehicleFilterListTest, TeamAndOwnershipNarrowTheChoice) {
  Add("RED1", "GTM", "Red one", "Red");
  Add("BLUE", "GTM", "Blue one", "Blue");
  Add("RED2", "GTM", "Red two", "red");
  RecordingServices services;
  services.ownedFiles = {"RED2", "BLUE"};
  LinkRegistration<ContentServices> servicesLink{services};
  Build();

  // Team names are compared without regard to case, so "RED" matches both Red and red. A null team
  // sets no limit, and with both conditions on only RED2 is left, being red and owned.
  EXPECT_EQ(vehicleFilterList.ApplyFilter("*", 70, "RED", false), 2);
  EXPECT_EQ(Passed(), (std::vector<std::string>{"RED1", "RED2"}));
  EXPECT_EQ(vehicleFilterList.ApplyFilter("*", 70, nullptr, true), 2);
  EXPECT_EQ(Passed(), (std::vector<std::string>{"BLUE", "RED2"}));
  EXPECT_EQ(vehicleFilterList.ApplyFilter("*", 70, "Red", true), 1);
  EXPECT_EQ(Passed(), (std::vector<std::string>{"RED2"}));
}

TEST_F(VehicleFilterListTest, OrderIsByDescriptionWithEqualOnesLaterFirst) {
  Add("1", "GTM", "beta");
  Add("2", "GTM", "Alpha");
  Add("3", "GTM", "BETA");
  Add("4", "GTM", "gamma");
  Add("5", "GTM", "alpha");
  Build();
  vehicleFilterList.ApplyFilter("*", 70, nullptr, false);
  // Alpha (2) and alpha (5) count as equal, and the one added later comes first, giving 5, 2; beta
  // (1) and BETA (3) likewise give 3, 1. IndexAt answers the place among the candidates, which is
  // 4 for vehicle 5.
  EXPECT_EQ(Passed(), (std::vector<std::string>{"5", "2", "3", "1", "4"}));
  EXPECT_EQ(vehicleFilterList.IndexAt(0), 4);
}

TEST_F(VehicleFilterListTest, BuildCollectsClassWordsByCategoryLeaf) {
  Add("A", "Arvane GTM", "a", "Lumen", "GT,GTM");
  Add("B", "GTM NO_AI Korrel", "b", "North", "GT,GTM");
  Add("C", "LMP Zeta", "c", "West", "Proto,LMP");
  Add("D", "AI_ONLY Ghost", "d", "Misc", "Misc");
  Add("P", "PaceCar Tessaro", "p", "Works", "Safety");
  Build();
  // Leaves GTM, LMP and Misc; in each, the word equal to its leaf first.
  EXPECT_EQ(vehicleFilterList.classWords,
            (std::vector<std::string>{"GTM", "Arvane", "Korrel", "NO_AI", "LMP", "Zeta", "AI_ONLY", "Ghost"}));
  // Each word gets a bar in front. NO_AI and AI_ONLY are left out, since they steer who may drive
  // and name no class, though both stay in classWords.
  EXPECT_EQ(vehicleFilterList.allClassesFilter, "|GTM|Arvane|Korrel|LMP|Zeta|Ghost");
  // One mark for each class word, in the same order, so the two lists must keep equal lengths.
  EXPECT_EQ(vehicleFilterList.marks, std::vector<std::int32_t>(8, 0));
  EXPECT_EQ(vehicleFilterList.filterText, "");
  EXPECT_EQ(vehicleFilterList.Count(), 0);

  vehicleFilterList.ApplyFilter("GTM&Arvane!LMP", 70, nullptr, false);
  vehicleFilterList.MarkClassWords();
  // The marks follow the sign before the word in the filter: 1 for GTM, which has none, 2 for
  // Arvane after "&" and 4 for LMP after "!". Words the filter does not mention stay 0.
  EXPECT_EQ(vehicleFilterList.marks, (std::vector<std::int32_t>{1, 2, 0, 0, 4, 0, 0, 0}));
}

TEST_F(VehicleFilterListTest, BuildOverTheVehicleListAndItsPositions) {
  for (const char* name : {"X", "Y", "Z"}) {
    vehicleList.entries.push_back(std::make_unique<VehicleEntry>());
    vehicleList.entries.back()->fileName = name;
    vehicleList.entries.back()->classes = "GTM";
    vehicleList.entries.back()->description = name;
    // Set by hand because no scan runs here; the entry is already in the list, hence the size
    // minus one.
    vehicleList.entries.back()->listIndex = static_cast<std::int32_t>(vehicleList.entries.size() - 1);
  }
  vehicleFilterList.Build(-1, nullptr);
  EXPECT_EQ(vehicleFilterList.candidates.size(), 3u);
  EXPECT_EQ(vehicleFilterList.ApplyFilter("*", 70, nullptr, false), 3);
  EXPECT_EQ(vehicleFilterList.SelectAt(2), 2);
  EXPECT_EQ(vehicleFilterList.current, 2);
  // Position 7 is past the three vehicles: the answer is 0 and the current one stays at 2.
  // SetCurrent(-1) also leaves it alone and answers 3.
  EXPECT_EQ(vehicleFilterList.SelectAt(7), 0);
  EXPECT_EQ(vehicleFilterList.current, 2);
  EXPECT_EQ(vehicleFilterList.SetCurrent(-1), 3);
  EXPECT_EQ(vehicleFilterList.current, 2);
  EXPECT_EQ(vehicleFilterList.GetVehicle(3), nullptr);
}

TEST_F(VehicleFilterListTest, SelectByFileFallsBackToTheFirstListedVehicle) {
  for (const char* name : {"GT", "LMP"}) {
    vehicleList.entries.push_back(std::make_unique<VehicleEntry>());
    VehicleEntry& entry = *vehicleList.entries.back();
    entry.fileName = std::string(name) + ".VEH";
    entry.classes = name;
    entry.description = name;
    entry.team = std::string(name) + " Team";
    entry.listIndex = static_cast<std::int32_t>(vehicleList.entries.size() - 1);
    entry.skins.push_back(SkinEntry{"", std::string(name) + ".dds", "", {}});
  }
  vehicleFilterList.Build(-1, nullptr);
  vehicleFilterList.ApplyFilter("LMP", 70, nullptr, false);
  PlayerFileItems settings;

  // Found without regard to case and allowed by the filter, so the player's settings are not
  // touched.
  EXPECT_TRUE(vehicleFilterList.SelectByFile("lmp.veh", settings));
  EXPECT_STREQ(settings.vehicleFile.value.Text(), "");

  // GT is excluded by the filter: the first listed vehicle becomes the player's.
  vehicleList.found = 0;
  EXPECT_FALSE(vehicleFilterList.SelectByFile("GT.VEH", settings));
  // The two positions count different lists: LMP is first among the filtered vehicles but second
  // in vehicleList, where found moves from 0 to 1. File, team and first skin go into the settings
  // together, so they describe the same vehicle.
  EXPECT_EQ(vehicleFilterList.current, 0);
  EXPECT_EQ(vehicleList.found, 1);
  EXPECT_STREQ(settings.vehicleFile.value.Text(), "LMP.VEH");
  EXPECT_STREQ(settings.team.value.Text(), "LMP Team");
  EXPECT_STREQ(settings.playerLivery.value.Text(), "LMP.dds");
}

}  // namespace
