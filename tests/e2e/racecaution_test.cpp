// A full-course yellow end to end: the milestone race (eight cars, three
// laps of Kestrel Ridge) with a caution the front-end script calls once the
// field is racing. The results file logs each change of the yellow state,
// from the call back to green, and every car still takes the flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

// The yellow-state changes the results file logs, in order.
std::vector<std::string> YellowStates(const std::string& results) {
  std::vector<std::string> states;
  const std::string mark = "Yellow flag state ";
  for (std::size_t at = results.find(mark); at != std::string::npos; at = results.find(mark, at + 1))
    states.push_back(results.substr(at + mark.size(), results.find('<', at) - at - mark.size()));
  return states;
}

TEST(RaceCautionTest, ACautionFromTheFrontEndRunsToGreenAndEveryCarFinishes) {
  QuickRaceInstallation installation("KestrelRidge", 8, 3);
  ASSERT_EQ(installation.Run("frametime 0.5\nquickrace\nrun 150\nyellow\nrace\nquit\n"), 0)
      << installation.errors << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string results = ReadWholeFile(files[0]);
  const std::vector<std::string> states = YellowStates(results);
  ASSERT_FALSE(states.empty()) << installation.trace;
  EXPECT_EQ(states.front(), "0->1");
  EXPECT_EQ(states.back(), "6->0");
  ExpectEveryCarFinished(ParseRace(results));
}

}  // namespace
