// Plugins end to end: a quick race with the recording hardware plugin in the
// run's plugins folder. The plugin hears the session start, the scoring
// twice a second naming every car, and the session end; at exit its object
// is shut down and deleted.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"
#include "scopedenvironment.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start = end + 1))
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(RacePluginsTest, TheRecordingPluginHearsTheWholeRace) {
  QuickRaceInstallation installation("KestrelRidge", 3, 1);
  std::filesystem::create_directories(installation.folder / "Plugins");
  std::filesystem::copy_file(std::string(VELORA_TEST_PLUGINS) + "recording.so",
                             installation.folder / "Plugins/recording.so");
  const std::string log = installation.folder / "plugin.log";
  ScopedEnvironment logName("VELORA_TEST_PLUGIN_LOG", log);
  ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;

  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  ASSERT_EQ(drivers.size(), 3u);
  const std::vector<std::string> calls = Lines(ReadWholeFile(log));
  ASSERT_GE(calls.size(), 6u) << ReadWholeFile(log);
  EXPECT_EQ(calls.front(), "recording object 0 created");
  EXPECT_EQ(calls.end()[-2], "recording object 0 shutdown");
  EXPECT_EQ(calls.back(), "recording object 0 destroy 1");

  // Scoring at 2 Hz of the session clock, every car named in each record.
  std::vector<double> times;
  int starts = 0;
  int ends = 0;
  for (const std::string& call : calls) {
    starts += call == "recording object 0 session start";
    ends += call == "recording object 0 session end";
    const std::string mark = "recording object 0 scoring ";
    if (!call.starts_with(mark)) continue;
    times.push_back(std::stod(call.substr(mark.size())));
    for (const DriverResult& driver : drivers) EXPECT_NE(call.find("[" + driver.name + "]"), std::string::npos) << call;
  }
  EXPECT_GE(starts, 1);
  // Race control tells the plugins of the end each time it files results,
  // at the race's end and again when the program leaves the session.
  EXPECT_GE(ends, starts) << ReadWholeFile(log);
  ASSERT_GT(times.size(), 20u);
  for (std::size_t n = 1; n < times.size(); ++n) EXPECT_NEAR(times[n] - times[n - 1], 0.5, 0.02) << n;
}

}  // namespace
