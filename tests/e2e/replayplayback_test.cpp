// A single-player race on Port Halloran saves its replay and says where; the
// program then plays that replay back headless, twice, and replaycheck finds
// the two pose traces identical, every recorded sample played exactly and
// the results file's lap times in the timing read-outs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "replayplayback.h"

namespace {

// The replay a race printed it saved ("" without one), as a full path.
std::string SavedReplay(const QuickRaceInstallation& installation) {
  const std::string mark = "Replay: saved as ";
  const std::size_t line = installation.output.find(mark);
  if (line == std::string::npos) return "";
  const std::size_t end = installation.output.find('\n', line);
  const std::string name = installation.output.substr(line + mark.size(), end - line - mark.size());
  return std::filesystem::path(name).is_absolute() ? name : (installation.folder / name);
}

TEST(ReplayPlaybackTest, AHalloranRaceSavesItsReplayAndItPlaysBackExactly) {
  QuickRaceInstallation installation("PortHalloran", 4, 1);
  const std::vector<DriverResult> drivers = RunSoundRace(installation, 4);
  ASSERT_FALSE(drivers.empty());
  const std::string replay = SavedReplay(installation);
  ASSERT_FALSE(replay.empty()) << installation.output;
  ASSERT_TRUE(std::filesystem::exists(replay)) << replay;
  std::string trace;
  ExpectReplayPlaysBack(installation.folder.path(), installation.locks.path(), replay,
                        installation.ResultsFiles().at(0), "0.25", &trace);

  // A played pose one digit away from its sample, and a sample the trace
  // leaves out, are found in the real replay.
  const std::size_t sample = trace.find("\nsample ");
  ASSERT_NE(sample, std::string::npos);
  const std::size_t next = trace.find('\n', sample + 1);
  const std::size_t hash = trace.rfind(' ', next);
  std::string moved = trace;
  moved[hash + 1] = moved[hash + 1] == '0' ? '1' : '0';
  std::string dropped = trace;
  dropped.erase(sample, next - sample);
  const std::size_t end = dropped.rfind("end ");
  const std::size_t count = dropped.rfind(' ');
  dropped = dropped.substr(0, count + 1) + std::to_string(std::stoul(dropped.substr(count + 1)) - 1) + "\n";
  ASSERT_NE(end, std::string::npos);
  TempFolder changed;
  WriteWholeFile(changed / "moved.txt", moved);
  WriteWholeFile(changed / "dropped.txt", dropped);
  const ReplayCheckRun movedRun = RunReplayCheck("samples", changed / "moved.txt", replay);
  EXPECT_EQ(movedRun.status, 1) << movedRun.output;
  EXPECT_NE(movedRun.output.find("differs from its sample"), std::string::npos) << movedRun.output;
  const ReplayCheckRun droppedRun = RunReplayCheck("samples", changed / "dropped.txt", replay);
  EXPECT_EQ(droppedRun.status, 1) << droppedRun.output;
  EXPECT_NE(droppedRun.output.find("does not play the sample"), std::string::npos) << droppedRun.output;
}

}  // namespace
