#pragma once
// A saved replay played back by the real program and checked with
// replaycheck: the program's automatic start plays it headless twice to its
// end (exit 0 each time, each run writing its pose trace into the log
// folder), the two traces are bit-identical, every recorded sample is played
// exactly, and the timing read-outs give the results file's lap times.
// Any installation of the content with the replay's track will do (a quick
// race's, a network host's): its Config.ini is given the automatic start for
// the two runs and then put back as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "programrun.h"
#include "tempfolder.h"

// The output and exit status of replaycheck with the check and its two files.
struct ReplayCheckRun {
  int status = -1;
  std::string output;
};

inline ReplayCheckRun RunReplayCheck(const std::string& check, const std::string& first, const std::string& second) {
  const std::string command =
      std::string(VELORA_REPLAYCHECK) + " " + check + " '" + first + "' '" + second + "' 2>&1";
  ReplayCheckRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = pipe != nullptr ? pclose(pipe) : -1;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The pose trace a playback named on its standard output ("" without one).
inline std::string PoseTraceNamed(const std::string& output) {
  const std::string mark = "Replay: pose trace written to ";
  const std::size_t line = output.find(mark);
  if (line == std::string::npos) return "";
  const std::size_t end = output.find('\n', line);
  return output.substr(line + mark.size(), end == std::string::npos ? std::string::npos : end - line - mark.size());
}

// The cars a run of the program loaded, one line per slot ("Slot n loaded
// ..." of its trace: slot, vehicle, file and driver), sorted.
inline std::vector<std::string> LoadedCars(const std::string& trace) {
  std::vector<std::string> cars;
  for (std::size_t at = trace.find("Slot "); at != std::string::npos; at = trace.find("Slot ", at + 1)) {
    const std::string line = trace.substr(at, trace.find('\n', at) - at);
    if (line.find(" loaded \"") != std::string::npos) cars.push_back(line);
  }
  std::sort(cars.begin(), cars.end());
  cars.erase(std::unique(cars.begin(), cars.end()), cars.end());
  return cars;
}

// Plays the replay once in the installation `folder` (its lock folder
// `locks`), frames of `frameTime` seconds, and copies the pose trace it
// wrote to `copy` (false with a failure when the playback did not end
// cleanly with a trace).
inline bool PlayReplay(const std::string& folder, const std::string& locks, const std::string& replay,
                       const std::string& frameTime, const std::string& copy) {
  const std::string config = folder + "/Config.ini";
  const bool hadConfig = std::filesystem::exists(config);
  const std::string oldConfig = hadConfig ? ReadWholeFile(config) : "";
  WriteWholeFile(config, oldConfig + "\n\n[AUTOLAUNCH]\nMode=Replay\nLaunchTime=0\nVCRFILE=\"" + replay + "\"\n");
  ProgramRun run(folder, locks, "frametime " + frameTime + "\nreplay\nquit\n", {"trace=2"});
  const int status = run.Wait();
  if (hadConfig) {
    WriteWholeFile(config, oldConfig);
  } else {
    std::filesystem::remove(config);
  }
  EXPECT_EQ(status, 0) << run.Errors() << run.TraceText();
  EXPECT_NE(run.TraceText().find("the replay played to its end"), std::string::npos);
  const std::string trace = PoseTraceNamed(run.Output());
  EXPECT_TRUE(std::filesystem::exists(trace)) << run.Output() << run.Errors();
  if (status != 0 || !std::filesystem::exists(trace)) return false;
  std::filesystem::copy_file(trace, copy, std::filesystem::copy_options::overwrite_existing);
  return true;
}

// Plays the replay twice in the installation `folder` (its lock folder
// `locks`) and checks it against the results file; frameTime: the played
// frames' length in seconds; firstTrace (when given) receives the first
// trace's text.
inline void ExpectReplayPlaysBack(const std::string& folder, const std::string& locks, const std::string& replay,
                                  const std::string& results, const std::string& frameTime = "0.25",
                                  std::string* firstTrace = nullptr) {
  SCOPED_TRACE("playing " + replay);
  TempFolder kept;
  std::string traces[2];
  for (int n = 0; n < 2; ++n) {
    traces[n] = kept / ("poses" + std::to_string(n) + ".txt");
    ASSERT_TRUE(PlayReplay(folder, locks, replay, frameTime, traces[n]));
  }
  if (firstTrace != nullptr) *firstTrace = ReadWholeFile(traces[0]);

  const ReplayCheckRun same = RunReplayCheck("traces", traces[0], traces[1]);
  EXPECT_EQ(same.status, 0) << same.output;
  const ReplayCheckRun samples = RunReplayCheck("samples", traces[0], replay);
  EXPECT_EQ(samples.status, 0) << samples.output;
  const ReplayCheckRun timing = RunReplayCheck("timing", traces[0], results);
  EXPECT_EQ(timing.status, 0) << timing.output;
}
