#pragma once
// An installation of the sample content in a folder of its own, with a
// profile whose quick race the real program runs (or with no profile at
// all), and what the run leaves: the trace, the errors and the results.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "raceresults.h"
#include "tempfolder.h"

// The front-end script of a race in half-second frames.
inline constexpr const char* kRaceScript = "frametime 0.5\nquickrace\nrace\nquit\n";

// The height cache a first run of each track left, so that later runs read
// it instead of building the ground again (which takes most of a start).
inline std::map<std::string, std::string>& HeightCaches() {
  static std::map<std::string, std::string> caches;
  return caches;
}

class QuickRaceInstallation {
 public:
  // The profile's quick race runs on `track` with `opponents` cars over
  // `laps` laps, starting as "QUICK Formation Lap" says (3: the track's
  // own start).
  QuickRaceInstallation(const std::string& track, int opponents, int laps, int formationLap = 3) : track_(track) {
    Install();
    std::filesystem::create_directories(folder / "UserData/Racer");
    WriteWholeFile(folder / "UserData/Racer/Racer.PLR",
                   "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene Description=\"" + track +
                       "\"\n[ Game Options ]\nQUICK Race Finish Criteria=\"1\"\nQUICK Race Laps=\"" +
                       std::to_string(laps) + "\"\nQUICK Opponents=\"" + std::to_string(opponents) +
                       "\"\nQUICK Formation Lap=\"" + std::to_string(formationLap) + "\"\n");
  }
  // No profile at all: the program makes its own. `track` is the one its
  // defaults race on (for the height cache).
  struct NoProfile {};
  QuickRaceInstallation(NoProfile, const std::string& track) : track_(track) {
    Install();
    // The sample profile comes with the content only for the main job's
    // script to copy in.
    std::filesystem::remove_all(folder / "Profile");
  }

  // Runs the race; the exit status.
  int Run(const char* script = kRaceScript) {
    ProgramRun run(folder.path(), locks.path(), script, {"trace=2"});
    const int status = run.Wait();
    trace = run.TraceText();
    errors = run.Errors();
    if (std::filesystem::exists(CachePath())) HeightCaches().emplace(track_, ReadWholeFile(CachePath()));
    return status;
  }

  std::string CachePath() const { return folder / ("UserData/Log/HAT/" + track_ + ".hat"); }

  // The results files, oldest name first.
  std::vector<std::string> ResultsFiles() const {
    std::vector<std::string> files;
    const std::filesystem::path results = folder / "Results";
    if (!std::filesystem::exists(results)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(results))
      if (entry.path().extension() == ".xml") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
  }

  TempFolder folder;
  TempFolder locks;
  std::string trace;
  std::string errors;

 private:
  void Install() {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "UserData/Log/HAT");
    if (const auto cached = HeightCaches().find(track_); cached != HeightCaches().end())
      WriteWholeFile(CachePath(), cached->second);
  }

  std::string track_;
};

// Two installations of the same race, each run once: the same results
// apart from the dates.
inline void ExpectTheSameRaceTwice(QuickRaceInstallation& first, QuickRaceInstallation& second) {
  ASSERT_EQ(first.Run(), 0) << first.errors;
  ASSERT_EQ(second.Run(), 0) << second.errors;
  ASSERT_EQ(first.ResultsFiles().size(), 1u);
  ASSERT_EQ(second.ResultsFiles().size(), 1u);
  EXPECT_EQ(WithoutDates(ReadWholeFile(first.ResultsFiles()[0])), WithoutDates(ReadWholeFile(second.ResultsFiles()[0])));
}
