// The real program loads a session's cars into the dynamics manager's slots
// and steps them: the player's car, a computer opponent and the safety car
// of the sample mod.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

namespace {

std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

TEST(VehiclesProgramTest, SessionLoadsTheSampleCarsIntoSlots) {
  TempFolder folder;
  TempFolder locks;
  std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(folder / "UserData/Rhea");
  WriteWholeFile(folder / "UserData/Rhea/Rhea.PLR",
                 "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\n"
                 "Vehicle File=\"GAMEDATA\\VEHICLES\\MERIDIAN\\KORREL\\K17GT.VEH\"\n"
                 "[ Game Options ]\nSettings Type=2\nQUICK Opponents=1\n");
  ProgramRun run(folder.path(), locks.path(), "start\nrun 30\nquit\n", {"trace=2"});
  ASSERT_EQ(run.Wait(), 0) << run.Errors();
  const std::string trace = run.TraceText();

  const std::vector<std::string> steps = {"Enter", "Setup", "Init", "Restart", "Post", "Exit"};
  EXPECT_EQ(Matches(trace, "\ndynman +[0-9]+: Entered DynMan::([A-Za-z]+)\\(\\)"), steps) << trace;
  const std::vector<std::string> loaded = Matches(trace, "\nslot +[0-9]+: Slot [0-9]+ loaded \"([^\"]+)\"");
  // The profile's car, one opponent (another race car) and the pace car.
  ASSERT_EQ(loaded.size(), 3u) << trace;
  EXPECT_NE(trace.find("Slot 0 loaded \"Korrel K-17 GT #23\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("Slot 104 loaded \"Tessaro Vento Pace Car #0\""), std::string::npos) << trace;
  std::smatch opponent;
  ASSERT_TRUE(std::regex_search(trace, opponent, std::regex("Slot 1 loaded \"([^\"]+)\""))) << trace;
  EXPECT_TRUE(opponent[1].str().starts_with("Arvane A9 GT #") || opponent[1].str().starts_with("Korrel K-17 GT #"))
      << opponent[1];
  EXPECT_NE(opponent[1], "Korrel K-17 GT #23");
}

}  // namespace
