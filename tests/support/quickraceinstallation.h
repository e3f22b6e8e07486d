#pragma once
// An installation of the sample content in a folder of its own with a
// profile whose quick race the test chooses, and the runs of the real
// program on it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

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

// The height cache a first run of each track left, so that later runs read
// it instead of building the ground again (which takes most of a start).
inline std::map<std::string, std::string>& HeightCaches() {
  static std::map<std::string, std::string> caches;
  return caches;
}

class QuickRaceInstallation {
 public:
  QuickRaceInstallation(const std::string& track, int opponents, int laps, const std::string& moreOptions = "")
      : QuickRaceInstallation(QuickRaceProfile{track, opponents, laps, 1, -1, 3, moreOptions}) {}
  explicit QuickRaceInstallation(const QuickRaceProfile& profile) : track_(profile.track) {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "UserData/Log/HAT");
    if (const auto cached = HeightCaches().find(track_); cached != HeightCaches().end())
      WriteWholeFile(CachePath(), cached->second);
    std::filesystem::create_directories(folder / "UserData/Racer");
    std::string options = "QUICK Race Finish Criteria=\"" + std::to_string(profile.finishCriteria) +
                          "\"\nQUICK Race Laps=\"" + std::to_string(profile.laps) + "\"\n";
    if (profile.raceTime >= 0) options += "QUICK Race Time=\"" + std::to_string(profile.raceTime) + "\"\n";
    options += "QUICK Opponents=\"" + std::to_string(profile.opponents) + "\"\nQUICK Formation Lap=\"" +
               std::to_string(profile.formationLap) + "\"\n" + profile.moreOptions;
    WriteWholeFile(folder / "UserData/Racer/Racer.PLR", "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene Description=\"" +
                                                            track_ + "\"\n[ Game Options ]\n" + options);
  }

  // Starts the race; Collect waits for it.
  std::unique_ptr<ProgramRun> Start(const char* script = kRaceScript) {
    return std::make_unique<ProgramRun>(folder.path(), locks.path(), script, std::vector<std::string>{"trace=2"});
  }
  // Waits for the run, keeps what it left; the exit status.
  int Collect(ProgramRun& run) {
    const int status = run.Wait();
    trace = run.TraceText();
    errors = run.Errors();
    output = run.Output();
    if (std::filesystem::exists(CachePath())) HeightCaches().emplace(track_, ReadWholeFile(CachePath()));
    return status;
  }
  // Runs the race; the exit status.
  int Run(const char* script = kRaceScript) {
    std::unique_ptr<ProgramRun> run = Start(script);
    return Collect(*run);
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
  std::string output;

 private:
  std::string track_;
};
