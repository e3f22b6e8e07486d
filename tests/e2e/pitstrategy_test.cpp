// A race long enough for a planned stop: the sample season race gives one
// driver a stop at lap 3; the real program runs it to the flag, records the
// stop in the results file and runs the same race again to the same results.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

// The laps of the driver's block whose pit flag is set.
std::vector<int> PitLaps(const std::string& xml, const std::string& driver) {
  const std::size_t name = xml.find("<Name>" + driver + "</Name>");
  if (name == std::string::npos) return {};
  const std::size_t end = xml.find("</Driver>", name);
  const std::string block = xml.substr(name, end - name);
  std::vector<int> laps;
  const std::regex lap("<Lap num=\"([0-9]+)\"[^>]*pit=\"1\"");
  for (auto it = std::sregex_iterator(block.begin(), block.end(), lap); it != std::sregex_iterator(); ++it)
    laps.push_back(std::stoi((*it)[1].str()));
  return laps;
}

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
