#include "vehiclegfx/genexpansion.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/config.h"
#include "foundation/base/trace.h"
#include "profile/content/upgradefilereader.h"
#include "profile/content/upgradelist.h"
#include "profile/content/vehicleentry.h"
#include "tempfolder.h"

namespace {

const std::string kData = std::string(VELORA_TEST_DATA) + "/";

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A vehicle entry of the test car: its .veh name gives the team folder, the
// gen files and the upgrade file are the fixtures.
class GenExpansionTest : public testing::Test {
 protected:
  void SetUp() override {
    config.SetVehiclesDir("GameData\\Vehicles\\");
    UpgradeList::SetReader(ReadUpgradeFile);
    upgrades.Read((kData + "car_upgrades.ini").c_str());
    ASSERT_EQ(upgrades.types.size(), 2u);
    entry.fileName = "GameData\\Vehicles\\Test\\Car.veh";
    entry.genString = "ABC";
    entry.upgradeList = &upgrades;
    selection.SetLevel("aero", 2);
    selection.SetLevel("ENGINE", 1);
  }

  void UseFiles(const char* graphics, const char* spinner) {
    entry.graphicsFile = kData + graphics;
    entry.spinnerFile = kData + (spinner != nullptr ? spinner : graphics);
  }

  UpgradeList upgrades;
  VehicleEntry entry;
  UpgradeSelection selection;
};

TEST_F(GenExpansionTest, ExpandsEveryTokenAsTheFixturesShow) {
  struct Case {
    const char* name;
    const char* graphics;
    const char* spinner;  // null: the graphics file
    bool showroom;
    std::int32_t slot;
    GenDetail detail;
    bool selected;
    const char* expected;
  };
  const Case cases[] = {
      // The player's car at "Player Detail" 2 with its dash; the chosen
      // levels of two types both override one token.
      {"player", "car.gen", nullptr, false, 7, {0, 2, 1}, true, "player_high.scn"},
      {"player gzip", "car.gen.gz", nullptr, false, 7, {0, 2, 1}, true, "player_high.scn"},
      // An opponent follows "Opponent Detail" without the dash and, with no
      // selection, every type's level 0.
      {"opponent", "car.gen", nullptr, false, 12, {1, 3, 0}, false, "opponent_low.scn"},
      // A detail outside 0..3 expands as the showroom does: one pass per level.
      {"detail 7", "car.gen", nullptr, false, 3, {3, 7, 2}, true, "detail_unknown.scn"},
      {"showroom", "plain.gen", "car.gen", true, 0, {}, false, "showroom.scn"},
      // A showroom file that is also the racing file and has no spinner
      // tokens keeps the highest detail.
      {"showroom own file", "plain.gen", nullptr, true, 0, {}, false, "showroom_own_file.scn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFiles(c.graphics, c.spinner);
    const std::string prefix = kData + "prefix.scn";
    std::string text = "old";
    ASSERT_TRUE(ExpandVehicleGenFile(text, entry, c.slot, c.showroom ? prefix.c_str() : nullptr,
                                     c.selected ? &selection : nullptr, c.detail));
    EXPECT_EQ(text, FileText(kData + c.expected));
  }
}

TEST_F(GenExpansionTest, UpgradePassesEndWithTheLevels) {
  // Without upgrades the block is written once and not repeated.
  entry.upgradeList = nullptr;
  UseFiles("car.gen", nullptr);
  std::string text;
  ASSERT_TRUE(ExpandVehicleGenFile(text, entry, 1, nullptr, nullptr, {0, -1, 0}));
  EXPECT_NE(text.find("\nINSTANCE=PART_0\n{\nMESHFILE=unknown_token_WING\n}\n//\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("PART_1"), std::string::npos);

  // A type with more levels than a selection can hold stops after 64 passes.
  UpgradeList many;
  many.types.resize(1);
  many.types[0].name = "Aero";
  many.types[0].levels.resize(100);
  for (UpgradeLevel& level : many.types[0].levels) level.gen.emplace_back("WING", "w");
  entry.upgradeList = &many;
  ASSERT_TRUE(ExpandVehicleGenFile(text, entry, 1, nullptr, nullptr, {0, -1, 0}));
  EXPECT_NE(text.find("PART_63\n"), std::string::npos);
  EXPECT_EQ(text.find("PART_64"), std::string::npos);
}

TEST_F(GenExpansionTest, MissingFilesWriteNothing) {
  UseFiles("missing.gen", nullptr);
  std::string text = "old";
  EXPECT_FALSE(ExpandVehicleGenFile(text, entry, 0, nullptr, nullptr, {}));
  EXPECT_TRUE(text.empty());
  const std::string output = testing::TempDir() + "genexpansion_missing.scn";
  EXPECT_FALSE(WriteExpandedGenFile(output.c_str(), entry, 0, nullptr, nullptr, {}));
  EXPECT_FALSE(std::ifstream(output).good());
}

TEST_F(GenExpansionTest, ShowroomFileIsWrittenToDisk) {
  UseFiles("plain.gen", nullptr);
  const std::string output = testing::TempDir() + "genexpansion_tmpvehicle.scn";
  const std::string prefix = kData + "prefix.scn";
  ASSERT_TRUE(WriteExpandedGenFile(output.c_str(), entry, 0, prefix.c_str(), nullptr, {}));
  const std::string text = FileText(output);
  const std::string expected = FileText(kData + "showroom_own_file.scn");
  ASSERT_GE(text.size(), expected.size());
  EXPECT_EQ(text.substr(text.size() - expected.size()), expected);
}

TEST_F(GenExpansionTest, FaultsAreTraced) {
  TempFolder logs;
  trace.Close();
  trace.SetLogFolder(logs.folder());
  trace.ParseCommandLine("trace=1");
  UseFiles("car.gen", nullptr);
  std::string text;
  ExpandVehicleGenFile(text, entry, 7, nullptr, &selection, {0, 2, 1});
  UseFiles("missing.gen", nullptr);
  ExpandVehicleGenFile(text, entry, 7, nullptr, &selection, {0, 2, 1});
  trace.Close();
  trace.level = 0;
  const std::string log = ReadWholeFile(logs.folder() + "trace.txt");
  const std::string lines[] = {"< does not have matching > in " + kData + "car.gen",
                               "Vehicle gen token \"4\" unknown", "Vehicle gen token \"1\" unknown",
                               "Could not open " + kData + "missing.gen"};
  for (const std::string& line : lines) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
}

// Lines longer than a text line holds and overlong token names are cut, not
// overrun.
TEST_F(GenExpansionTest, LongLinesAndNamesAreBounded) {
  const std::string path = testing::TempDir() + "genexpansion_long.gen";
  {
    std::ofstream file(path, std::ios::binary);
    file << "A=<" << std::string(40, 'X') << ">\n" << std::string(2000, 'B') << "<ID>\n";
  }
  entry.graphicsFile = path;
  std::string text;
  ASSERT_TRUE(ExpandVehicleGenFile(text, entry, 4, nullptr, nullptr, {}));
  EXPECT_EQ(text.rfind("A=unknown_token_" + std::string(31, 'X') + "\n", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("B004\n"), std::string::npos);
  EXPECT_EQ(text.size(), 16 + 31 + 1 + 2000 + 2 + 3 + 1 + 1);
}

}  // namespace
