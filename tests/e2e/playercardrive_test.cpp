// The player's own car in the real program: a profile puts the player in the
// Arvane A9 GT alone on Kestrel Ridge, the front-end script drives it for
// 30 s (start, first gear, launch, shifts, braking, a lane change), and the
// car moves under its own engine with no non-finite number anywhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "a9testday.h"
#include "quickraceinstallation.h"

namespace {

// 240 frames of 1/8 s; each "inputs" line holds from its time on.
constexpr const char* kDriveScript =
    "frametime 0.125\n"
    "inputs 0 0 1 0 0 -2\n"        // brakes on while the engine starts
    "inputs 5 0 1 1 0 1\n"         // clutch down, first gear
    "inputs 6 0.5 0 0.5 0 1\n"     // away
    "inputs 7 1 0 0 0 1\n"
    "inputs 10 1 0 0 0 2\n"
    "inputs 13 1 0 0 0 3\n"
    "inputs 16 0 0.7 0 0 3\n"      // braking
    "inputs 18 0 0.7 0 0 2\n"
    "inputs 20 0.6 0 0 0.08 2\n"   // a lane change
    "inputs 22 0.6 0 0 -0.08 2\n"
    "inputs 24 0.6 0 0 0 2\n"
    "start\n"
    "run 240\n"
    "quit\n";

// The first number after text in the trace; -1 when the text is not there.
double NumberAfter(const std::string& trace, const std::string& text) {
  const std::size_t at = trace.find(text);
  return at == std::string::npos ? -1.0 : std::strtod(trace.c_str() + at + text.size(), nullptr);
}

TEST(PlayerCarDriveTest, TheA9GTDrivesThirtySecondsOnKestrelRidgeUnderItsOwnEngine) {
  QuickRaceInstallation installation("KestrelRidge", 0, 1);
  WriteA9TestDayProfile(installation);
  ASSERT_EQ(installation.Run(kDriveScript), 0) << installation.errors << installation.trace;
  const std::string& trace = installation.trace;
  EXPECT_NE(trace.find("\" (A9GT"), std::string::npos) << "an A9 GT takes the player's slot\n" << trace;
  EXPECT_NE(trace.find("on its full physics"), std::string::npos) << trace;
  const double driven = NumberAfter(trace, "Player car: released after ");
  EXPECT_GT(driven, 50.0) << trace;
  EXPECT_GT(NumberAfter(trace, "engine up to "), 300.0) << trace;
  for (const char* bad : {"nan", "NaN", "inf ", "non-finite"}) EXPECT_EQ(trace.find(bad), std::string::npos) << bad;
}

}  // namespace
