// Session timing: the phases of timed sessions and the limits of races, by
// session type, player settings and mod keys.
#include <cmath>
#include <limits>

#include "stewardfixture.h"

namespace {

class SessionTimingTest : public StewardFixture {};

TEST_F(SessionTimingTest, TimedSessionsGoGreenAt30SecondsAndEndAfterTheirLength) {
  struct Case {
    const char* name;
    std::int32_t type;
    const char* key;  // mod key and value, or null
    const char* value;
    double green;
    double over;
    std::int32_t lapLimit;
  };
  // The end is 30 s of waiting plus the length: a mod value of 1 is one minute, so 30 + 60 = 90 s.
  // For type 7 a value of 20 gives 30 + 1200 = 1230 s, while 30 gives a session of 100 s.
  const Case cases[] = {
      {"practice 1", 1, nullptr, nullptr, 30.0, 3630.0, Steward::kNoLapLimit},
      {"warm-up", 9, nullptr, nullptr, 30.0, 1830.0, Steward::kNoLapLimit},
      {"practice length from the mod", 1, "Practice1Duration", "1", 30.0, 90.0, Steward::kNoLapLimit},
      {"a long qualify 3 runs by the track", 7, "Qualify3Duration", "30", 30.0, 130.0, 3},
      {"a short qualify 3 keeps its length", 7, "Qualify3Duration", "20", 30.0, 1230.0, 3},
      {"qualifying lap limit", 5, "QualifyLaps", "12", 30.0, 3630.0, 12},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The cases share one fixture, so the mod keys, recorded phases and clock of the case before
    // must go, or PhaseTime could find an old phase.
    dataTree.DeleteChildren();
    if (test.key != nullptr) ModKey(test.key, test.value);
    phases.clear();
    clock.clock = 0.0;
    Start(test.type);
    EXPECT_EQ(game.sessionPhase, Steward::kWaiting);
    EXPECT_EQ(steward.pitOutLight.sentState, Steward::kPitClosed);
    EXPECT_EQ(steward.raceLapLimit, test.lapLimit);
    // One second past the expected end lets the change to session over happen before it is looked
    // up.
    RunTo(test.over + 1.0);
    EXPECT_DOUBLE_EQ(PhaseTime(Steward::kGreenFlag), test.green);
    EXPECT_DOUBLE_EQ(PhaseTime(Steward::kSessionOver), test.over);
    EXPECT_EQ(steward.pitOutLight.sentState, Steward::kPitClosed);
  }
}

TEST_F(SessionTimingTest, RaceLimitsFollowTheSettingsExceptInRace3) {
  struct Case {
    const char* name;
    std::int32_t type;
    std::int32_t raceMinutes;
    std::int32_t raceLaps;
    float timeLimit;
    std::int32_t lapLimit;
  };
  // Settings are in minutes and limits in seconds, so 50 gives 3000. A setting of 0 means no
  // limit, not a race of no length. Type 12 ignores the minutes but still takes the lap setting.
  const Case cases[] = {
      {"race 1 of 50 minutes", Game::kRace1, 50, 5, 3000.0f, 5},
      {"no time set: no limit", Game::kRace1, 0, 5, Steward::kNoTimeLimit, 5},
      {"no laps set: no limit", Game::kRace1, 50, 0, 3000.0f, Steward::kNoLapLimit},
      {"race 3 always lasts 540 s", 12, 50, 5, 540.0f, 5},
      {"race 3 without a time", 12, 0, 5, 540.0f, 5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    settings.raceTime[kModeCurrent].value = test.raceMinutes;
    settings.raceLaps[kModeCurrent].value = test.raceLaps;
    Start(test.type);
    EXPECT_EQ(steward.raceTimeLimit, test.timeLimit);
    EXPECT_EQ(steward.raceLapLimit, test.lapLimit);
  }
}

// The wear scale of a shortened race: the mean of the lap and time ratios;
// a term whose figures give no ratio is left out instead of dividing by 0.
TEST_F(SessionTimingTest, WearScaleLeavesOutTermsWithoutARatio) {
  struct Case {
    const char* name;
    const char* modLaps;  // "RaceLaps", or null
    const char* modMinutes;
    std::int32_t raceMinutes;
    std::int32_t raceLaps;
    float wearScale;
  };
  // With both terms the lap ratio is (60 + 1) / (19 + 1) = 3.05 and the time ratio (7200 + 150) /
  // (3600 + 150) = 1.96, so the scale is their mean, 2.505. The negative case applies neither
  // ratio and expects 1.
  const Case cases[] = {
      {"both terms", "60", "120", 60, 19, (61.0f / 20.0f + 7350.0f / 3750.0f) / 2.0f},
      {"no mod laps: time only", nullptr, "120", 60, 19, 7350.0f / 3750.0f},
      {"a race time of 0 minutes in the mod", "60", "0", 60, 19, 7350.0f / 3750.0f},
      {"negative mod minutes", "60", "-5", 0, 19, 1.0f},
      {"no race time: laps only", "60", "120", 0, 19, 61.0f / 20.0f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    dataTree.DeleteChildren();
    if (test.modLaps != nullptr) ModKey("RaceLaps", test.modLaps);
    ModKey("RaceTime", test.modMinutes);
    settings.raceTime[kModeCurrent].value = test.raceMinutes;
    settings.raceLaps[kModeCurrent].value = test.raceLaps;
    Start(Game::kRace1);
    EXPECT_FLOAT_EQ(steward.wearScale, test.wearScale);
    // A division by zero minutes or laps would show here as infinity or NaN.
    EXPECT_TRUE(std::isfinite(steward.timeScale));
  }
}

TEST_F(SessionTimingTest, TheStartKeyNeedsHoursAndMinutes) {
  struct Case {
    const char* start;
    float timeOfDay;
  };
  // Hours alone and text that is no time both give 32400 s, which is 09:00; "9" therefore gives
  // the fallback, not a parsed hour. 14:30 is 14 * 3600 + 30 * 60 = 52200 s, and seconds may carry
  // a fraction.
  const Case cases[] = {{"9", 32400.0f}, {"14:30", 52200.0f}, {"7:15:30.5", 26130.5f}, {"noon", 32400.0f}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.start);
    dataTree.DeleteChildren();
    ModKey("Practice1Start", test.start);
    Start(1);
    EXPECT_FLOAT_EQ(steward.startTimeOfDay, test.timeOfDay);
  }
}

TEST_F(SessionTimingTest, TimeOfDayDrawsFromTheProgramsGenerator) {
  // -3 draws from the whole day, 0:00 to 23:45, and -2 from 8:00 to 15:45.
  const std::int32_t settingsToTry[] = {-3, -2};
  for (const std::int32_t setting : settingsToTry) {
    for (int draw = 0; draw < 50; ++draw) {
      steward.SetTimeOfDay(setting);
      const float quarter = steward.startTimeOfDay / 900.0f;
      // The time must be a whole number of quarter hours, 900 s each.
      EXPECT_EQ(quarter, std::floor(quarter));
      EXPECT_GE(steward.startTimeOfDay, setting == -2 ? 8 * 3600.0f : 0.0f);
      EXPECT_LE(steward.startTimeOfDay, setting == -2 ? 15.75f * 3600.0f : 23.75f * 3600.0f);
    }
  }
  // A setting from 0 up is minutes after midnight: 615 * 60 = 36900 s, or 10:15. 1440 is a full
  // day and out of range, so the earlier time stays.
  steward.SetTimeOfDay(615);
  EXPECT_FLOAT_EQ(steward.startTimeOfDay, 36900.0f);
  steward.SetTimeOfDay(1440);
  EXPECT_FLOAT_EQ(steward.startTimeOfDay, 36900.0f);
}

TEST_F(SessionTimingTest, AStoppedPracticeKeepsItsTime) {
  Start(1);
  RunTo(100.0);
  ASSERT_EQ(game.sessionPhase, Steward::kGreenFlag);
  // Green came at 30 s with an end at 3630 s. The stop from 100 to 150 s moves the deadline on by
  // those 50 s, to 3680 s, when the green phase is set again.
  game.SetSessionPhase(Steward::kSessionStopped);
  RunTo(150.0);
  game.SetSessionPhase(Steward::kGreenFlag);
  EXPECT_DOUBLE_EQ(steward.phaseDeadline, 3680.0);
  RunTo(3700.0);
  EXPECT_DOUBLE_EQ(PhaseTime(Steward::kSessionOver), 3680.0);
}

// One segment a 200 m; a lap length that is no length gives one segment,
// and a huge one no more than 5000.
TEST_F(SessionTimingTest, TheTrackIsDividedIntoSegments) {
  struct Case {
    float length;
    std::size_t count;
    float lastEnd;
  };
  // The count is the length divided by 200, rounded down, plus one: 4000 m gives 20 + 1 = 21 and
  // 150 m gives 0 + 1 = 1. Negative, NaN and infinite lengths count as 0 m. At the cap of 5000 the
  // segments grow longer, so the last one still ends at the lap length.
  const Case cases[] = {{4000.0f, 21, 4000.0f},
                        {150.0f, 1, 150.0f},
                        {0.0f, 1, 0.0f},
                        {-20.0f, 1, 0.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 1, 0.0f},
                        {std::numeric_limits<float>::infinity(), 1, 0.0f},
                        {1.0e9f, 5000, 1.0e9f}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.length);
    track.length = test.length;
    steward.Init();
    ASSERT_EQ(steward.segmentEnds.size(), test.count);
    EXPECT_EQ(steward.segmentEnds.back(), test.lastEnd);
    // A length of 0 must not make this factor infinite.
    EXPECT_TRUE(std::isfinite(steward.segmentsPerMetre));
  }
  track.length = 4000.0f;
  steward.Init();
  // The segments are equal, so each is about 190.5 m here rather than 200 m.
  EXPECT_FLOAT_EQ(steward.segmentEnds[0], 4000.0f / 21.0f);
  EXPECT_FLOAT_EQ(steward.segmentsPerMetre, 21.0f / 4000.0f);
}

}  // namespace
