// The real program with a player profile: it loads the profile's career for
// the profile's mod, lets the career answer for the player's vehicle, and
// saves the career back into the profile folder, the same at every start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

// The sample vehicles as the vehicle list names them.
constexpr const char* kArvane = "GAMEDATA\\VEHICLES\\MERIDIAN\\ARVANE\\A9GT.VEH";
constexpr const char* kKorrel = "GAMEDATA\\VEHICLES\\MERIDIAN\\KORREL\\K17GT.VEH";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::ptrdiff_t Count(const std::vector<std::string>& lines, const std::string& line) {
  return std::count(lines.begin(), lines.end(), line);
}

class ProfileCareerTest : public ::testing::Test {
 protected:
  // An installation with the sample content and the profile "Rhea" of the
  // sample mod and its season, driving the Korrel.
  void SetUp() override {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "UserData/Rhea");
    WriteWholeFile(PlayerFilePath(), std::string("[ SCENE ]\nGame Description=\"MeridianGT.skm\"\n"
                                                 "Season=\"Meridian GT 2026\"\nVehicle File=\"") +
                                         kKorrel + "\"\n");
  }
  int Run() {
    ProgramRun run(folder.path(), locks.path(), "start\nrun 2\nquit\n", {"trace=2"});
    const int status = run.Wait();
    trace = run.TraceText();
    errors = run.Errors();
    return status;
  }
  std::string PlayerFilePath() const { return folder / "UserData/Rhea/Rhea.PLR"; }
  std::string CareerPath() const { return folder / "UserData/Rhea/MeridianGT.cch"; }
  std::string PlayerFileText() const { return ReadWholeFile(PlayerFilePath()); }
  std::string CareerText() const { return ReadWholeFile(CareerPath()); }

  TempFolder folder;
  TempFolder locks;
  std::string trace;
  std::string errors;
};

TEST_F(ProfileCareerTest, TheProfilesCareerIsLoadedAndSavedBackUnchanged) {
  // A career that owns the Korrel with its own paint, and a vehicle that is
  // no longer installed.
  WriteWholeFile(CareerPath(), std::string("[CAREER]\nExperience=1500\nMoney=42000\nSinglePlayerVehicle=\"") + kKorrel +
                                   "\"\n[VEHICLE]\nID=0\nFile=\"" + kKorrel +
                                   "\"\nSkin=\"K17GT_blue.dds\"\nMoneySpent=55000\nUpgradeList:\n\n"
                                   "[VEHICLE]\nID=1\nFile=\"GameData\\Vehicles\\Retired\\Old.veh\"\nUpgradeList:\n\n");
  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_NE(trace.find("Mod \"MeridianGT.skm\" season \"Meridian GT 2026\""), std::string::npos) << trace;

  const std::vector<std::string> career = Lines(CareerText());
  EXPECT_EQ(Count(career, "Experience=1500"), 1);
  EXPECT_EQ(Count(career, "Money=42000"), 1);
  EXPECT_EQ(Count(career, "[VEHICLE]"), 2) << CareerText();
  EXPECT_EQ(Count(career, "Skin=\"K17GT_blue.dds\""), 1);
  EXPECT_EQ(Count(career, "File=\"GameData\\Vehicles\\Retired\\Old.veh\""), 1);
  EXPECT_EQ(Count(career, std::string("SinglePlayerVehicle=\"") + kKorrel + "\""), 1);
  // The player drives the owned Korrel in the career's paint.
  const std::vector<std::string> profile = Lines(PlayerFileText());
  EXPECT_EQ(Count(profile, std::string("Vehicle File=\"") + kKorrel + "\""), 1) << PlayerFileText();
  EXPECT_EQ(Count(profile, "Player Livery=\"K17GT_blue.dds\" // Overrides default paint job for track"), 1)
      << PlayerFileText();
  // The career lives in the profile folder only.
  EXPECT_FALSE(std::filesystem::exists(folder / "MeridianGT.cch"));

  // The next start reads and writes the same career and profile.
  const std::string careerBefore = CareerText();
  const std::string profileBefore = PlayerFileText();
  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_EQ(CareerText(), careerBefore);
  EXPECT_EQ(PlayerFileText(), profileBefore);
}

TEST_F(ProfileCareerTest, ANewCareerGetsItsStartingVehicleOnce) {
  std::ofstream(folder / "SKM/MeridianGT.skm", std::ios::app) << "\nStartingVehicle = A9GT\nStartingMoney = 20000\n";
  ASSERT_EQ(Run(), 0) << errors << trace;
  const std::string first = CareerText();
  const std::vector<std::string> career = Lines(first);
  EXPECT_EQ(Count(career, "[VEHICLE]"), 1) << first;
  EXPECT_EQ(Count(career, std::string("File=\"") + kArvane + "\""), 1) << first;
  EXPECT_EQ(Count(career, "FreeVehicle=1"), 1) << first;
  EXPECT_EQ(Count(career, "Money=20000"), 1) << first;
  // The gift becomes the player's vehicle.
  EXPECT_EQ(Count(Lines(PlayerFileText()), std::string("Vehicle File=\"") + kArvane + "\""), 1) << PlayerFileText();

  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_EQ(CareerText(), first);
}

TEST_F(ProfileCareerTest, WithoutAProfileNoCareerIsWritten) {
  std::filesystem::remove_all(folder / "UserData/Rhea");
  ASSERT_EQ(Run(), 0) << errors << trace;
  ASSERT_EQ(Run(), 0) << errors << trace;
  EXPECT_NE(trace.find("Mod \"MeridianGT.skm\""), std::string::npos) << trace;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
    EXPECT_NE(entry.path().extension(), ".cch") << entry.path();
}

}  // namespace
