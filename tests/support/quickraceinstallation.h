#pragma once
// An installation of the sample content whose profile sets up a quick race,
// the real program run on it, and what the run left: its trace, its error
// output and its results files.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

// The front-end script of a whole race at a coarse frame.
inline constexpr const char* kRaceScript = "frametime 0.5\nquickrace\nrace\nquit\n";

// The number of the first match of the pattern's group 1; -1 without a match.
inline double TracedNumber(const std::string& trace, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(trace, match, std::regex(pattern)) ? std::strtod(match[1].str().c_str(), nullptr) : -1.0;
}

class QuickRaceInstallation {
 public:
  // A quick race on `track` with `opponents` cars over `laps` laps; the
  // further "Game Options" lines, one per line, are added to the profile.
  QuickRaceInstallation(const std::string& track, int opponents, int laps, const std::string& moreOptions = "")
      : track_(track) {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "UserData/Log/HAT");
    if (const auto cached = HeightCaches().find(track); cached != HeightCaches().end())
      WriteWholeFile(CachePath(), cached->second);
    std::filesystem::create_directories(folder / "UserData/Racer");
    WriteWholeFile(folder / "UserData/Racer/Racer.PLR",
                   "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene Description=\"" + track +
                       "\"\n[ Game Options ]\nQUICK Race Finish Criteria=\"1\"\nQUICK Race Laps=\"" +
                       std::to_string(laps) + "\"\nQUICK Opponents=\"" + std::to_string(opponents) +
                       "\"\nQUICK Formation Lap=\"3\"\n" + moreOptions);
  }

  // Runs the race with the trace on and the further arguments; the exit status.
  int Run(const char* script = kRaceScript, const std::vector<std::string>& moreArgs = {}) {
    std::vector<std::string> args{"trace=2"};
    args.insert(args.end(), moreArgs.begin(), moreArgs.end());
    ProgramRun run(folder.path(), locks.path(), script, args);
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
  // The height cache a first run of each track left, so that later runs
  // read it instead of building the ground again (most of a start).
  static std::map<std::string, std::string>& HeightCaches() {
    static std::map<std::string, std::string> caches;
    return caches;
  }

  std::string track_;
};
