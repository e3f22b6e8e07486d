// A full-course yellow end to end: the milestone field (eight cars on
// Kestrel Ridge) with a caution the front-end script calls once the field is
// racing, over seven laps, the fewest that hold a caution from its call back
// to green. The results file logs each change of the yellow state, and every
// car still takes the flag.
#include <gtest/gtest.h>

#include <algorithm>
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
// queue until the safety car goes in, and every car finishes.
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
  const std::vector<DriverResult> drivers = ParseRace(ReadWholeFile(files[0]));
  ASSERT_EQ(drivers.size(), 12u);
  ExpectEveryCarFinished(drivers);
  // Every crossing of the line while the safety car was out, in time order.
  std::vector<std::pair<double, std::string>> crossings;
  for (const DriverResult& driver : drivers)
    for (const ResultLap& lap : driver.lapList)
      if (lap.start > out && lap.start < in) crossings.emplace_back(lap.start, driver.name);
  std::sort(crossings.begin(), crossings.end());
  // The passes of the queue: the field's crossings, twelve at a time; from
  // the second on (the first is the field closing up) within 30 s.
  std::vector<double> passes;
  for (std::size_t at = 0; at + 12 <= crossings.size(); at += 12) {
    if (!passes.empty()) {
      EXPECT_LT(crossings[at + 11].first - crossings[at].first, 30.0) << "the queue closed up, from " << crossings[at].first;
    }
    passes.push_back(crossings[at].first);
  }
  EXPECT_GE(passes.size(), 3u) << "laps run in the queue\n" << TracedLines(trace);
}

}  // namespace
