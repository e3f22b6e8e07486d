// "AI Driver Strength" end to end: the same race at the weakest and at the
// strongest setting differs, and the strong field laps faster.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "quickraceinstallation.h"
#include "raceresults.h"

namespace {

struct StrengthRace {
  std::string results;  // the results file without its dates
  std::map<std::string, double> bestLaps;  // by driver, of those who finished
};

StrengthRace RunAtStrength(const char* track, int strength) {
  QuickRaceInstallation installation(track, 4, 2,
                                     "QUICK AI Driver Strength=\"" + std::to_string(strength) + "\"\n");
  StrengthRace race;
  EXPECT_EQ(installation.Run(), 0) << installation.errors << installation.trace;
  const std::vector<std::string> files = installation.ResultsFiles();
  EXPECT_EQ(files.size(), 1u) << installation.trace;
  if (files.size() != 1u) return race;
  race.results = WithoutDates(ReadWholeFile(files[0]));
  for (const DriverResult& driver : ParseRace(race.results)) {
    EXPECT_EQ(driver.finishStatus, "Finished Normally") << driver.name;
    if (driver.bestLap > 0.0) race.bestLaps[driver.name] = driver.bestLap;
  }
  return race;
}

double FieldBest(const StrengthRace& race) {
  double best = 1e9;
  for (const auto& [name, lap] : race.bestLaps) best = std::min(best, lap);
  return best;
}

class AIStrengthTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AIStrengthTest, TheStrongestFieldLapsFasterThanTheWeakest) {
  const StrengthRace weak = RunAtStrength(GetParam(), 70);
  const StrengthRace strong = RunAtStrength(GetParam(), 120);
  ASSERT_EQ(weak.bestLaps.size(), 4u);
  ASSERT_EQ(strong.bestLaps.size(), 4u);
  EXPECT_TRUE(weak.results != strong.results) << "the two races are the same";
  EXPECT_LT(FieldBest(strong), FieldBest(weak));
  // The seed is the same, so is the field: every driver is quicker.
  for (const auto& [name, lap] : strong.bestLaps) {
    ASSERT_EQ(weak.bestLaps.count(name), 1u) << name;
    EXPECT_LT(lap, weak.bestLaps.at(name)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(SampleCircuits, AIStrengthTest, ::testing::Values("KestrelRidge", "PortHalloran"));

// The mod's career file keeps its own strength and gives it back at each
// start: a profile edited to another value is told which one races and where
// it comes from; the same value in both says nothing.
TEST(AIStrengthSourceTest, TheCareersValueIsNamedWhenItReplacesTheProfilesEdit) {
  QuickRaceInstallation installation("KestrelRidge", 2, 1, "QUICK AI Driver Strength=\"95\"\n");
  ASSERT_EQ(installation.Run("quit\n"), 0) << installation.errors;
  EXPECT_EQ(installation.errors, "");
  const std::string saved = ReadWholeFile(installation.ProfilePath());
  const std::string edited =
      std::regex_replace(saved, std::regex("QUICK AI Driver Strength=\"95\""), "QUICK AI Driver Strength=\"70\"");
  ASSERT_NE(edited, saved);
  WriteWholeFile(installation.ProfilePath(), edited);
  ASSERT_EQ(installation.Run("quit\n"), 0) << installation.errors;
  EXPECT_NE(installation.errors.find("AI strength: 95, this mod's own value from its career file "),
            std::string::npos)
      << installation.errors;
  EXPECT_NE(installation.errors.find("MeridianGT.cch (SinglePlayerAIStrength), in place of the profile's \"QUICK AI "
                                     "Driver Strength\" 70"),
            std::string::npos)
      << installation.errors;
}

}  // namespace
