// Pit crews and track workers seen from the real program: a test day at
// Kestrel Ridge with the player in the Arvane A9 GT and no other car. Both
// crews come from the archive in the pits folder and wait at the car's box;
// the workers stand at its garage exit and hold the car from the moment the
// front end gives it its controls.
#include <gtest/gtest.h>

#include <string>

#include "a9testday.h"
#include "quickraceinstallation.h"

namespace {

constexpr const char* kShortSession = "frametime 0.25\nstart\nrun 12\nquit\n";

TEST(PitPeopleTest, ThePlayersCarGetsItsCrewsAndTrackWorkers) {
  QuickRaceInstallation installation("KestrelRidge", 0, 1);
  WriteA9TestDayProfile(installation);
  ASSERT_EQ(installation.Run(kShortSession), 0) << installation.errors << installation.trace;
  const std::string& trace = installation.trace;
  for (const char* crew : {"PITCREWNORMAL", "PITCREW10SEC"}) {
    EXPECT_NE(trace.find(std::string("Pit crew ") + crew), std::string::npos) << crew << "\n" << trace;
    EXPECT_NE(trace.find(std::string(crew) + "00 waits at the pit box"), std::string::npos) << crew << "\n" << trace;
  }
  EXPECT_EQ(trace.find("could not create pitcrew"), std::string::npos) << trace;
  EXPECT_NE(trace.find(": left ready, right ready"), std::string::npos) << trace;
  const std::size_t hold = trace.find("Track workers hold slot");
  ASSERT_NE(hold, std::string::npos) << trace;
  EXPECT_GT(hold, trace.find("Entered Game::Run()")) << trace;
}

}  // namespace
