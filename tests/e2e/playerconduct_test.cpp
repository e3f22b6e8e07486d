// The conduct rules watch the player's own car in the real program: a
// profile puts the player alone on Kestrel Ridge in a test day, the
// front-end script reverses the car away from its spot, and once it has
// driven far enough against the track's direction it is disqualified.
#include <gtest/gtest.h>

#include <string>

#include "a9testday.h"
#include "quickraceinstallation.h"

namespace {

// 240 frames of 1/8 s; each "inputs" line holds from its time on.
constexpr const char* kReverseScript =
    "frametime 0.125\n"
    "inputs 0 0 1 0 0 -2\n"      // brakes on while the engine starts
    "inputs 5 0 1 1 0 -1\n"      // clutch down, reverse
    "inputs 6 0.5 0 0.5 0 -1\n"  // away, backwards
    "inputs 7 0.8 0 0 0 -1\n"
    "start\n"
    "run 240\n"
    "quit\n";

std::string AllResults(const QuickRaceInstallation& installation) {
  std::string text;
  for (const std::string& file : installation.ResultsFiles()) text += ReadWholeFile(file);
  return text;
}

TEST(PlayerCarConductTest, ReversingAlongTheTrackDisqualifiesThePlayerForDrivingTheWrongWay) {
  QuickRaceInstallation installation("KestrelRidge", 0, 1);
  WriteA9TestDayProfile(installation);
  ASSERT_EQ(installation.Run(kReverseScript), 0) << installation.errors << installation.trace;
  const std::string results = AllResults(installation);
  EXPECT_NE(results.find("Disqualified: Wrong Way"), std::string::npos) << results << installation.trace;
}

}  // namespace
