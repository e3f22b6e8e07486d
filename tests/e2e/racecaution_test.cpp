// A full-course yellow end to end: the milestone field (eight cars on
// Kestrel Ridge) with a caution the front-end script calls once the field is
// racing, over seven laps, the fewest that hold a caution from its call back
// to green. The results file logs each change of the yellow state, and every
// car still takes the flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

}  // namespace
