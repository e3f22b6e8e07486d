// How a quick race ends, end to end with the real program: by its time
// limit (also with a lap setting of 0), or by the user's interrupt, which
// still leaves a results file that parses, says where it is and reports the
// signal in the exit status. What the program prints while the race runs.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

constexpr double kFourMinutes = 240.0;

// The termination signals and the exit status each gives.
struct SignalCase {
  int signal;
  const char* name;
  int status;
};
constexpr SignalCase kSignals[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}};

int CountLines(const std::string& text, const std::string& pattern) {
  const std::regex line(pattern);
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()));
}

// Every lap of the race was driven by the computer, and the file names the
// profile that ran it.
void ExpectComputerDrivenLaps(const RaceResult& race) {
  EXPECT_EQ(race.playerFile, "Racer");
  for (const DriverResult& driver : race.drivers) {
    SCOPED_TRACE(driver.name);
    EXPECT_EQ(driver.controls, std::vector<std::string>{"AIControl"});
  }
}

// A race of four minutes: the lap limit setting of 1 does not count ("Race
// Finish Criteria" 2, by time), and a lap setting of 0 with laps and time
// leaves the time. The leader crosses the line once after the time is up,
// then takes the flag on its next crossing.
TEST(RaceEndTest, ATimedRaceEndsOneLapAfterTheLeaderPassesItsTime) {
  struct Case {
    const char* name;
    int criteria;
    int laps;
  };
  const Case cases[] = {{"by time, laps setting 1", 2, 1}, {"laps and time, laps setting 0", 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuickRaceProfile profile;
    profile.opponents = 4;
    profile.finishCriteria = c.criteria;
    profile.laps = c.laps;
    profile.raceTime = 4;
    QuickRaceInstallation installation(profile);
    ASSERT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
    const std::vector<std::string> files = installation.ResultsFiles();
    ASSERT_EQ(files.size(), 1u) << installation.trace;
    const RaceResult race = ParseRaceResult(ReadWholeFile(files[0]));
    ASSERT_TRUE(race.parsed);
    EXPECT_EQ(race.sessionLaps, "2147483647") << "no lap limit";
    EXPECT_EQ(race.sessionMinutes, "4");
    ASSERT_EQ(race.drivers.size(), 4u);
    const auto first = std::find_if(race.drivers.begin(), race.drivers.end(),
                                    [](const DriverResult& driver) { return driver.position == 1; });
    ASSERT_NE(first, race.drivers.end()) << "no winner";
    const DriverResult& winner = *first;
    ASSERT_GE(winner.laps, 2);
    ASSERT_EQ(winner.lapList.size(), static_cast<std::size_t>(winner.laps));
    // The lap before the last began before the time was up, the last after.
    const double last = winner.lapList.back().time;
    const double beforeLast = winner.lapList[winner.lapList.size() - 2].time;
    EXPECT_GE(winner.finishTime - last, kFourMinutes);
    EXPECT_LT(winner.finishTime - last - beforeLast, kFourMinutes);
    for (const DriverResult& driver : race.drivers) EXPECT_EQ(driver.finishStatus, "Finished Normally") << driver.name;
    int checkered = 0;
    for (const std::string& event : race.events) {
      if (event.rfind("Checkered for ", 0) != 0) continue;
      ++checkered;
      EXPECT_EQ(event.rfind("Checkered for " + winner.name + ",", 0), 0u) << event;
    }
    EXPECT_EQ(checkered, 1);
    ExpectComputerDrivenLaps(race);

    // What the user reads: the race, a line per lap of the leader, the table.
    EXPECT_NE(installation.output.find(", 4 cars, 4 minutes, "), std::string::npos) << installation.output;
    EXPECT_NE(installation.output.find(", seed 1\n"), std::string::npos) << installation.output;
    EXPECT_EQ(CountLines(installation.output, "\nLap [0-9]+ +leader [^,]+, \\+[0-9.]+ s to [^;]+; fastest lap [0-9]:"),
              winner.laps)
        << installation.output;
    EXPECT_NE(installation.output.find("Total time"), std::string::npos) << installation.output;
    EXPECT_EQ(CountLines(installation.output, " \\* +Finished\n"), 1) << "one fastest-lap mark\n" << installation.output;
    EXPECT_EQ(TracedIncidents(installation.trace), 0.0) << installation.trace;
  }
}

// A race without a lap or a time limit ("QUICK Race Laps" 0 with "Race
// Finish Criteria" 1) has no end of its own; the user ends it. SIGINT and
// SIGTERM both leave the results as they stand, say where, and report the
// signal in the exit status.
TEST(RaceInterruptTest, ASignalEndsTheRaceWithItsResultsWritten) {
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(c.name);
    QuickRaceProfile profile;
    profile.opponents = 3;
    profile.laps = 0;
    QuickRaceInstallation installation(profile);
    std::unique_ptr<ProgramRun> run = installation.Start();
    // The leader's second lap line: by then the last car has crossed the
    // line once too, however fast the machine runs the race.
    ASSERT_TRUE(run->WaitForTrace("Lap 2 ")) << run->Errors() << run->TraceText();
    run->Signal(c.signal);
    ASSERT_EQ(installation.Collect(*run), c.status) << installation.errors << installation.trace;

    EXPECT_NE(installation.output.find("no lap or time limit"), std::string::npos) << installation.output;
    const std::vector<std::string> files = installation.ResultsFiles();
    ASSERT_EQ(files.size(), 1u) << installation.errors;
    EXPECT_NE(installation.errors.find(std::string("Race interrupted by ") + c.name), std::string::npos)
        << installation.errors;
    EXPECT_NE(installation.errors.find("the results so far are in " + files[0]), std::string::npos)
        << installation.errors;
    const RaceResult race = ParseRaceResult(ReadWholeFile(files[0]));
    ASSERT_TRUE(race.parsed);
    EXPECT_EQ(race.sessionLaps, "2147483647");
    EXPECT_EQ(race.sessionMinutes, "0");
    ASSERT_EQ(race.drivers.size(), 3u);
    for (const DriverResult& driver : race.drivers) {
      SCOPED_TRACE(driver.name);
      EXPECT_EQ(driver.finishStatus, "None");
      EXPECT_GE(driver.laps, 1);
    }
    ExpectComputerDrivenLaps(race);
  }
}

// A signal while the race loads, before its start: the start is said to be
// interrupted, the exit status reports the signal, and nothing was raced.
TEST(RaceInterruptTest, ASignalWhileTheRaceLoadsStopsTheStartWithItsStatus) {
  for (const SignalCase& c : kSignals) {
    SCOPED_TRACE(c.name);
    QuickRaceInstallation installation("KestrelRidge", 3, 1);
    std::unique_ptr<ProgramRun> run = installation.Start();
    ASSERT_TRUE(run->WaitForTrace("Entered Game::Init()")) << run->Errors() << run->TraceText();
    run->Signal(c.signal);
    EXPECT_EQ(installation.Collect(*run), c.status) << installation.errors << installation.trace;
    EXPECT_NE(installation.errors.find(std::string("Start interrupted by ") + c.name + ": "), std::string::npos)
        << installation.errors;
    EXPECT_NE(installation.errors.find("nothing was raced"), std::string::npos) << installation.errors;
    EXPECT_TRUE(installation.ResultsFiles().empty());
  }
}

}  // namespace
