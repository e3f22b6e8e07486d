// The weather module: the sun's day, the light's periods, shadows, night
// lights, the wet session's setup lock, the state record and the host's
// time scale.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/messages/vehiclemessage.h"
#include "world/weather/sunmodel.h"
#include "weatherfixture.h"

namespace {

using WeatherModuleTest = WeatherFixture;

TEST(SunModelTest, AtTheEquatorInMarchTheDayRunsSixToSix) {
  SunModel sun;
  // 80.75 days x 0.0027378509 = 0.221 of a year, near the equinox, when day and night are about
  // equal.
  sun.Setup(0.0f, 0.0f, (21.0f + 59.75f) * 0.0027378509f);
  EXPECT_NEAR(sun.sunrise, 6.0f * 3600.0f, 300.0f);
  EXPECT_NEAR(sun.sunset, 18.0f * 3600.0f, 300.0f);
  EXPECT_LT(sun.GetPosition(0.0f).y, 0.0f) << "midnight";
  EXPECT_GT(sun.GetPosition(43200.0f).y, 0.0f) << "noon";
  sun.Setup(80.0f, 0.0f, 0.47f);
  EXPECT_EQ(sun.sunrise, SunModel::kNever) << "the midnight sun";
}

TEST_F(WeatherModuleTest, AtNoonNeitherSunriseNorSunsetApplies) {
  for (const float height : {-0.2f, 0.0f, 0.2f}) {
    // A negative weight marks a period that does not apply. Exactly 43200 s belongs to neither
    // side, while one second earlier the same height 0 is full sunrise.
    const auto w = weather.PeriodWeights(height, 43200.0f);
    EXPECT_LT(w[Weather::kSunrise], 0.0f);
    EXPECT_LT(w[Weather::kSunset], 0.0f);
  }
  const auto morning = weather.PeriodWeights(0.0f, 43199.0f);
  EXPECT_FLOAT_EQ(morning[Weather::kSunrise], 1.0f);
  const auto evening = weather.PeriodWeights(0.2f, 43201.0f);
  EXPECT_NEAR(evening[Weather::kSunset], 0.5f, 1e-5f);
  EXPECT_NEAR(evening[Weather::kDay], 0.5f, 1e-5f);
}

TEST_F(WeatherModuleTest, ALowSunCastsWeakerShadowsFromTheLowestAngle) {
  weather.sun.Setup(0.0f, 0.0f, 0.22f);
  weather.shadowSine = 0.325f;
  struct Case {
    float timeOfDay;
    bool low;
  };
  // Half an hour after a six o'clock sunrise the sun is about 7.5 degrees up, a sine near 0.13, so
  // the shadows have roughly 0.13 / 0.325 = 0.4 of full strength.
  for (const Case& c : {Case{43200.0f, false}, Case{6.0f * 3600.0f + 1800.0f, true}}) {
    weather.timeOfDay = c.timeOfDay;
    weather.UpdateLightAndSky(0.0f);
    Vector3 sun = weather.sun.GetPosition(c.timeOfDay);
    sun.NormaliseSafe();
    if (c.low) {
      ASSERT_LT(sun.y, 0.325f);
      EXPECT_NEAR(scene.shadowStrength, sun.y / 0.325f, 1e-4f);
      // The shadow points away from the sun, hence the minus. Its slope is held at the lowest
      // sine, and the length check shows that the level part is rescaled to keep a unit vector.
      EXPECT_NEAR(scene.shadowDirection.y, -0.325f, 1e-5f);
      EXPECT_NEAR(scene.shadowDirection.Length(), 1.0f, 1e-4f);
    } else {
      EXPECT_EQ(scene.shadowStrength, 1.0f);
      EXPECT_NEAR(scene.shadowDirection.y, -sun.y, 1e-5f);
    }
  }
}

TEST_F(WeatherModuleTest, NightLightsSwitchOneAfterAnotherWithTheirFlickers) {
  scene.lights.assign(4, false);
  scene.names = {"NIGHTLIGHT_A", "NIGHTLIGHT_B", "NIGHTLIGHT_C", "NIGHTLIGHT_D"};
  weather.nightLightsState = 0;
  weather.UpdateNightLights(false, 10.0f);  // the reference: the lights are as wanted
  // Light 0 waits 2.3 s, then flickers by (0.65, 0.5, 0.35, 0.05, 0).
  struct Case {
    float after;
    bool light0;
    bool light3;  // waits 0.8 s
  };
  // Once its wait ends a light goes on at 0, off at 0.05, on at 0.35, off at 0.5 and on for good
  // at 0.65. Light 3 therefore changes at 0.8, 0.85, 1.15, 1.3 and 1.45 s, and light 0 at 2.3,
  // 2.35, 2.65, 2.8 and 2.95 s.
  for (const Case& c : {Case{0.5f, false, false}, Case{0.82f, false, true}, Case{0.9f, false, false},
                        Case{1.2f, false, true}, Case{1.35f, false, false}, Case{1.5f, false, true},
                        Case{2.32f, true, true}, Case{2.5f, false, true}, Case{2.7f, true, true},
                        Case{2.85f, false, true}, Case{3.0f, true, true}}) {
    weather.UpdateNightLights(true, 10.0f + c.after);
    EXPECT_EQ(scene.lights[0], c.light0) << c.after;
    EXPECT_EQ(scene.lights[3], c.light3) << c.after;
  }
  EXPECT_EQ(weather.nightLightsState, 0) << "light 2 waits 4.4 s";
  // Light 2 settles at 4.4 + 0.65 = 5.05 s, so by 5.1 s the switch is complete and the state can
  // change.
  weather.UpdateNightLights(true, 10.0f + 5.1f);
  EXPECT_EQ(weather.nightLightsState, 1);
  EXPECT_TRUE(scene.lights[2]);
}

TEST_F(WeatherModuleTest, AWetQualifyingReleasesTheSetupLockOnce) {
  session.freezeRule = 2;
  weather.SetWetSession(true);
  weather.SetWetSession(true);
  EXPECT_EQ(session.releases, 1);
  session.freezeRule = 1;
  // Going dry first makes the next call a real change; repeating true would do nothing whatever
  // the rule.
  weather.SetWetSession(false);
  weather.SetWetSession(true);
  EXPECT_EQ(session.releases, 1) << "other rules keep the lock";
}

TEST_F(WeatherModuleTest, AStateRecordGivesAClientTheHostsValues) {
  weather.darkness = 0.4f;
  weather.rain = 0.123f;
  weather.onPathWetness = 0.3f;
  weather.offPathWetness = 0.75f;
  weather.ambientTemperature = -3.3f;
  weather.trackTemperature = 41.7f;
  weather.timeScale = 2.75f;
  weather.wetSession = true;
  session.startTimeOfDay = 14.25f * 3600.0f;
  VehicleMessage record;
  weather.PackState().Write(record, 12.0f, Game::kRace1);
  EXPECT_EQ(record.Class(), 1);
  EXPECT_EQ(record.Type(), 4);
  EXPECT_EQ(record.Length(), 14);

  // Both weather objects share this session, so it is cleared to prove that the client writes the
  // time back. 14.25 h is 57 steps of 900 s and returns exactly.
  session.startTimeOfDay = 0.0f;
  Weather client;
  WeatherState read;
  ASSERT_TRUE(WeatherState::Read(record, read));
  client.ApplyStateRecord(read);
  // Shares come back within 1/65535 and temperatures within 1/128 of a degree, so they are
  // compared with those tolerances and not exactly.
  EXPECT_NEAR(client.darkness, 0.4f, 1.0f / 65535.0f);
  EXPECT_NEAR(client.rain, 0.123f, 1.0f / 65535.0f);
  EXPECT_NEAR(client.onPathWetness, 0.3f, 1.0f / 65535.0f);
  EXPECT_NEAR(client.offPathWetness, 0.75f, 1.0f / 65535.0f);
  EXPECT_NEAR(client.ambientTemperature, -3.3f, 1.0f / 128.0f);
  EXPECT_NEAR(client.trackTemperature, 41.7f, 1.0f / 128.0f);
  EXPECT_TRUE(client.wetSession);
  EXPECT_FLOAT_EQ(client.timeScale, 2.75f);
  EXPECT_FLOAT_EQ(session.startTimeOfDay, 14.25f * 3600.0f);
  EXPECT_FLOAT_EQ(client.wetnessProfile.Lookup(5.0f), read.OffPath());

  record.SetLength(13);
  EXPECT_FALSE(WeatherState::Read(record, read)) << "a record of another length is dropped";
  const WeatherState wild = WeatherState::Pack(7.0f, -1.0f, std::nanf(""), 2.0f, 1e9f, -1e9f, 1e9f, false, 1e9f);
  EXPECT_EQ(wild.Darkness(), 1.0f);
  EXPECT_EQ(wild.OnPath(), 0.0f);
  // Packing holds values to what the record can carry: 7 becomes 1, and the start time stops at
  // 127 x 900 = 114300 s.
  EXPECT_EQ(wild.StartTimeOfDay(), 127.0f * 900.0f);
}

TEST_F(WeatherModuleTest, AHostWithTimeScaleFourStepsFourTimesAsFast) {
  SetWeather(0);
  const auto dried = [this](float scale) {
    session.raceTimeScale = scale;
    items.timeScaledWeather[kModeCurrent].value = true;
    weather.SetUpSession();
    EXPECT_FLOAT_EQ(weather.timeScale, scale);
    // Set anew in each run, or the second would start from the wetness the first left.
    weather.onPathWetness = weather.offPathWetness = 0.5f;
    weather.trackTemperature = -100.0f;  // too cold to add to the drying
    clock.frame = 0.25;
    for (int frame = 1; frame <= 40; ++frame) {  // ten seconds
      clock.clock = frame * 0.25;
      weather.Update();
    }
    return 0.5f - weather.offPathWetness;
  };
  const float once = dried(1.0f);
  const float fourfold = dried(4.0f);
  ASSERT_GT(once, 0.0f);
  EXPECT_NEAR(fourfold / once, 4.0f, 0.01f);
  EXPECT_EQ(weather.PackState().TimeScale(), 4.0f) << "the clients hear of the scale";
}

TEST_F(WeatherModuleTest, ANegativeWeatherTimeKeepsTheTimeOfDayInTheDay) {
  clock.clock = -7200.0;
  session.startTimeOfDay = 3600.0f;
  weather.Update();
  // 3600 - 7200 = -3600 s wraps to 82800 s, eleven at night.
  EXPECT_FLOAT_EQ(weather.timeOfDay, 86400.0f - 3600.0f);
}

TEST_F(WeatherModuleTest, TheFogThickensWithMurkThroughThePivot) {
  weather.fogPoints = {FogValues{500.0f, 2000.0f, 0.0f}, FogValues{175.0f, 675.0f, 0.01f},
                       FogValues{0.0f, 150.0f, 0.01f}};
  weather.SetFogPivot(0.125f);
  const FogValues clear = weather.FogAt(0.0f);
  const FogValues pivot = weather.FogAt(0.125f);
  const FogValues full = weather.FogAt(1.0f);
  EXPECT_FLOAT_EQ(clear.end, 2000.0f);
  EXPECT_FLOAT_EQ(pivot.end, 675.0f);
  EXPECT_FLOAT_EQ(full.end, 150.0f);
  // Halfway to the pivot, 0.0625 of 0.125, the start is (500 + 175) / 2 = 337.5: the values run
  // straight between the points.
  EXPECT_NEAR(weather.FogAt(0.0625f).start, 337.5f, 1e-3f);
}

}  // namespace
