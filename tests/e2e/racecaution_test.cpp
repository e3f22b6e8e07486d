// A full-course yellow end to end: the milestone field (eight cars on
// Kestrel Ridge) with a caution the front-end script calls once the field is
// racing, over seven laps, the fewest that hold a caution from its call back
// to green. The results file logs each change of the yellow state, and every
// car still takes the flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

// The yellow-state changes the results file logs, in order.
std::vector<std::string> YellowStates(const std::string& results) {
  std::vector<std::string> states;
  const std::string mark = "Yellow flag state ";
  for (std::size_t at = results.find(mark); at != std::string::npos; at = results.find(mark, at + 1)) {
    std::string state = results.substr(at + mark.size(), results.find('<', at) - at - mark.size());
    if (const std::size_t arrow = state.find("-&gt;"); arrow != std::string::npos) state.replace(arrow, 5, "->");
    states.push_back(state);
  }
  return states;
}

// The trace's lines of the session phases and the safety car, to show what
// a caution that never ended was waiting for.
std::string TracedLines(const std::string& trace) {
  std::string kept;
  std::size_t from = 0;
  while (from < trace.size()) {
    const std::size_t end = std::min(trace.find('\n', from), trace.size());
    const std::string line = trace.substr(from, end - from);
    if (line.find("afety") != std::string::npos || line.find("phase") != std::string::npos) kept += line + "\n";
    from = end + 1;
  }
  return kept;
}

TEST(RaceCautionTest, ACautionFromTheFrontEndRunsToGreenAndEveryCarFinishes) {
  QuickRaceInstallation installation("KestrelRidge", 8, 7);
  ASSERT_EQ(installation.Run("frametime 0.5\nquickrace\nrun 150\nyellow\nrace\nquit\n"), 0)
      << installation.errors << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string results = ReadWholeFile(files[0]);
  const std::vector<std::string> states = YellowStates(results);
  ASSERT_FALSE(states.empty()) << installation.trace;
  EXPECT_EQ(states.front(), "0->1");
  EXPECT_EQ(states.back(), "6->0") << TracedLines(installation.trace);
  ExpectEveryCarFinished(ParseRace(results));
}

// A full-course yellow in a field of twelve: the safety car comes out, the
// field closes up behind it and crosses the line lap after lap as one close
// queue in an order that no car changes until the safety car goes in; then
// the green comes and the race is run to its end.
TEST(RaceCautionTest, TwelveCarsQueueBehindTheSafetyCarUntilItGoesIn) {
  QuickRaceInstallation installation("KestrelRidge", 12, 7);
  ASSERT_EQ(installation.Run("frametime 0.5\nquickrace\nrun 150\nyellow\nrace\nquit\n"), 0)
      << installation.errors << installation.trace;
  const std::string& trace = installation.trace;
  const double out = TracedNumber(trace, "Safety car out at ([0-9.]+) s");
  const double in = TracedNumber(trace, "Safety car in at ([0-9.]+) s");
  ASSERT_GT(out, 0.0) << TracedLines(trace);
  ASSERT_GT(in, out) << TracedLines(trace);
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string results = ReadWholeFile(files[0]);
  EXPECT_EQ(YellowStates(results).back(), "6->0") << TracedLines(trace);
  const std::vector<DriverResult> drivers = ParseRace(results);
  ASSERT_EQ(drivers.size(), 12u);
  // The line crossings while the safety car was out, lap by lap: each lap's
  // drivers in the order they crossed.
  std::map<std::size_t, std::vector<std::pair<double, std::string>>> laps;
  for (const DriverResult& driver : drivers)
    for (std::size_t n = 0; n < driver.lapList.size(); ++n)
      if (driver.lapList[n].start > out && driver.lapList[n].start < in)
        laps[n].emplace_back(driver.lapList[n].start, driver.name);
  // From the second lap on (the first is the field closing up), the cars
  // that crossed on the lap before as well (a car may stop in the pits once
  // they open) cross within 30 s, in the same order.
  std::vector<std::string> previous;
  std::size_t queued = 0;
  for (auto& [lap, crossings] : laps) {
    std::sort(crossings.begin(), crossings.end());
    std::vector<std::string> order;
    std::vector<std::string> again;
    std::vector<double> times;
    for (const auto& [time, name] : crossings) {
      order.push_back(name);
      if (std::find(previous.begin(), previous.end(), name) == previous.end()) continue;
      again.push_back(name);
      times.push_back(time);
    }
    std::vector<std::string> before;
    for (const std::string& name : previous)
      if (std::find(again.begin(), again.end(), name) != again.end()) before.push_back(name);
    if (2 * again.size() >= drivers.size()) {
      EXPECT_LT(times.back() - times.front(), 30.0) << "the queue closed up on lap " << lap;
      EXPECT_EQ(again, before) << "nobody passes under the caution, lap " << lap;
      ++queued;
    }
    previous = order;
  }
  EXPECT_GE(queued, 2u) << "laps run in the queue\n" << TracedLines(trace);
  EXPECT_GT(TracedPhaseTime(trace, 8), in) << "the race runs on to its flag";
  // The single-file restart at the green: every car races on to the flag.
  ExpectEveryCarFinished(drivers);
}

// A full-course yellow while failures stop cars on the track: a car that
// gives out in the queue must not hold the safety car, so the caution still
// runs back to green and the race to its flag. Every car takes the flag or
// retires with its failure; none is left running.
TEST(RaceCautionTest, FailuresUnderACautionStillLetItRunToGreenAndTheFlag) {
  QuickRaceInstallation installation("KestrelRidge", 8, 7, "QUICK Failure Rate=\"2\"\nQUICK RaceTimeScale=\"15\"\n");
  ASSERT_EQ(installation.Run("frametime 0.5\nquickrace\nrun 150\nyellow\nrace\nquit\n"), 0)
      << installation.errors << TracedLines(installation.trace);
  const std::string& trace = installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string results = ReadWholeFile(files[0]);
  const std::vector<std::string> states = YellowStates(results);
  ASSERT_FALSE(states.empty()) << TracedLines(trace);
  // The thrown caution runs back to green behind the safety car (a later
  // one, called for the stopped cars, may still run at the flag).
  EXPECT_NE(std::find(states.begin(), states.end(), "6->0"), states.end()) << TracedLines(trace);
  const double out = TracedNumber(trace, "Safety car out at ([0-9.]+) s");
  ASSERT_GT(out, 0.0) << TracedLines(trace);
  EXPECT_GT(TracedNumber(trace, "Safety car in at ([0-9.]+) s"), out) << TracedLines(trace);
  EXPECT_GT(TracedPhaseTime(trace, 8), 0.0) << "the race runs on to its flag\n" << TracedLines(trace);
  int finished = 0;
  int retired = 0;
  for (const DriverResult& driver : ParseRace(results)) {
    if (driver.finishStatus == "Finished Normally") {
      ++finished;
    } else {
      ++retired;
      EXPECT_EQ(driver.finishStatus, "DNF") << driver.name;
      EXPECT_NE(driver.dnfReason, "None") << driver.name << " retired without its failure";
    }
  }
  EXPECT_GT(retired, 0) << "failures stopped cars";
  EXPECT_GT(finished, 0) << "the running cars took the flag";
}

}  // namespace
