#pragma once
// An installation of the sample content in a folder of its own, with a
// profile whose quick race the test chooses (or with no profile at all), the
// runs of the real program on it, and what each run leaves: the trace, the
// output, the errors and the results. The height caches that earlier runs
// built are handed on, so that later runs of the same track read them instead
// of building the ground again (most of a start).
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "raceresults.h"
#include "tempfolder.h"

// The front-end script of a race in half-second frames.
inline constexpr const char* kRaceScript = "frametime 0.5\nquickrace\nrace\nquit\n";

// The quick-race settings of the profile ("QUICK ..." items).
struct QuickRaceProfile {
  std::string track = "KestrelRidge";
  int opponents = 6;
  int laps = 2;
  int finishCriteria = 1;  // 0 percentage, 1 laps, 2 time, 3 laps and time
  int raceTime = -1;       // minutes; -1: the default
  int formationLap = 3;
  std::string moreOptions;  // further "Game Options" lines, each ending in '\n'
};

// Each height cache file's name and bytes, as the first run of its track
// left it.
inline std::map<std::string, std::string>& HeightCaches() {
  static std::map<std::string, std::string> caches;
  return caches;
}

class QuickRaceInstallation {
 public:
  QuickRaceInstallation(const std::string& track, int opponents, int laps, const std::string& moreOptions = "")
      : QuickRaceInstallation(QuickRaceProfile{track, opponents, laps, 1, -1, 3, moreOptions}) {}
  explicit QuickRaceInstallation(const QuickRaceProfile& profile) {
    Install();
    std::filesystem::create_directories(folder / "UserData/Racer");
    std::string options = "QUICK Race Finish Criteria=\"" + std::to_string(profile.finishCriteria) +
                          "\"\nQUICK Race Laps=\"" + std::to_string(profile.laps) + "\"\n";
    if (profile.raceTime >= 0) options += "QUICK Race Time=\"" + std::to_string(profile.raceTime) + "\"\n";
    options += "QUICK Opponents=\"" + std::to_string(profile.opponents) + "\"\nQUICK Formation Lap=\"" +
               std::to_string(profile.formationLap) + "\"\n" + profile.moreOptions;
    WriteWholeFile(ProfilePath(), "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene Description=\"" +
                                      profile.track + "\"\n[ Game Options ]\n" + options);
  }

  // No profile at all: the program makes its own.
  struct NoProfile {};
  explicit QuickRaceInstallation(NoProfile) {
    Install();
    // The sample profile comes with the content only for the main job's
    // script to copy in.
    std::filesystem::remove_all(folder / "Profile");
  }

  // Starts the program with `script` (empty: none) and the arguments;
  // Collect waits for it.
  std::unique_ptr<ProgramRun> Start(const char* script = kRaceScript, std::vector<std::string> args = {"trace=2"},
                                    std::vector<std::pair<std::string, std::string>> environment = {}) {
    return std::make_unique<ProgramRun>(folder.path(), locks.path(), script, std::move(args), std::move(environment));
  }
  // Waits for the run, keeps what it left; the exit status.
  int Collect(ProgramRun& run) {
    const int status = run.Wait();
    trace = run.TraceText();
    errors = run.Errors();
    output = run.Output();
    const std::filesystem::path caches = folder / "UserData/Log/HAT";
    if (std::filesystem::exists(caches)) {
      for (const auto& entry : std::filesystem::directory_iterator(caches))
        if (entry.path().extension() == ".hat")
          HeightCaches().emplace(entry.path().filename().string(), ReadWholeFile(entry.path().string()));
    }
    return status;
  }
  // Runs the program to its end; the exit status.
  int Run(const char* script = kRaceScript, std::vector<std::string> args = {"trace=2"},
          std::vector<std::pair<std::string, std::string>> environment = {}) {
    std::unique_ptr<ProgramRun> run = Start(script, std::move(args), std::move(environment));
    return Collect(*run);
  }

  std::string ProfilePath() const { return folder / "UserData/Racer/Racer.PLR"; }
  // The track's height cache, as an earlier run of it left it.
  std::string CachePath(const std::string& track) const { return folder / ("UserData/Log/HAT/" + track + ".hat"); }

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
  std::string output;

 private:
  void Install() {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "UserData/Log/HAT");
    for (const auto& [name, bytes] : HeightCaches()) WriteWholeFile(folder / ("UserData/Log/HAT/" + name), bytes);
  }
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

// Runs the installation's race and checks what every race that ran to its end
// holds: one results file, sound times against the traced reference lap,
// every one of `cars` cars finished and a clean trace. The drivers; none when
// the race did not run or wrote no single results file.
inline std::vector<DriverResult> RunSoundRace(QuickRaceInstallation& installation, std::size_t cars) {
  const int status = installation.Run();
  EXPECT_EQ(status, 0) << installation.errors << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  EXPECT_EQ(files.size(), 1u) << installation.trace;
  const double referenceLap = TracedReferenceLap(installation.trace);
  EXPECT_GT(referenceLap, 0.0) << installation.trace;
  if (status != 0 || files.size() != 1u || !(referenceLap > 0.0)) return {};
  std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  ExpectSoundRace(drivers, cars, referenceLap);
  ExpectEveryCarFinished(drivers);
  ExpectCleanRace(installation.trace);
  return drivers;
}
