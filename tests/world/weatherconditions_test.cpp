// The conditions model: words and ramps, the weather step, schedules from
// the data tree and the weather file, the random schedule and start times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/datatree/datatree.h"
#include "world/weather/quartersteptable.h"
#include "world/weather/weatherwords.h"
#include "weatherfixture.h"

namespace {

class WeatherConditionsTest : public WeatherFixture {
 protected:
  // The folder is shared between runs and is not emptied, so a file of the same name may remain
  // from an earlier one. Empty text writes nothing, which the missing-file test relies on. Only
  // this folder is created, so a name with a further folder in it cannot be opened.
  std::string TempFile(const char* name, const std::string& text = "") {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velora-weather-test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    if (!text.empty()) std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST(WeatherWordsTest, WordsAndRampsGiveDarknessAndRain) {
  struct Case {
    const char* word;
    float darkness;
    float rain;
  };
  // 62.5 is read as a percentage: 0.625 lies halfway between 0.6 and 0.65, so it comes out half
  // dark. A word that is neither known nor a number counts as clear.
  for (const Case& c : {Case{"Drizzle", 1.0f, 0.1f}, Case{"overcast", 1.0f, 0.0f}, Case{"Clear", 0.0f, 0.0f},
                        Case{"Monsoon", 1.0f, 0.9f}, Case{"62.5", 0.5f, 0.0f}, Case{"nonsense", 0.0f, 0.0f}}) {
    const float cloudiness = CloudinessFromWord(c.word);
    EXPECT_NEAR(DarknessFromCloudiness(cloudiness), c.darkness, 1e-4f) << c.word;
    EXPECT_NEAR(cloudiness <= 0.65f ? 0.0f : RainFromCloudiness(cloudiness), c.rain, 1e-4f) << c.word;
  }
  EXPECT_EQ(WetnessFromWord("Soaked"), 0.75f);
  EXPECT_EQ(WetnessFromWord("250"), 1.0f) << "percentages are held to 0..100";
  EXPECT_EQ(TemperatureFromWord("cool"), 13.75f);
  EXPECT_EQ(TemperatureFromWord("nan"), 0.0f) << "no NaN reaches the conditions";
}

TEST(QuarterStepTableTest, TheTyreTracksDryFirst) {
  QuarterStepTable table;
  table.Build(0.2f, 0.6f);
  EXPECT_FLOAT_EQ(table.Lookup(0.75f), 0.2f);
  EXPECT_FLOAT_EQ(table.Lookup(-0.75f), 0.2f);
  // The middle stays a little wetter than the tracks at 0.75 on either side: 0.2 + 0.4 x 0.04 =
  // 0.216 here, against 0.2 there.
  EXPECT_NEAR(table.Lookup(0.125f), 0.2f + 0.4f * 0.04f, 1e-6f);
  EXPECT_FLOAT_EQ(table.Lookup(9.0f), 0.6f);
  EXPECT_FLOAT_EQ(table.Lookup(std::nanf("")), 0.6f);
}

TEST_F(WeatherConditionsTest, MoreCarsDryTheRacingLineFaster) {
  SetWeather(0);
  float onPath[2];
  for (const std::int32_t cars : {0, 10}) {
    // Step changes these fields, so both runs must be put back to the same start before their
    // drying can be compared.
    weather.onPathWetness = weather.offPathWetness = 0.5f;
    weather.trackTemperature = 20.0f;
    weather.Step(1800.0f, 0.0f, 43200.0f, cars);
    onPath[cars == 0 ? 0 : 1] = weather.onPathWetness;
    EXPECT_NEAR(weather.offPathWetness, 0.5f - 1800.0f * 3.0f / 86400.0f, 1e-5f) << "off the line no car helps";
  }
  EXPECT_LT(onPath[1], onPath[0]);
  // Ten cars raise the daily drying rate from 3 to 13: 1800 x 13 / 86400 = 0.271 lost on the line,
  // against 0.0625 off it.
  EXPECT_NEAR(0.5f - onPath[1], 1800.0f * 13.0f / 86400.0f, 1e-5f);
}

TEST_F(WeatherConditionsTest, RainAboveTheWetnessWetsBothAtOnce) {
  SetWeather(3);  // cloudiness 0.94: rain 0.8
  weather.onPathWetness = 0.1f;
  weather.offPathWetness = 0.2f;
  weather.Step(1.0f, 0.0f, 43200.0f, 4);
  EXPECT_NEAR(weather.rain, 0.8f, 1e-5f);
  // Exact equality holds because the wetness is set to the rain, not moved towards it; even a
  // one-second step is enough.
  EXPECT_EQ(weather.onPathWetness, weather.rain);
  EXPECT_EQ(weather.offPathWetness, weather.rain);
}

TEST_F(WeatherConditionsTest, AJumpOfMoreThan500SecondsSetsTheTrackTemperature) {
  SetWeather(0);
  weather.trackTemperature = -40.0f;
  weather.Step(100.0f, 0.0f, 43200.0f, 0);
  const float moved = weather.trackTemperature;
  EXPECT_GT(moved, -40.0f);
  EXPECT_LT(moved, 0.0f) << "a short step only moves part of the way";
  weather.Step(600.0f, 0.0f, 43200.0f, 0);
  // Ambient is read after the step, so the target uses the value the step left. At 43200 s the
  // daily swing stands at 0.916, so the track ends 1.5 + 6 x 0.916 x 0.7 = 5.35 above ambient.
  const float target = weather.ambientTemperature + 1.5f + 6.0f * ((1.0f - std::cos((43200.0f - 8100.0f) * 0.0000727220521664304f)) / 2.0f) * 0.7f;
  EXPECT_NEAR(weather.trackTemperature, target, 1e-3f);
}

TEST_F(WeatherConditionsTest, ARandomScheduleIsEitherClearOrDark) {
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    randomSource.Fill(seed, seed);
    weather.GenerateRandomSchedule(0.0f, 518400.0f);
    ASSERT_GT(weather.keys.size(), 100u);
    EXPECT_GT(weather.keys.back().time, 518400.0f);
    for (const WeatherKey& key : weather.keys) {
      EXPECT_FALSE(key.cloudiness > 0.6f && key.cloudiness < 0.65f) << key.cloudiness << " seed " << seed;
      EXPECT_TRUE(key.cloudiness >= 0.0f && key.cloudiness <= 1.0f);
    }
  }
  randomSource.Fill(3u, 3u);
  weather.GenerateRandomSchedule(0.0f, 86400.0f);
  const std::vector<WeatherKey> first = weather.keys;
  // Generating draws from the shared tables, so they are refilled before each run; the first keys
  // are copied because the next call replaces them.
  randomSource.Fill(3u, 3u);
  weather.GenerateRandomSchedule(0.0f, 86400.0f);
  ASSERT_EQ(first.size(), weather.keys.size()) << "the same seed, the same weather";
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_EQ(first[k].cloudiness, weather.keys[k].cloudiness);
}

TEST_F(WeatherConditionsTest, RaceStartingTimeMovesOnlyTheTestDayAndRaces) {
  // Minutes after midnight: 600 x 60 = 36000 s. The value -1 below hands the race back to noon.
  items.raceStartingTime[kModeCurrent].value = 600;
  EXPECT_FLOAT_EQ(SessionStartTime(Game::kRace1), 36000.0f);
  EXPECT_FLOAT_EQ(SessionStartTime(Game::kTestDay), 36000.0f);
  EXPECT_FLOAT_EQ(SessionStartTime(Game::kQualify1), 43200.0f) << "no mod keys: noon";
  items.raceStartingTime[kModeCurrent].value = -1;
  EXPECT_FLOAT_EQ(SessionStartTime(Game::kRace1), 43200.0f);
}

TEST(WeatherStartTimeTest, StartTimesAreReadWithinTheirText) {
  struct Case {
    const char* text;
    bool read;
    float hours;
  };
  // 9:15:36 is 9 + 15/60 + 36/3600 = 9.26 hours. A text without a colon or with no number before
  // it is refused, and an overflowing hour is held to a million.
  for (const Case& c : {Case{"14:30", true, 14.5f}, Case{"9:15:36", true, 9.26f}, Case{"12", false, 0.0f},
                        Case{"x:10", false, 0.0f}, Case{"99999999999999999999:0", true, 1e6f}}) {
    float hours = 0.0f;
    EXPECT_EQ(ReadStartHours(c.text, hours), c.read) << c.text;
    if (c.read) {
      EXPECT_NEAR(hours, c.hours, 1e-3f) << c.text;
    }
  }
}

TEST_F(WeatherConditionsTest, OfTwoRaceNodesTheTimeScalePicksTheNumber) {
  session.raceTimeScale = 2.0f;
  // The wanted node is 100 divided by the time scale: scale 2 gives 50, scale 1 gives 100 in the
  // second read below.
  const std::string path = TempFile("two-races.txt",
                                    "Weather\n{\n Race = 100\n {\n  Conditions=Rain\n }\n Race = 50\n {\n"
                                    "  Conditions=Clear\n  OnPathWetness=Damp\n  AmbientTemp=Cold\n"
                                    "  Minute=15\n  {\n   Conditions=Monsoon\n  }\n  Lap=2\n }\n}\n");
  ASSERT_EQ(weather.ReadScheduleFile(path), 0);
  ASSERT_EQ(weather.keys.size(), 3u);
  EXPECT_FLOAT_EQ(weather.keys[0].cloudiness, 0.6f) << "the node numbered 50";
  EXPECT_FLOAT_EQ(weather.onPathWetness, 0.25f);
  EXPECT_FLOAT_EQ(weather.offPathWetness, 0.25f) << "off the line at least as wet";
  EXPECT_FLOAT_EQ(weather.trackTemperature, 9.0f);
  EXPECT_FLOAT_EQ(weather.keys[1].time, 900.0f);
  EXPECT_FLOAT_EQ(weather.keys[1].cloudiness, 0.97f);
  // 2 x 92 = 184 s is earlier than the 900 s before it: keys keep the order of the file, not of
  // time.
  EXPECT_FLOAT_EQ(weather.keys[2].time, 2.0f * 92.0f) << "without an AI lap time, 92 s a lap";
  // Lap=2 has no conditions of its own, so it carries on the Monsoon of the entry before.
  EXPECT_FLOAT_EQ(weather.keys[2].cloudiness, 0.97f);

  session.raceTimeScale = 1.0f;
  ASSERT_EQ(weather.ReadScheduleFile(path), 0);
  EXPECT_FLOAT_EQ(weather.keys[0].cloudiness, 0.85f);
  EXPECT_EQ(weather.ReadScheduleFile(TempFile("missing.txt")), -1);
}

TEST_F(WeatherConditionsTest, AWrittenWeatherFileReadsBackAsTheSameSchedule) {
  SetWeather(4);
  weather.GenerateRandomSchedule(0.0f, 518400.0f);
  const std::vector<WeatherKey> written = weather.keys;
  const std::string path = TempFile("weather.txt");
  std::filesystem::remove(path);
  ASSERT_EQ(weather.WriteScheduleFile(path), 0);
  ASSERT_FALSE(std::filesystem::exists(path + ".tmp"));

  Weather reader;
  ASSERT_EQ(reader.ReadScheduleFile(path), 0);
  // The file counts its times from the race start, and the reader's key 0 stands for the
  // conditions at that moment. Comparison therefore begins at reader key 1 and the first written
  // key strictly after the start.
  const float start = SessionStartTime(Game::kRace1);
  std::size_t k = 0;
  while (k < written.size() && !(written[k].time > start)) ++k;
  ASSERT_GT(reader.keys.size(), 2u);
  for (std::size_t r = 1; r < reader.keys.size(); ++r, ++k) {
    ASSERT_LT(k, written.size());
    EXPECT_NEAR(reader.keys[r].time, written[k].time - start, 0.6f);
    EXPECT_NEAR(reader.keys[r].cloudiness, written[k].cloudiness, 1e-4f);
    EXPECT_NEAR(reader.keys[r].ambient, written[k].ambient, 0.006f);
  }
}

TEST_F(WeatherConditionsTest, AWeatherFileThatCannotBeWrittenFails) {
  weather.GenerateRandomSchedule(0.0f, 86400.0f);
  EXPECT_EQ(weather.WriteScheduleFile(TempFile("no-such-folder/weather.txt")), -1);
}

}  // namespace
