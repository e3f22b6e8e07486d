// A single-player race on Port Halloran saves its replay and says where; the
// program then plays that replay back headless, twice, and replaycheck finds
// the two pose traces identical, every recorded sample played exactly and
// the results file's lap times in the timing read-outs. A replay played from
// a profile of another mod, track and field shows the recorded cars, and the
// profile has its own mod and track again once the playback has ended.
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

// The text of a trace from `from` on, up to its next line end.
std::string LineAt(const std::string& trace, std::size_t from) {
  return from == std::string::npos ? "" : trace.substr(from, trace.find('\n', from) - from);
}

TEST(ReplayPlaybackTest, AReplayOfAnotherModTrackAndFieldPlaysItsOwnCarsAndHandsTheProfileBack) {
  QuickRaceInstallation installation("PortHalloran", 3, 1);
  ASSERT_FALSE(RunSoundRace(installation, 3).empty());
  const std::vector<std::string> raceCars = LoadedCars(installation.trace);
  ASSERT_EQ(raceCars.size(), 4u) << "three cars and the safety car";
  const std::string replay = SavedReplay(installation);
  ASSERT_TRUE(std::filesystem::exists(replay)) << installation.output;

  // A second mod of the same cars whose only track is Kestrel Ridge is the
  // profile's own, with one opponent in its quick race.
  std::string mod = ReadWholeFile(installation.folder / "SKM/MeridianGT.skm");
  const std::string filter = "Track Filter = GTM";
  ASSERT_NE(mod.find(filter), std::string::npos);
  mod.replace(mod.find(filter), filter.size(), "Track Filter = Road");
  WriteWholeFile(installation.folder / "SKM/MeridianRoad.skm", mod);
  WriteWholeFile(installation.ProfilePath(),
                 "[ SCENE ]\nGame Description=\"MeridianRoad.skm\"\nScene Description=\"KestrelRidge\"\n"
                 "[ Game Options ]\nQUICK Opponents=\"1\"\n");
  WriteWholeFile(installation.folder / "Config.ini",
                 "[AUTOLAUNCH]\nMode=Replay\nLaunchTime=0\nVCRFILE=\"" + replay + "\"\n");
  ASSERT_EQ(installation.Run("frametime 0.5\nreplay\nquit\n"), 0) << installation.errors << installation.trace;
  const std::string& trace = installation.trace;
  EXPECT_NE(trace.find("Replay: the mod MeridianGT.skm"), std::string::npos) << trace;
  EXPECT_NE(trace.find("Replay: 3 recorded cars"), std::string::npos) << trace;
  EXPECT_EQ(LoadedCars(trace), raceCars);
  const std::string poses = PoseTraceNamed(installation.output);
  ASSERT_FALSE(poses.empty()) << installation.output << installation.errors;
  const ReplayCheckRun samples = RunReplayCheck("samples", poses, replay);
  EXPECT_EQ(samples.status, 0) << samples.output;

  // Once the playback has ended the profile's mod, and with it its track
  // list, is current again, and the profile's track is chosen in it.
  const std::size_t end = trace.find("the replay played to its end");
  ASSERT_NE(end, std::string::npos) << trace;
  const std::string back = LineAt(trace, trace.find("Replay: the profile's own mod", end));
  EXPECT_NE(back.find("own mod MeridianRoad.skm (season"), std::string::npos) << back;
  EXPECT_NE(back.find("and track KestrelRidge are back"), std::string::npos) << back;
  const std::size_t lastMod = trace.rfind("Mod \"");
  EXPECT_GT(lastMod, end);
  EXPECT_EQ(LineAt(trace, lastMod).rfind("Mod \"MeridianRoad.skm\"", 0), 0u) << LineAt(trace, lastMod);
}

}  // namespace
