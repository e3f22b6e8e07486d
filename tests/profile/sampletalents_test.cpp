// The sample mod's driver files: every driver a sample car names has a
// talent entry the computer drivers read their personality from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "foundation/datatree/datatree.h"

namespace {

// The quoted driver names of a vehicle file's "Driver1".."Driver4" lines.
std::vector<std::string> DriverNames(const std::filesystem::path& file) {
  std::vector<std::string> names;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Driver", 0) != 0) continue;
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (open != std::string::npos && close > open) names.push_back(line.substr(open + 1, close - open - 1));
  }
  return names;
}

TEST(SampleTalentsTest, EveryDriverOfTheSampleCarsHasATalentEntry) {
  const std::filesystem::path root(ContentFolder() + "GameData/");
  DataTree talents;
  for (const auto& entry : std::filesystem::directory_iterator(root / "Talent")) {
    if (entry.path().extension() != ".rcd") continue;
    ASSERT_TRUE(talents.ReadFile(entry.path().c_str(), nullptr)) << entry.path();
  }
  int drivers = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Vehicles")) {
    if (entry.path().extension() != ".veh") continue;
    for (const std::string& name : DriverNames(entry.path())) {
      ++drivers;
      const DataNode* talent = talents.FindChild(name.c_str());
      ASSERT_NE(talent, nullptr) << name << " of " << entry.path();
      for (const char* key : {"Speed", "MinRacingSkill", "Composure", "Aggression", "Crash", "CompletedLaps"})
        EXPECT_NE(talent->FindChild(key), nullptr) << name << ": " << key;
    }
  }
  EXPECT_GT(drivers, 0);
}

}  // namespace
