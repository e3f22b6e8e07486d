#pragma once
// A weather object with its own player file, steward answers, clock and
// scene, each a fake the test sets, and seeded random tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "app/services/scene.h"
#include "foundation/base/link.h"
#include "foundation/base/random.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/weather/weather.h"
#include "world/weather/weathersession.h"

class FakeWeatherSession : public WeatherSession {
 public:
  float RaceTimeScale() override { return raceTimeScale; }
  float StartTimeOfDay() override { return startTimeOfDay; }
  void SetStartTimeOfDay(float seconds) override { startTimeOfDay = seconds; }
  std::int32_t SetupFreezeRule() override { return freezeRule; }
  void ReleaseSetupLock() override { ++releases; }

  float raceTimeScale = 1.0f;
  float startTimeOfDay = 43200.0f;
  std::int32_t freezeRule = 0;
  int releases = 0;
};

class FakeClock : public VidManService {
 public:
  // The two times are not tied together: a test that runs frames must move the clock and set the
  // frame time itself.
  double SessionClock() const override { return clock; }
  double FrameTime() const override { return frame; }
  double clock = 0.0;
  double frame = 0.0;
};

// Records what the weather shows.
class FakeWeatherScene : public WeatherScene {
 public:
  void SetShadows(const Vector3& direction, float strength, bool) override {
    shadowDirection = direction;
    shadowStrength = strength;
  }
  std::int32_t NightLightCount() override { return static_cast<std::int32_t>(lights.size()); }
  // The names must be at least as many as the lights, since the lights alone give the count and no
  // index is checked.
  const char* NightLightName(std::int32_t n) override { return names[static_cast<std::size_t>(n)].c_str(); }
  void SetNightLight(std::int32_t n, bool on) override { lights[static_cast<std::size_t>(n)] = on; }
  void FindInstancesByPrefix(const char* prefix, std::vector<std::int32_t>& out) override {
    if (std::string(prefix) == "CLOUDSNY") out.assign(static_cast<std::size_t>(clearCount), 7);
  }

  Vector3 shadowDirection;
  float shadowStrength = -1.0f;
  std::vector<bool> lights;
  std::vector<std::string> names;
  std::int32_t clearCount = 0;
};

class WeatherFixture : public ::testing::Test {
 protected:
  WeatherFixture() {
    randomSource.Fill(11u, 7u);
    game.networkRole = 1;
    game.sessionType = Game::kRace1;
  }
  ~WeatherFixture() override {
    // The game object outlives the test, so fixed values are put back; those found at construction
    // are not saved.
    game.networkRole = 3;
    game.sessionType = 1;
  }
  void SetWeather(std::int32_t setting) { items.weather[kModeCurrent].value = setting; }

  PlayerFileItems items;
  LinkRegistration<PlayerFileItems> itemsLink{items};
  FakeWeatherSession session;
  LinkRegistration<WeatherSession> sessionLink{session};
  FakeClock clock;
  LinkRegistration<VidManService> clockLink{clock};
  FakeWeatherScene scene;
  LinkRegistration<WeatherScene> sceneLink{scene};
  Weather weather;
};
