// A race long enough for a planned stop: the sample season race gives one
// driver a stop at lap 3; the real program runs it to the flag, records the
// stop in the results file and runs the same race again to the same results.
#include <gtest/gtest.h>

#include <string>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

TEST(PitStrategyRaceTest, APlannedStopIsMadeAndRecordedTheSameTwice) {
  QuickRaceInstallation first("KestrelRidge", 4, 8);
  QuickRaceInstallation second("KestrelRidge", 4, 8);
  ExpectTheSameRaceTwice(first, second);
  const std::vector<std::string> files = first.ResultsFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::string xml = ReadWholeFile(files[0]);
  ExpectEveryCarFinished(ParseRace(xml));
  // Nobody leaves the ground on the way to, in or out of the pit lane.
  EXPECT_EQ(TracedIncidents(first.trace), 0.0) << first.trace;
  // Entering the pit lane on lap 4 marks that lap.
  EXPECT_EQ(PitLaps(xml, "Petra Holm"), std::vector<int>{4});
}

}  // namespace
