/*
 * Tests the list of teams a player can choose from, which is built from the vehicle list and the
 * filtered vehicle list. Add fills the global vehicle list, and Build refreshes the filter and
 * then the teams. A choice of team is written to the profile and in turn narrows the filtered
 * vehicles. The lists are global and shared with the fixture, so each test starts with a new team
 * list tied to its own profile.
 */
#include "profile/content/vehiclechoicelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contentfixture.h"
#include "foundation/base/link.h"
#include "profile/playerfile/playerfile.h"
#include "profile/playerfile/playerfilelinks.h"

namespace {

// The player file's vehicle choice answered from the vehicle list.
class VehicleListLinks : public PlayerFileLinks {
 public:
  // Takes the first entry whose file name matches exactly, case included. When none does, out is
  // left untouched and the result is false.
  bool FindVehicle(const char* file, VehicleChoice& out) override {
    for (const auto& vehicle : vehicleList.entries) {
      if (vehicle->fileName != file) continue;
      out = {vehicle->fileName, vehicle->team, vehicle->drivers[0]};
      return true;
    }
    return false;
  }
};

class VehicleChoiceListTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    vehicleChoiceList = VehicleChoiceList();
    // Must be set before Build, which looks up the profile's vehicle to find the current team.
    vehicleChoiceList.profile = &profile;
  }
  void TearDown() override {
    // Drops the pointer to this fixture's profile, which the global list would otherwise keep
    // after the fixture is gone.
    vehicleChoiceList = VehicleChoiceList();
    ContentFixture::TearDown();
  }
  void Add(const char* file, const char* team, const char* description, const char* classes = "GTM") {
    auto entry = std::make_unique<VehicleEntry>();
    entry->fileName = file;
    entry->team = team;
    entry->description = description;
    entry->classes = classes;
    // The size before the entry is added is the index it will have.
    entry->listIndex = static_cast<std::int32_t>(vehicleList.entries.size());
    vehicleList.entries.push_back(std::move(entry));
  }
  void Build() {
    // The filter comes first because the team list displays only teams that have a filtered
    // vehicle.
    vehicleFilterList.Build(-1, nullptr);
    vehicleChoiceList.Build();
  }
  // Goes through the display positions, not the items: a team that is filtered out has an item in
  // names but no position in order.
  std::vector<std::string> Displayed() const {
    std::vector<std::string> teams;
    for (std::size_t n = 0; n < vehicleChoiceList.order.size(); ++n)
      teams.emplace_back(vehicleChoiceList.SortedItemText(static_cast<std::int32_t>(n)));
    return teams;
  }

  VehicleListLinks links;
  // Declared after links because it refers to it; members are destroyed in reverse, so the
  // registration ends while links still exists.
  LinkRegistration<PlayerFileLinks> linksLink{links};
  PlayerFile profile;
};

TEST_F(VehicleChoiceListTest, TeamsJoinTheirVehiclesDescriptionsOnce) {
  Add("R1.VEH", "Red", "Car A");
  Add("B1.VEH", "Blue", "Car B");
  Add("R2.VEH", "Red", "car a");  // already there, ignoring case
  Add("R3.VEH", "Red", "Car C");
  Add("R4.VEH", "red", "Car D");  // teams compare with case
  Build();
  // Items keep the order in which their teams first appear, and "Red" and "red" stay two teams.
  EXPECT_EQ(vehicleChoiceList.names, (std::vector<std::string>{"Red", "Blue", "red"}));
  EXPECT_EQ(vehicleChoiceList.descriptions, (std::vector<std::string>{"Car A,Car C", "Car B", "Car D"}));
  EXPECT_STREQ(vehicleChoiceList.ItemDescription(0), "Car A,Car C");
  EXPECT_TRUE(vehicleChoiceList.words.empty());
  // Each team is displayed by its first filtered vehicle.
  EXPECT_EQ(Displayed(), (std::vector<std::string>{"Red", "Blue", "red"}));
  EXPECT_EQ(vehicleChoiceList.FirstVehicleOfTeam(2)->fileName, "R4.VEH");
  EXPECT_EQ(vehicleChoiceList.FirstVehicleOfTeam(0)->fileName, "R1.VEH");
  // There are only items 0 to 2, so 3 has no vehicle.
  EXPECT_EQ(vehicleChoiceList.FirstVehicleOfTeam(3), nullptr);
}

TEST_F(VehicleChoiceListTest, FilteredOutTeamsAreNotDisplayedAndTheProfilesTeamIsCurrent) {
  Add("R1.VEH", "Red", "Red car");
  Add("P1.VEH", "Pace", "Pace car", "GTM PaceCar");
  Add("B1.VEH", "Blue", "Blue car");
  // The path has folders and another case than the entry's B1.VEH, yet it must still lead to Blue.
  profile.vehicleFile.Set("GameData\\Vehicles\\b1.veh");
  Build();
  EXPECT_EQ(Displayed(), (std::vector<std::string>{"Red", "Blue"}));  // the pace car is never offered
  EXPECT_EQ(vehicleChoiceList.current, 1);
  // Blue is item 2 but stands at display position 1, because Pace, item 1, is not displayed.
  EXPECT_EQ(vehicleChoiceList.Rebuild(false), 2);  // the item of the current display position

  // A team that is not displayed cannot be selected, and the failed attempt keeps the current one.
  EXPECT_EQ(vehicleChoiceList.SelectByName("Pace", false), -1);
  EXPECT_EQ(vehicleChoiceList.current, 1);
}

TEST_F(VehicleChoiceListTest, ChoosingATeamSelectsItsVehicleAndNarrowsTheFilteredList) {
  Add("R1.VEH", "Red", "Red one");
  Add("R2.VEH", "Red", "Red two");
  Add("B1.VEH", "Blue", "Blue one");
  Build();
  profile.team.Set("Blue");
  profile.vehicleFile.Set("B1.VEH");

  // Unlike the building of the list, the selection by name ignores case.
  EXPECT_EQ(vehicleChoiceList.SelectByName("red", false), 0);
  EXPECT_EQ(vehicleChoiceList.current, 0);
  EXPECT_STREQ(profile.team.value.Text(), "Red");
  EXPECT_STREQ(profile.vehicleFile.value.Text(), "R1.VEH");  // first by description
  // Only Red's two vehicles remain in the filtered list.
  ASSERT_EQ(vehicleFilterList.Count(), 2);
  EXPECT_EQ(vehicleFilterList.GetVehicle(1)->fileName, "R2.VEH");

  // The same team again keeps the profile's vehicle.
  profile.vehicleFile.Set("R2.VEH");
  EXPECT_EQ(vehicleChoiceList.SelectVehicle("Red", nullptr, false), 2);
  EXPECT_STREQ(profile.vehicleFile.value.Text(), "R2.VEH");

  // The teams are not narrowed along with the vehicles, so position 1 still leads to Blue.
  vehicleChoiceList.Select(1, false);
  EXPECT_EQ(vehicleChoiceList.current, 1);
  EXPECT_STREQ(profile.team.value.Text(), "Blue");
  EXPECT_EQ(vehicleFilterList.Count(), 1);
  // A position past the end changes nothing.
  vehicleChoiceList.Select(5, false);
  EXPECT_EQ(vehicleChoiceList.current, 1);
}

TEST_F(VehicleChoiceListTest, CareerChoiceSkipsVehiclesTheCareerNeitherOwnsNorAllows) {
  Add("R1.VEH", "Red", "Red one");
  Add("R2.VEH", "Red", "Red two");
  RecordingServices services;
  services.lockedFiles = {"R1.VEH"};
  LinkRegistration<ContentServices> servicesLink{services};
  Build();
  vehicleChoiceList.SelectVehicle("Red", "GTM", true);
  // R1 would come first by its description, but it is locked, so the career choice falls on the
  // next vehicle of the team.
  EXPECT_STREQ(profile.vehicleFile.value.Text(), "R2.VEH");
}

}  // namespace
