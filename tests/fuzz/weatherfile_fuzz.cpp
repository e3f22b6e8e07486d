// A weather file (or a season race's "Weather" node) is outside input:
// whatever it holds, reading it and stepping the weather along it must
// neither crash nor leave conditions outside their ranges or NaN.
#include <cmath>
#include <cstdint>

#include "app/game.h"
#include "foundation/base/link.h"
#include "fuzzinput.h"
#include "profile/playerfile/playerfileitems.h"
#include "world/weather/weather.h"

namespace {

void RequireSane(const Weather& weather) {
  for (const float share : {weather.darkness, weather.rain, weather.onPathWetness, weather.offPathWetness})
    Require(share >= 0.0f && share <= 1.0f, "shares stay within 0..1");
  Require(std::isfinite(weather.ambientTemperature) && std::isfinite(weather.trackTemperature),
          "temperatures are numbers");
  for (const WeatherKey& key : weather.keys) {
    Require(key.cloudiness >= 0.0f && key.cloudiness <= 1.0f, "cloudiness within 0..1");
    Require(std::isfinite(key.time) && std::isfinite(key.ambient), "keys are numbers");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PlayerFileItems* items = [] {
    auto* made = new PlayerFileItems;
    made->weather[kModeCurrent].value = 4;
    Link<PlayerFileItems>::Set(made);
    return made;
  }();
  static_cast<void>(items);
  Weather weather;
  const std::string path = WriteFuzzInput(data, size, "weather.txt");
  for (const std::int32_t type : {Game::kTestDay, Game::kQualify1, Game::kRace1}) {
    game.sessionType = type;
    if (weather.ReadScheduleFile(path) != 0) continue;
    RequireSane(weather);
    for (float t = 0.0f; t < 7200.0f; t += 600.0f) weather.Step(600.0f, t, std::fmod(t, 86400.0f), 3);
    RequireSane(weather);
  }
  return 0;
}
