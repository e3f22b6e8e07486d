// Damaged installations as a user's mod brings them, end to end with the real
// program: each race ends quickly, says why on the standard error, gives the
// exit status the table holds, and the cars that can race do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

namespace fs = std::filesystem;

const fs::path kArvane = "GameData/Vehicles/Meridian/Arvane/A9GT.hdv";
const fs::path kKorrel = "GameData/Vehicles/Meridian/Korrel/K17GT.hdv";
const fs::path kTrack = "GameData/Locations/KestrelRidge";

void CutToHalf(const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }

void RemoveKeyLines(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string text;
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) != 0) text += line + "\n";
  WriteWholeFile(file.string(), text);
}

struct Case {
  const char* name;
  std::function<void(const fs::path&)> damage;
  int exitStatus;
  const char* error;        // what the standard error says (a pattern)
  int resultsFiles;         // 0: none can be written
  int finished;             // cars that finish normally
  bool abandoned;           // the results mark the session as abandoned
};

// Runs a one-lap race of three cars (two Arvane A9 GT and one Korrel K-17 GT
// with the sample content and seed) on the damaged installation.
void RunDamagedRace(const Case& c) {
  SCOPED_TRACE(c.name);
  QuickRaceProfile profile;
  profile.opponents = 3;
  profile.laps = 1;
  QuickRaceInstallation installation(profile);
  c.damage(installation.folder.path());
  ASSERT_EQ(installation.Run(), c.exitStatus) << installation.errors << installation.output;
  EXPECT_TRUE(std::regex_search(installation.errors, std::regex(c.error))) << installation.errors;
  const bool folder = fs::is_directory(installation.folder / "Results");
  const std::vector<std::string> files = folder ? installation.ResultsFiles() : std::vector<std::string>{};
  ASSERT_EQ(files.size(), static_cast<std::size_t>(c.resultsFiles)) << installation.errors;
  if (files.empty()) return;
  const RaceResult race = ParseRaceResult(ReadWholeFile(files[0]));
  ASSERT_TRUE(race.parsed);
  const auto finished = std::count_if(race.drivers.begin(), race.drivers.end(), [](const DriverResult& driver) {
    return driver.finishStatus == "Finished Normally";
  });
  EXPECT_EQ(finished, c.finished);
  const bool abandoned = std::any_of(race.events.begin(), race.events.end(), [](const std::string& event) {
    return event.rfind("Session abandoned: ", 0) == 0;
  });
  EXPECT_EQ(abandoned, c.abandoned);
}

TEST(DamagedRaceTest, EachDamageEndsTheRaceWithItsOwnMessage) {
  const Case cases[] = {
      // The two A9 GT load but cannot drive: each retires, named with its
      // definition file; the K-17 races.
      {"half an A9GT.hdv", [](const fs::path& root) { CutToHalf(root / kArvane); }, 1,
       "A9GT\\.HDV\\) retires: it has not moved", 1, 1, false},
      {"every car's .hdv halved",
       [](const fs::path& root) {
         CutToHalf(root / kArvane);
         CutToHalf(root / kKorrel);
       },
       1, "Race: given up: no car is left running \\(3 cars never moved\\)", 1, 0, true},
      {"a file named Results", [](const fs::path& root) { WriteWholeFile((root / "Results").string(), ""); }, 1,
       "Results: could not write \".*\": Not a directory", 0, 0, false},
      {"a scene file without its MASFILE line",
       [](const fs::path& root) { RemoveKeyLines(root / kTrack / "KestrelRidge.scn", "MASFILE="); }, 1,
       "Could not load the track scene .*KestrelRidge", 0, 0, false},
  };
  for (const Case& c : cases) RunDamagedRace(c);
}

// A results folder the program may not write into. A user who may write
// anywhere (root) cannot be refused by the folder's permissions, so the check
// is skipped for such a user; the file named Results above covers the
// reporting for everyone.
TEST(DamagedRaceTest, AReadOnlyResultsFolderFailsWithTheSystemsReason) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: a read-only folder is still writable";
  RunDamagedRace({"a read-only Results folder",
                  [](const fs::path& root) {
                    fs::create_directories(root / "Results");
                    fs::permissions(root / "Results", fs::perms::owner_write | fs::perms::group_write |
                                                          fs::perms::others_write,
                                    fs::perm_options::remove);
                  },
                  1, "Results: could not write \".*\": Permission denied", 0, 0, false});
}

}  // namespace
