#pragma once
// An installation of the sample content in a folder of its own, with a
// profile whose quick race the real program runs. The height caches that
// earlier runs built are handed on, so that later runs of the same track
// read them instead of building the ground again (most of a start).
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "contentfolder.h"
#include "programrun.h"
#include "tempfolder.h"

inline constexpr const char* kRaceScript = "frametime 0.5\nquickrace\nrace\nquit\n";

class QuickRaceInstallation {
 public:
  // The profile's quick race runs on `track` with `opponents` cars over
  // `laps` laps, with the start the track and the mod prescribe.
  QuickRaceInstallation(const std::string& track, int opponents, int laps) {
    std::filesystem::copy(ContentFolder(), folder.path(), std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(folder / "UserData/Log/HAT");
    for (const auto& [name, bytes] : HeightCaches()) WriteWholeFile(folder / ("UserData/Log/HAT/" + name), bytes);
    std::filesystem::create_directories(folder / "UserData/Racer");
    WriteWholeFile(ProfilePath(), "[ SCENE ]\nGame Description=\"MeridianGT.skm\"\nScene Description=\"" + track +
                                      "\"\n[ Game Options ]\nQUICK Race Finish Criteria=\"1\"\nQUICK Race Laps=\"" +
                                      std::to_string(laps) + "\"\nQUICK Opponents=\"" + std::to_string(opponents) +
                                      "\"\nQUICK Formation Lap=\"3\"\n");
  }

  // Runs the program with `script` (empty: none) and the arguments; the
  // exit status. The trace and the error output are kept.
  int Run(const char* script = kRaceScript, std::vector<std::string> args = {"trace=2"}) {
    ProgramRun run(folder.path(), locks.path(), script, std::move(args));
    const int status = run.Wait();
    trace = run.TraceText();
    errors = run.Errors();
    const std::filesystem::path caches = folder / "UserData/Log/HAT";
    if (std::filesystem::exists(caches)) {
      for (const auto& entry : std::filesystem::directory_iterator(caches))
        if (entry.path().extension() == ".hat")
          HeightCaches().emplace(entry.path().filename().string(), ReadWholeFile(entry.path().string()));
    }
    return status;
  }

  std::string ProfilePath() const { return folder / "UserData/Racer/Racer.PLR"; }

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
  // Each cache file's name and bytes, as the first run of its track left it.
  static std::map<std::string, std::string>& HeightCaches() {
    static std::map<std::string, std::string> caches;
    return caches;
  }
};
